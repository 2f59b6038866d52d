// brenox-cli as a user runs it: the real binary, started with QProcess,
// against the simulated modem over a pseudo-terminal (--serial) and TCP.

#include "cli/cliexitstatus.h"
#include "cli/clisession.h"
#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "support/clirun.h"
#include "support/modemsim.h"
#include "support/ptypeer.h"
#include "vocabulary/vfailure.h"
#include "workflow/vinventoryrecorder.h"
#include "workflow/voutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

// QTest columns and QFETCH carry their values in QVariant, which takes an enum like these after it
// is declared a metatype. The macro specialises a Qt template, so it stands at global scope,
// outside the unnamed namespace below, and before everyFailureEndsOneWay_data() uses both kinds as
// column types.
Q_DECLARE_METATYPE(VFailure::Kind)
Q_DECLARE_METATYPE(VOutcome::Kind)

namespace {

// A process that has already ended has no id: kill(0, ...) would signal
// the test's whole process group.
void signalProcess(const QProcess &process, int signal)
{
    const qint64 id = process.processId();
    if (id > 0)
        ::kill(static_cast<pid_t>(id), signal);
}

// What one finished run left behind, filled by run(). The defaults describe a run that gave no
// usable end: when the program does not start or does not end in time, run() returns exitCode -1
// and empty streams, so a comparison with an expected status fails instead of passing by chance.
struct CliResult
{
    int exitCode = -1;
    // True for two cases that tests treat alike: the process was ended by a signal, or run() gave
    // up waiting and killed it. Tests that may meet a hang check this before the exit code.
    bool crashed = false;
    QString out;
    QString err;
};

// Replaces the whole file, since tests reuse names such as new.pw and secret.vcfg in one shared
// folder. The QFile closes as it goes out of scope, so the bytes are on disk before the caller
// starts the program. A QVERIFY that fails here marks the test as failed but returns just from
// this helper; the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Runs the command-line program as a child process, row by row, and judges it from outside: exit
// status, the two output streams, files written, and what the simulated modem received. A typical
// test starts m_sim with its arguments, turns placeholders into real addresses with expand(),
// calls run(), and then looks at the simulator. Tests that must act while the program is working
// use start() and a QProcess of their own. The folder and the base environment are shared by the
// whole class; the simulator is new for each row.
class TstCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs once before the tests, init() and
    // cleanup() run around each data row. A slot ending in _data supplies the rows for the slot of
    // the same name without the suffix, so the two must be renamed together. Tests run in the
    // order declared here.
    void initTestCase();
    void init();
    void cleanup();

    void everyFailureEndsOneWay_data();
    void everyFailureEndsOneWay();
    void verbs_data();
    void verbs();
    void helpListsConnectionOnlyWhereUsed_data();
    void helpListsConnectionOnlyWhereUsed();
    void completion_data();
    void completion();
    void baudRateOfCabledLink_data();
    void baudRateOfCabledLink();
    void missingPasswordWithoutTerminal();
    void badPasswordNeverReachesModem_data();
    void badPasswordNeverReachesModem();
    void secretFileThatIsNoFileRefused_data();
    void refusedLoginIsNoLinkFailure_data();
    void infoCodesOfAnyLength();
    void valueTooLongForPacketSendsNothing_data();
    void valueTooLongForPacketSendsNothing();
    void refusedLoginIsNoLinkFailure();
    void secretFileThatIsNoFileRefused();
    void notASettingsFileLeavesModemUntouched_data();
    void notASettingsFileLeavesModemUntouched();
    void monitor_data();
    void monitor();
    void monitorTimestampsAgree();
    void monitorEnds_data();
    void monitorEnds();
    void checkFindings_data();
    void checkFindings();
    void diffMasksSecrets();
    void diffShowsAnEmptySecretAsEmpty();
    void dryRunOnlyReads();
    void writeVerifyNamesKeptKey();
    void firmwareBackupComesFirst();
    void interruptDuringFirmwareClosesLink_data();
    void interruptDuringFirmwareClosesLink();
    void cableModemIsStartedAfterAFailure_data();
    void cableModemIsStartedAfterAFailure();
    void interruptedWriteKeepsMixedWarning_data();
    void interruptedWriteKeepsMixedWarning();
    void progressLineOnTerminal();
    void passwordChangeFromFile();
    void commandOptionBeforeTheCommand_data();
    void commandOptionBeforeTheCommand();
    void readAtASymlinkWritesOnlyTheNamedTarget();
    void logFileHasTimesAndNoPassword();
    void russianLocale();
    void russianUsageLine_data();
    void russianUsageLine();

private:
    QStringList expand(const QStringList &args, const QString &link) const;
    void start(QProcess &process, const QStringList &args, const QProcessEnvironment &environment) const;
    CliResult run(const QStringList &args, const QProcessEnvironment &environment);
    CliResult run(const QStringList &args) { return run(args, m_environment); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Commands the modem received, without their password and terminator.
    QStringList mnemonics() const;

    // Holds the files of all tests and the program's own preferences, and is deleted with its
    // content at the end. Files survive from one test to the next, so a test that needs a fresh or
    // absent file has to write or remove it itself.
    QTemporaryDir m_dir;
    // The base environment, set up once in initTestCase(). A test that needs another password,
    // language or time zone changes a copy, so that the rows after it still start from the same
    // values.
    QProcessEnvironment m_environment;
    // Exists between init() and cleanup() alone. The _data slots run before the first init(), so a
    // row cannot hold the simulator's port or terminal path; it holds a placeholder that expand()
    // fills in later.
    ModemSim *m_sim = nullptr;
};

// A QVERIFY that fails here makes Qt Test skip the tests altogether, which is wanted: without the
// folder, the program or the sample files, each of them would fail for a reason that has nothing
// to do with it.
void TstCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The path is a string macro from the build. Checking it once here tells a program that was
    // not built from one that fails to start, which would otherwise show up as a failed wait in
    // each test.
    QVERIFY2(QFileInfo(QStringLiteral(BRENOXCLI_PATH)).isExecutable(), BRENOXCLI_PATH);
    // The program's own preferences and data, and English words.
    m_environment = cliUserEnvironment(m_dir.path());
    // The password that rows log in with unless they say otherwise. The simulator accepts it when
    // it is started without --password, and it is the 1234 seen in expected commands such as
    // "STOP=1234\r".
    m_environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));

    // A settings file as the window saves it, one with two values changed,
    // one with problems, a firmware image.
    writeFile(path(QStringLiteral("same.vcfg")), "[General]\nMODE=0\nAPN1=\nPTSR=9000\n");
    // Against a fresh simulator this file differs in two keys: MODE is 0 there and 2 here, APN1 is
    // empty there and has a name here. PTSR is 9000 on both sides, so a correct comparison leaves
    // it out. The diff, dry-run and verify tests count on exactly these differences.
    writeFile(path(QStringLiteral("changed.vcfg")), "[General]\nMODE=2\nAPN1=internet.example\nPTSR=9000\n");
    writeFile(path(QStringLiteral("oddmode.vcfg")), "[General]\nMODE=7\n");
    // Holds one unknown key and one value that no command can carry. The quotes around a;b matter:
    // with them the reader accepts the line and the value is judged afterwards, while a bare a;b
    // is refused by the reader itself, which checkFindings() covers in a row of its own.
    writeFile(path(QStringLiteral("bad.vcfg")), "[General]\nMODE=1\nZZZZ=5\nAPN1=\"a;b\"\n");
    // The 0x3C agrees with the hardware "3C" that the simulator reports by default, so this image
    // is accepted. The "hardware mismatch" row gets its refusal by starting the simulator as 4D
    // and sending the same image.
    QVERIFY(ModemSim::makeImage(path(QStringLiteral("small.vka")), 0x3C, 3000));
}

// A new simulator for each row starts with default settings and an empty list of received
// commands, so a row can compare whole command sequences without subtracting what an earlier row
// did.
void TstCli::init()
{
    m_sim = new ModemSim(this);
}

// Runs after a failed row too, so no simulator stays behind to answer for the next one. The parent
// given in init() does not delete it a second time: a QObject leaves its parent when it is
// destroyed.
void TstCli::cleanup()
{
    delete m_sim;
    m_sim = nullptr;
}

QStringList TstCli::expand(const QStringList &args, const QString &link) const
{
    QStringList out;
    for (const QString &arg : args) {
        if (arg == QLatin1String("{link}")) {
            // One placeholder gives two arguments, the option and its value. A link other than
            // "serial" means TCP; for rows without {link}, such as "version", the link column has
            // no effect.
            if (link == QLatin1String("serial"))
                out << QStringLiteral("--serial") << m_sim->ptyPath();
            else
                out << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort());
        } else if (arg.startsWith(QLatin1String("{dir}/"))) {
            // Six is the length of "{dir}/", so "{dir}/small.vka" leaves "small.vka". "{dir}/."
            // leaves "." and thereby names the folder itself, which the rows about folders use.
            out << path(arg.mid(6));
        } else {
            // Anything else passes unchanged, including placeholders this method does not know:
            // "{pty}" has to be replaced by the caller first.
            out << arg;
        }
    }
    return out;
}

// Starts the program and returns at once; the caller waits for the start and the end. The
// arguments go to the process as a list, with no shell between, so characters such as ";" or a
// carriage return arrive as written.
void TstCli::start(QProcess &process, const QStringList &args, const QProcessEnvironment &environment) const
{
    // This replaces the child's whole environment instead of adding to it, so variables of the
    // person running the tests reach the program just as far as cliUserEnvironment() lets them. It
    // has to be set before start(), which is when QProcess uses it.
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRENOXCLI_PATH), args);
}

// Runs the program to its end and collects what it left. It blocks for up to a minute, so it suits
// tests that look at the result; one that sends a signal or waits for a certain command has to
// hold the QProcess itself.
CliResult TstCli::run(const QStringList &args, const QProcessEnvironment &environment)
{
    QProcess process;
    start(process, args, environment);
    CliResult result;
    // The two waits are joined by ||, so a process that did not start is not waited for a second
    // time. Either failure ends in the same result: killed, reported as crashed, and returned
    // without its output.
    if (!process.waitForStarted(5000) || !waitForEnd(process, 60000)) {
        process.kill();
        process.waitForFinished(3000);
        result.crashed = true;
        return result;
    }
    // QProcess gives a meaningful exit code just for a normal exit. After a death by signal the
    // code below is still copied, and crashed tells the test not to rely on it.
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    // Both streams are read after the end, so they are complete. They are decoded as UTF-8
    // whatever the language of the machine running the tests, which the Russian rows depend on.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Takes the part before the first "=" of each command, so "STOP=1234\r" becomes "STOP". Order and
// repeats are kept, which lets a test compare a whole exchange such as WRX, INFO, GET.
QStringList TstCli::mnemonics() const
{
    QStringList out;
    const QStringList commands = m_sim->receivedCommands();
    for (const QString &command : commands)
        out << command.section(QLatin1Char('='), 0, 0);
    return out;
}

// --- the verbs ----------------------------------------------------------------

void TstCli::verbs_data()
{
    // An empty cell in the last three columns checks nothing, since every string contains the
    // empty one. The exit statuses seen in these tests are 0 for success, 1 for differences or
    // findings, 2 for a call refused before the link opens, 3 for a failed link, 4 for a refusal,
    // 5 for a value that reads back differently, 7 for a refused login and 130 for an interrupt.
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");
    QTest::addColumn<QString>("modemGot"); // a command the modem must have received

    const QStringList none;
    const QString tcp = QStringLiteral("tcp");
    const QString serial = QStringLiteral("serial");
    using L = QStringList;

    QTest::newRow("version") << none << tcp << L{"version"} << 0 << "brenox-cli 1.0.4"
                             << ""
                             << "";
    QTest::newRow("--version") << none << tcp << L{"--version"} << 0 << "brenox-cli 1.0.4"
                               << ""
                               << "";
    QTest::newRow("help") << none << tcp << L{"--help"} << 0 << "firmware"
                          << ""
                          << "";
    QTest::newRow("read --help") << none << tcp << L{"read", "--help"} << 0 << "--output"
                                 << ""
                                 << "";
    // The ports found depend on the machine, so this row asks for no text and settles for a
    // successful exit.
    QTest::newRow("ports") << none << tcp << L{"ports"} << 0 << ""
                           << ""
                           << "";
    QTest::newRow("no command") << none << tcp << L{} << 2 << ""
                                << "No command given"
                                << "";
    QTest::newRow("unknown command") << none << tcp << L{"frobnicate"} << 2 << ""
                                     << "frobnicate"
                                     << "";
    QTest::newRow("unknown option") << none << tcp << L{"{link}", "read", "--bogus"} << 2 << ""
                                    << "bogus"
                                    << "";
    QTest::newRow("missing file") << none << tcp << L{"{link}", "write"} << 2 << ""
                                  << "FILE.vcfg"
                                  << "";
    QTest::newRow("no connection") << none << tcp << L{"read"} << 2 << ""
                                   << "--serial"
                                   << "";
    // {link} already expands to --tcp with an address, so the --serial after it is a second
    // connection. /dev/null is there to give the option a value; the call has to fail before any
    // port matters.
    QTest::newRow("two connections") << none << tcp << L{"{link}", "--serial", "/dev/null", "read"} << 2 << ""
                                     << "Choose one"
                                     << "";
    // 99999 is above 65535, the highest TCP port, so the value has the right shape but cannot be
    // an address.
    QTest::newRow("bad tcp port") << none << tcp << L{"--tcp", "127.0.0.1:99999", "read"} << 2 << ""
                                  << "HOST:PORT"
                                  << "";
    QTest::newRow("baud with tcp") << none << tcp << L{"{link}", "--baud", "9600", "read"} << 2 << ""
                                   << "--baud"
                                   << "";
    // The rates a cable takes are the job list's: one rule.
    QTest::newRow("odd baud with serial")
        << none << tcp << L{"--serial", "/dev/null", "--baud", "1234", "read"} << 2 << ""
        << "\"1234\" is not one of"
        << "";
    QTest::newRow("odd baud with dial") << none << tcp
                                        << L{"--dial", "/dev/null", "--number", "555", "--baud", "1234", "read"} << 2
                                        << ""
                                        << "\"1234\" is not one of"
                                        << "";

    // The expected text ties the section header to the first keys, line after line: what read
    // prints is itself a settings file that can be saved and written back.
    QTest::newRow("read tcp") << none << tcp << L{"{link}", "read"} << 0 << "[General]\nAPHN=1\nAPN1=\n"
                              << ""
                              << "GET=";
    // Over a cable the closing START shows that the link was ended properly. A TCP exchange has no
    // STOP and START, so rows over TCP name the command that does the work.
    QTest::newRow("read serial") << none << serial << L{"{link}", "read"} << 0 << "PTSR=9000"
                                 << ""
                                 << "START=";
    QTest::newRow("read json") << none << tcp << L{"{link}", "read", "--json"} << 0 << "\"PTSR\":\"9000\""
                               << ""
                               << "GET=";
    QTest::newRow("info") << none << tcp << L{"{link}", "info"} << 0 << "Hardware ID"
                          << ""
                          << "INFO=";
    QTest::newRow("info json") << none << tcp << L{"{link}", "info", "--json"} << 0 << "\"HARD\":\"3C\""
                               << ""
                               << "INFO=";
    QTest::newRow("reset") << none << serial << L{"{link}", "reset"} << 0 << ""
                           << "Done"
                           << "RST=";
    QTest::newRow("defaults") << none << tcp << L{"{link}", "defaults"} << 0 << ""
                              << "Done"
                              << "DEF=";
    // No difference means status 0, the counterpart of the next row's 1; a script can tell the two
    // apart without reading the output.
    QTest::newRow("diff same") << none << tcp << L{"{link}", "diff", "{dir}/same.vcfg"} << 0 << ""
                               << ""
                               << "GET=";
    // This row pins the column widths too. The label column is as wide as "APN (SIM1)", 10
    // characters, so "Mode" gets 6 spaces of padding and 2 of separation. The modem's APN1 is
    // empty and its column is filled with 14 spaces, the width of "Modem Mode (0)", so that the
    // file's value still stands in the last column.
    QTest::newRow("diff changed")
        << none << tcp << L{"{link}", "diff", "{dir}/changed.vcfg"} << 1
        << "MODE  Mode        Modem Mode (0)  Server Mode (2)\nAPN1  APN (SIM1)                  internet.example\n"
        << ""
        << "GET=";
    // A choice the form does not list is shown as the code it is.
    QTest::newRow("diff unlisted choice")
        << none << tcp << L{"{link}", "diff", "{dir}/oddmode.vcfg"} << 1 << "MODE  Mode  Modem Mode (0)  7\n"
        << ""
        << "GET=";
    QTest::newRow("write") << none << serial << L{"{link}", "write", "{dir}/changed.vcfg"} << 0 << ""
                           << "Done"
                           << "PUT=";
    // The modem's acknowledgement of PUT is not taken as proof: with --verify the settings are
    // read again, hence the GET after a write. The word "matches" appears when the values read
    // back agree with the file.
    QTest::newRow("write verify") << none << tcp << L{"{link}", "write", "--verify", "{dir}/changed.vcfg"} << 0 << ""
                                  << "matches"
                                  << "GET=";
    // With stderr on a pipe, progress comes as plain milestone lines such as this one.
    // progressLineOnTerminal() checks the other form, which redraws one line.
    QTest::newRow("firmware") << none << tcp << L{"{link}", "firmware", "{dir}/small.vka"} << 0 << ""
                              << "Firmware Update... 100%"
                              << "ENF=";
    QTest::newRow("check clean") << none << tcp << L{"check", "{dir}/same.vcfg"} << 0 << ""
                                 << "no problems"
                                 << "";
    QTest::newRow("check findings") << none << tcp << L{"check", "{dir}/bad.vcfg"} << 1 << "ZZZZ: unknown key"
                                    << ""
                                    << "";

    // The simulator expects 9999 while the environment supplies 1234. The modem did receive WRX,
    // so it is there and answers; that is why the status is 7 and not the 3 of a failed link.
    QTest::newRow("wrong password: login failed") << L{"--password", "9999"} << serial << L{"{link}", "info"} << 7 << ""
                                                  << "The modem refused the login"
                                                  << "WRX=";
    // The command line is well formed, the port simply does not exist. That counts as a failed
    // link, status 3, and not as wrong usage, status 2.
    QTest::newRow("no modem on the port") << none << serial << L{"--serial", "{dir}/no-such-port", "info"} << 3 << ""
                                          << "Error:"
                                          << "";
    QTest::newRow("error line: refused") << L{"--error", "RST:1"} << tcp << L{"{link}", "reset"} << 4 << ""
                                         << "Flash write failed"
                                         << "RST=";
    // The image is made for 3C and the modem says 4D. VER is received because the modem has to be
    // asked first, so this refusal comes with the link open and has status 4, unlike a bad file,
    // which is refused with status 2 before anything is sent.
    QTest::newRow("hardware mismatch: refused")
        << L{"--hw-version", "4D"} << tcp << L{"{link}", "firmware", "{dir}/small.vka"} << 4 << ""
        << "Unexpected Modem hardware version 4D V2.17 build 0412"
        << "VER=";
    // The modem's text holds a real escape character, and ESC [2J clears a terminal. The expected
    // output has a doubled backslash, which means the four visible characters \x1b: the program
    // must print the sequence as text so that a modem's data cannot control the user's screen.
    QTest::newRow("control characters from the modem are shown, not obeyed")
        << L{"--info", "OPER=Evil\x1b[2Jnet"} << tcp << L{"{link}", "info"} << 0 << "Evil\\x1b[2Jnet"
        << ""
        << "INFO=";
    // The login is answered and just GET is not, so the time-out happens in the middle of an
    // exchange that began well. It still ends as a failed link, status 3.
    QTest::newRow("silent modem: link failed") << L{"--silent", "GET"} << tcp << L{"{link}", "read"} << 3 << ""
                                               << "timeout"
                                               << "GET=";
}

void TstCli::verbs()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, link);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);
    QFETCH(QString, modemGot);

    // One start gives both ways in, the pseudo-terminal and the TCP port, so the row's link column
    // can choose either afterwards.
    QVERIFY(m_sim->startWithTcp(simArgs));
    const CliResult result = run(expand(args, link));
    // Checked before the exit code, because a hang leaves the code at -1 and the message would
    // then point at a wrong status instead of the missing end.
    QVERIFY2(!result.crashed, qPrintable(result.err));
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(
                 QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(result.exitCode).arg(result.out, result.err)));
    QVERIFY2(result.out.contains(stdoutHas), qPrintable(result.out));
    QVERIFY2(result.err.contains(stderrHas), qPrintable(result.err));
    // stderr is a pipe here: plain lines, no terminal control.
    QVERIFY(!result.err.contains(QLatin1Char('\x1b')) && !result.err.contains(QLatin1Char('\r')));
    // Gives the simulator up to 2 seconds to show the command instead of looking once, since the
    // program may be gone before the record of its last command is seen here.
    if (!modemGot.isEmpty())
        QVERIFY2(m_sim->waitForCommand(modemGot, 2000), qPrintable(m_sim->log()));
    // Ties status 2 to its meaning for each row that expects it: the call was refused before the
    // link, so the modem must have received no command at all, not even a login.
    if (exitCode == 2)
        QVERIFY2(m_sim->receivedCommands().isEmpty(), qPrintable(m_sim->log()));
}

// A command's help lists the connection options only when it reaches a
// modem through them.
void TstCli::helpListsConnectionOnlyWhereUsed_data()
{
    // The connection flag works in both directions. For true each of the options below must be in
    // the help, for false none of them may be.
    QTest::addColumn<QString>("verb");
    QTest::addColumn<bool>("connection");
    // batch does talk to modems but takes their connections from its job list, so it belongs with
    // the commands that have no connection options.
    for (const char *verb : {"batch", "check", "version", "ports"})
        QTest::newRow(verb) << verb << false;
    for (const char *verb : {"read", "write", "info", "monitor", "passwd", "firmware"})
        QTest::newRow(verb) << verb << true;
}

void TstCli::helpListsConnectionOnlyWhereUsed()
{
    QFETCH(QString, verb);
    QFETCH(bool, connection);
    const CliResult result = run({verb, QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    // The space at the end of "--log " keeps a longer option that merely begins with those letters
    // from counting as this one. Comparing with the flag, instead of testing for presence, makes
    // one loop serve both kinds of command.
    for (const char *option : {"--serial", "--tcp", "--password-file", "--meter-password-file", "--baud", "--log "})
        QVERIFY2(result.out.contains(QLatin1String(option)) == connection, qPrintable(option + (": " + result.out)));
    QVERIFY2(result.out.contains(QLatin1String("[connection]")) == connection, qPrintable(result.out));
    QVERIFY(result.out.contains(QLatin1String("--json")));
}

// The bash completion, run in bash: the words typed so far, what it offers.
void TstCli::completion_data()
{
    QTest::addColumn<QStringList>("words"); // the last one is being completed
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");

    using L = QStringList;
    QTest::newRow("first step") << L{"batch", "jobs.csv", "--steps", "ba"} << L{"backup"} << L{};
    // Bash replaces the whole word being typed, so the offer has to repeat the steps already
    // given. An offer of plain "write" would wipe out "backup,", which is why it is listed as not
    // to be offered.
    QTest::newRow("second step keeps the first")
        << L{"batch", "jobs.csv", "--steps", "backup,wr"} << L{"backup,write"} << L{"write"};
    QTest::newRow("third step") << L{"batch", "--steps", "backup,info,v"} << L{"backup,info,verify"} << L{};
    // The same options are absent from batch's help: a completion that offered --tcp here would
    // lead the user into a usage error.
    QTest::newRow("batch options") << L{"batch", "--"} << L{"--steps", "--json"}
                                   << L{"--tcp", "--password-file", "--log"};
    QTest::newRow("roll-out options")
        << L{"batch", "jobs.csv", "--"}
        << L{"--waves",    "--halt-at", "--halt-min",  "--come-back", "--restore-on-failure", "--pause-after-wave",
             "--continue", "--window",  "--window-tz", "--window-end"}
        << L{};
    // The empty last word is a cursor after a space. What may follow --window-end is a value, so
    // wait and stop are offered and other options are not.
    QTest::newRow("window end") << L{"batch", "jobs.csv", "--window-end", ""} << L{"wait", "stop"} << L{"--steps"};
    // The list "1,rest" is the value of --waves and must not be taken for a command or a job file;
    // the word after it is completed as an option of batch again.
    QTest::newRow("after a wave list") << L{"batch", "--waves", "1,rest", "--re"} << L{"--report", "--resume"} << L{};
    QTest::newRow("check options") << L{"check", "--"} << L{"--json"} << L{"--tcp", "--serial"};
    QTest::newRow("read options") << L{"read", "--"} << L{"--output", "--tcp", "--password-file", "--log"} << L{};
    QTest::newRow("read's secrets key") << L{"read", "--sec"} << L{"--secrets-key"} << L{};
    QTest::newRow("inventory actions") << L{"inventory", ""} << L{"changes", "diff", "audit", "check", "key"} << L{};
    QTest::newRow("inventory changes") << L{"inventory", "changes", "--"} << L{"--since", "--until", "--key", "--csv"}
                                       << L{"--tcp"};
    QTest::newRow("inventory audit") << L{"inventory", "audit", "--"} << L{"--since", "--csv", "--secrets-key"} << L{};
    QTest::newRow("inventory key") << L{"inventory", "key", ""} << L{"new", "id"} << L{};
}

void TstCli::completion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);

    const QString script = QStringLiteral(TESTS_SOURCE_DIR "/../cli/brenox-cli.bash-completion");
    QVERIFY(QFile::exists(script));
    // In bash the first entry of COMP_WORDS is the command itself. The rows leave it out to stay
    // readable, so it is added here, and the index of the word being completed is counted with it.
    words.prepend(QStringLiteral("brenox-cli"));
    QString quoted;
    // Single quotes keep an empty last word as '' in the bash array; unquoted it would vanish and
    // the index would point past the end. The words in the rows contain no single quote, and a new
    // row must keep to that.
    for (const QString &word : qAsConst(words))
        quoted += QLatin1Char('\'') + word + QStringLiteral("' ");
    // Does what the shell does on the Tab key: fills COMP_WORDS and COMP_CWORD, calls the
    // completion function and prints COMPREPLY, one offer per line. For "batch", "--" there are
    // three words with the program's name, so COMP_CWORD is 2. The "%s" of printf is no place
    // marker for QString::arg(), which replaces % followed by a digit.
    const QString program = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _brenox_cli; "
                                           "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                .arg(script, quoted)
                                .arg(words.size() - 1);
    QProcess bash;
    bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), program});
    QVERIFY(bash.waitForFinished(10000));
    // With nothing to offer, printf still prints one empty line; skipping empty parts turns that
    // into an empty list.
    const QStringList got =
        QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The list is searched for whole entries, not for parts of them, so the offer "backup,write"
    // does not count as "write". The second-step row needs this distinction for its forbidden
    // word.
    for (const QString &word : offered)
        QVERIFY2(got.contains(word), qPrintable(word + QStringLiteral(" not in: ") + got.join(QLatin1Char(' '))));
    for (const QString &word : notOffered)
        QVERIFY2(!got.contains(word), qPrintable(word + QStringLiteral(" in: ") + got.join(QLatin1Char(' '))));
}

void TstCli::baudRateOfCabledLink_data()
{
    // The extra arguments of a row stand between the port and the command. The first row passes
    // none and so pins the default rate; the second shows that --baud replaces it.
    QTest::addColumn<QStringList>("baud");
    QTest::addColumn<int>("rate");
    QTest::newRow("default") << QStringList() << 115200;
    QTest::newRow("--baud 9600") << QStringList{"--baud", "9600"} << 9600;
}

void TstCli::baudRateOfCabledLink()
{
    QFETCH(QStringList, baud);
    QFETCH(int, rate);

    // A silent peer: the line rate the program set is what counts.
    PtyPeer line;
    QVERIFY(line.isValid());
    line.answer("STOP=", QByteArray());
    const CliResult result = run(QStringList{QStringLiteral("--serial"), line.path()} + baud
                                 + QStringList{QStringLiteral("info")});
    // The peer gives no answer, so the run has to end as a failed link. That is expected here; the
    // next line holds the real check.
    QCOMPARE(result.exitCode, 3);
    // Compares the whole list, so a second entry fails the test just as a wrong rate does.
    QCOMPARE(line.ratesAtRules(), QList<int>{rate});
}

// --- passwords and files --------------------------------------------------------

void TstCli::missingPasswordWithoutTerminal()
{
    QVERIFY(m_sim->startWithTcp());
    // Works on a copy, since removing the password from the shared environment would break the
    // tests that follow.
    QProcessEnvironment environment = m_environment;
    environment.remove(QStringLiteral("BRENOX_PASSWORD"));
    // QProcess gives the program a pipe, not a terminal, for its input.
    const CliResult result = run({QStringLiteral("--serial"), m_sim->ptyPath(), QStringLiteral("read")}, environment);
    // Without a password and without a terminal to ask on, the program must stop with a usage
    // error instead of waiting for input that cannot come. The message has to name both other ways
    // to supply a password, and stdout stays empty so that a redirected read does not leave half a
    // file.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QLatin1String("No modem password"))
                 && result.err.contains(QLatin1String("BRENOX_PASSWORD"))
                 && result.err.contains(QLatin1String("--password-file")),
             qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    // An absence can be checked too early. The short wait lets a command that was sent after all
    // reach the simulator's list before the list is required to be empty.
    QTest::qWait(100);
    QVERIFY2(m_sim->receivedCommands().isEmpty(), qPrintable(m_sim->log()));
}

// Every way a password enters the command line passes the one rule of what
// a command can carry, before anything reaches the modem.
void TstCli::badPasswordNeverReachesModem_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("environmentPassword"); // null: the good one
    QTest::addColumn<QByteArray>("file"); // written to {dir}/secret.pw
    QTest::addColumn<QString>("stderrHas");

    using L = QStringList;
    // The four argument lists are the ways in that are tested: the environment, a password file,
    // the file with a new password, and the file with the meter's password. Rows that share a list
    // differ just in the text of the secret.
    const L info{"{link}", "info"};
    const L fromFile{"{link}", "--password-file", "{dir}/secret.pw", "info"};
    const L newFromFile{"{link}", "passwd", "--new-password-file", "{dir}/secret.pw"};
    // The meter's connection takes the port after --opto, so {link}, which would add an option of
    // its own, does not fit. {pty} stands for the bare path of the simulator's terminal.
    const L meterFromFile{"--opto", "{pty}", "--meter-password-file", "{dir}/secret.pw", "info"};
    const QByteArray none;
    // A carriage return ends a command on the line. Sent as it is, the password "1234\rDEF=1234"
    // would close the first command early and the modem would take DEF=1234, the command of the
    // defaults verb, as the next one.
    QTest::newRow("CR and a command") << info << QStringLiteral("1234\rDEF=1234") << none << "line break";
    QTest::newRow("LF and a command") << info << QStringLiteral("1234\nDEF=1234") << none << "line break";
    QTest::newRow("separator") << info << QStringLiteral("12;34") << none << "\";\"";
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x014"
    // would be the single character 0x14 instead of 0x01 and a "4". The rows with \x7f and \x1b
    // are split for the same reason.
    QTest::newRow("control character") << info
                                       << QStringLiteral("12\x01"
                                                         "4")
                                       << none << "control characters";
    QTest::newRow("delete character") << info
                                      << QStringLiteral("12\x7f"
                                                        "4")
                                      << none << "control characters";
    QTest::newRow("outside Latin-1") << info << QStringLiteral("12\u20ac4") << none << "Latin-1";
    // 129 is one more than the 128 the message allows, so the row tests the edge itself; the row
    // for the new password goes well past it with 200.
    QTest::newRow("too long") << info << QString(129, QLatin1Char('7')) << none << "at most 128 characters";
    // The good password stays in the environment for the file rows. Their refusal therefore shows
    // as well that --password-file is preferred to BRENOX_PASSWORD. The newline at the end of the
    // file is not part of the password; it is the carriage return inside that is refused.
    QTest::newRow("file: CR and a command") << fromFile << QString() << QByteArray("1234\rDEF=1234\n") << "line break";
    QTest::newRow("file: separator") << fromFile << QString() << QByteArray("12;34\n") << "\";\"";
    // Just the first line of the file counts. It is empty here, and the text on the second line
    // must not be taken in its place.
    QTest::newRow("file: empty line") << fromFile << QString() << QByteArray("\nsecond line\n") << "empty";
    QTest::newRow("new password: CR") << newFromFile << QString() << QByteArray("12\r34\n") << "line break";
    QTest::newRow("new password: escape") << newFromFile << QString()
                                          << QByteArray("12\x1b"
                                                        "34\n")
                                          << "control characters";
    QTest::newRow("new password: too long")
        << newFromFile << QString() << QByteArray(200, '5') << "at most 128 characters";
    QTest::newRow("meter password: CR") << meterFromFile << QString() << QByteArray("1234\r678\n") << "line break";
    QTest::newRow("meter password: separator") << meterFromFile << QString() << QByteArray("1234;678\n") << "\";\"";
}

void TstCli::badPasswordNeverReachesModem()
{
    QFETCH(QStringList, args);
    QFETCH(QString, environmentPassword);
    QFETCH(QByteArray, file);
    QFETCH(QString, stderrHas);

    QVERIFY(m_sim->startWithTcp());
    // Written for each row, even where the arguments do not name it, so that no secret of the row
    // before is left in the file.
    writeFile(path(QStringLiteral("secret.pw")), file);
    QProcessEnvironment environment = m_environment;
    // Decoded as UTF-8, so that the one rule sees the characters meant.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // A null string means that the row leaves the good password in place. Testing for null, not
    // for empty, keeps an empty password available as a value of its own.
    if (!environmentPassword.isNull())
        environment.insert(QStringLiteral("BRENOX_PASSWORD"), environmentPassword);
    // Has to come before expand(), which passes "{pty}" through untouched. The replacement changes
    // the fetched list in place.
    args.replaceInStrings(QStringLiteral("{pty}"), m_sim->ptyPath());
    const CliResult result = run(expand(args, QStringLiteral("serial")), environment);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(stderrHas), qPrintable(result.err));
    // Nothing reached the modem: not even the STOP that opens a cabled link.
    QTest::qWait(100);
    QVERIFY2(m_sim->receivedCommands().isEmpty(), qPrintable(m_sim->log()));
    // Looks at the raw log in addition to the parsed commands, so that a DEF hidden in something
    // the simulator did not count as a command is found too.
    QVERIFY2(!m_sim->log().contains(QLatin1String("DEF")), qPrintable(m_sim->log()));
}

// A secret is read from a regular file only, and only its first 4 KiB: a
// device, a pipe or a folder is refused at once with the reason.
void TstCli::secretFileThatIsNoFileRefused_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stderrHas");

    // Three options times five kinds of file give 15 rows. Each option belongs to another
    // password, and all of them must refuse the same files with the same words.
    for (const char *option : {"--password-file", "--new-password-file", "--meter-password-file"}) {
        const QString o = QLatin1String(option);
        // /dev/zero gives bytes without end and none of them is a newline, so a reader looking for
        // the first line would not come back.
        QTest::addRow("%s /dev/zero", option) << o << "/dev/zero"
                                              << "it is a device";
        // Opening a FIFO for reading normally blocks until somebody writes to it, and nobody does
        // here. The program has to see what the file is without that kind of open.
        QTest::addRow("%s FIFO", option) << o << "{dir}/fifo"
                                         << "it is a pipe";
        QTest::addRow("%s folder", option) << o << "{dir}/."
                                           << "it is a folder";
        QTest::addRow("%s endless line", option) << o << "{dir}/huge.pw"
                                                 << "longer than 4096 bytes";
        QTest::addRow("%s missing", option) << o << "{dir}/absent.pw"
                                            << "No such file";
    }
}

void TstCli::secretFileThatIsNoFileRefused()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    QFETCH(QString, stderrHas);

    QVERIFY(m_sim->startWithTcp());
    const QString fifo = path(QStringLiteral("fifo"));
    // The folder is shared by all rows and mkfifo() fails when the name exists, so the pipe of the
    // row before is removed first.
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // 5000 characters without a newline: a regular file, but its first line does not end within
    // the 4096 bytes that are read.
    writeFile(path(QStringLiteral("huge.pw")), QByteArray(5000, '1'));
    QStringList args;
    // Each option is put with a command that uses it: the meter's password with --opto, the new
    // password with passwd, the modem's password with info. The file is still a placeholder at
    // this point and is resolved by expand() below.
    if (option == QLatin1String("--meter-password-file"))
        args << QStringLiteral("--opto") << m_sim->ptyPath() << option << file << QStringLiteral("info");
    else if (option == QLatin1String("--new-password-file"))
        args << QStringLiteral("{link}") << QStringLiteral("passwd") << option << file;
    else
        args << QStringLiteral("{link}") << option << file << QStringLiteral("info");
    const CliResult result = run(expand(args, QStringLiteral("serial")));
    // run() reports a hang as a crash after its time limit, so this line is what catches a program
    // stuck on the pipe or the device.
    QVERIFY2(!result.crashed, "the program hung or crashed");
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(stderrHas), qPrintable(result.err));
    QTest::qWait(100);
    QVERIFY2(m_sim->receivedCommands().isEmpty(), qPrintable(m_sim->log()));
}

// A modem that answers the login with an error line is there: the password
// is wrong, which a script must tell from a modem that does not answer.
void TstCli::refusedLoginIsNoLinkFailure_data()
{
    // The two text columns work against each other: a refused login must not be called "not
    // responding", and a missing answer must not be called "refused". A status that is right with
    // the wrong words fails as well.
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QTest::addColumn<QString>("stderrHasNot");

    using L = QStringList;
    const QString refused = QStringLiteral("The modem refused the login: Invalid password");
    QTest::newRow("wrong password, cable") << L{"--password", "9999"} << "serial"
                                           << "info" << 7 << refused << "not responding";
    QTest::newRow("wrong password, TCP") << L{"--password", "9999"} << "tcp"
                                         << "read" << 7 << refused << "not responding";
    QTest::newRow("wrong password, monitor") << L{"--password", "9999"} << "tcp"
                                             << "monitor" << 7 << refused << "not responding";
    // The modem refuses WRX with an error code instead of a wrong password. The cause given
    // differs, but the status stays 7, because what counts is which command was refused.
    QTest::newRow("login refused with a code") << L{"--error", "WRX:1"} << "tcp"
                                               << "reset" << 7 << "refused the login: Flash write failed"
                                               << "not responding";
    // Here WRX is received and left unanswered. That says nothing about the password, so the run
    // ends as a failed link, status 3.
    QTest::newRow("login unanswered") << L{"--silent", "WRX"} << "tcp"
                                      << "info" << 3 << "not responding"
                                      << "refused";
}

void TstCli::refusedLoginIsNoLinkFailure()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, link);
    QFETCH(QString, verb);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    QFETCH(QString, stderrHasNot);

    QVERIFY(m_sim->startWithTcp(simArgs));
    const CliResult result = run(expand({QStringLiteral("{link}"), verb}, link));
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(stderrHas), qPrintable(result.err));
    QVERIFY2(!result.err.contains(stderrHasNot), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    // Nothing after the refused login but the cable's closing START.
    QTest::qWait(100);
    // These are the commands the verbs in the rows would send once logged in: GET for read, INFO
    // for info and monitor, RST for reset. STOP, WRX and START may be in the list.
    const QStringList got = mnemonics();
    QVERIFY2(!got.contains(QLatin1String("GET")) && !got.contains(QLatin1String("INFO"))
                 && !got.contains(QLatin1String("RST")),
             qPrintable(got.join(QLatin1Char(' '))));
}

// An INFO code runs up to the first "=": a short one keeps its whole value.
void TstCli::infoCodesOfAnyLength()
{
    // The two codes are shorter and longer than four characters, and the second value has an "="
    // of its own, which must stay in the value: LONGCODE=a=b gives the code LONGCODE and the value
    // a=b.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--info"), QStringLiteral("XY=short"), QStringLiteral("--info"),
                                 QStringLiteral("LONGCODE=a=b")}));
    const CliResult result = run(
        expand({QStringLiteral("{link}"), QStringLiteral("--json"), QStringLiteral("info")}, QStringLiteral("tcp")));
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QJsonObject info =
        QJsonDocument::fromJson(result.out.toUtf8()).object().value(QStringLiteral("info")).toObject();
    QCOMPARE(info.value(QStringLiteral("XY")).toString(), QStringLiteral("short"));
    QCOMPARE(info.value(QStringLiteral("LONGCODE")).toString(), QStringLiteral("a=b"));
    // These two names are what a reader would produce if it cut the code after four characters:
    // "XY=short" would give "XY=s" and "LONGCODE" would give "LONG".
    QVERIFY(!info.contains(QStringLiteral("XY=s")));
    QVERIFY(!info.contains(QStringLiteral("LONG")));
}

// An item that cannot fit a PUT packet beside the password is refused before
// the link opens, not after the packets before it were stored. With the
// password 1234, "PUT=1234;" "APN1=" value ";" and the terminator leave
// 1008 characters for the value.
void TstCli::valueTooLongForPacketSendsNothing_data()
{
    // The limit in numbers: "PUT=1234;" is 9 characters, "APN1=" is 5, the closing ";" and the
    // carriage return are 1 each, together 16. With 1008 for the value the packet has 1024. A
    // longer password leaves less room, so the two rows at the edge hold for 1234 only.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("70,000 characters") << 70000 << 2;
    QTest::newRow("one too many") << 1009 << 2;
    QTest::newRow("just fits") << 1008 << 0;
}

void TstCli::valueTooLongForPacketSendsNothing()
{
    QFETCH(int, length);
    QFETCH(int, exitCode);

    QVERIFY(m_sim->startWithTcp());
    // Taken before the run, so that the refused rows can show that no setting changed, MODE
    // included, which stands before the long value in the file.
    const QMap<QString, QString> before = m_sim->state();
    writeFile(path(QStringLiteral("long.vcfg")), "[General]\nMODE=1\nAPN1=" + QByteArray(length, 'a') + "\n");
    const CliResult result = run(expand(
        {QStringLiteral("{link}"), QStringLiteral("write"), QStringLiteral("{dir}/long.vcfg")}, QStringLiteral("tcp")));
    QCOMPARE(result.exitCode, exitCode);
    QTest::qWait(100);
    // The row that fits shows that the limit is not too strict: the modem must hold the value at
    // its full length. The checks below belong to a refusal and are skipped.
    if (exitCode == 0) {
        QCOMPARE(m_sim->state().value(QStringLiteral("APN1")).size(), length);
        return;
    }
    QVERIFY2(result.err.contains(QLatin1String("APN1 is too long")), qPrintable(result.err));
    QVERIFY2(m_sim->receivedCommands().isEmpty(), qPrintable(m_sim->log()));
    QCOMPARE(m_sim->state(), before);
}

void TstCli::notASettingsFileLeavesModemUntouched_data()
{
    // The rows leave out the connection, which the test puts in front. Each of them is refused for
    // its file alone: either a file to send is not of the right kind, or a file about to be
    // written already holds something that must be kept.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("stderrHas");

    using L = QStringList;
    QTest::newRow("firmware image to write") << L{"write", "{dir}/small.vka"} << "is not a settings file";
    QTest::newRow("text without settings to write")
        << L{"write", "{dir}/notes.txt"} << "notes.txt, line 1: neither a setting (KEY=value)";
    QTest::newRow("no key of the modem to write")
        << L{"write", "{dir}/strangers.vcfg"} << "strangers.vcfg is not a settings file: it names no setting";
    QTest::newRow("missing file to diff") << L{"diff", "{dir}/nothing-here.vcfg"} << "no such file";
    QTest::newRow("folder to write") << L{"write", "{dir}/."} << "not a file";
    // The value is well formed in the file but contains a ";", which separates the items of a PUT
    // packet. MODE in the same file is fine, yet it is not sent either.
    QTest::newRow("unsendable value to write") << L{"write", "{dir}/bad.vcfg"} << "APN1";
    QTest::newRow("server address that is none to write")
        << L{"write", "{dir}/server512.vcfg"} << "server512.vcfg: IPC2: \"512\" is not an IP address or a host name";
    QTest::newRow("NTP server that is none to write")
        << L{"write", "{dir}/ntp512.vcfg"} << "ntp512.vcfg: NTP1: \"10.0.0\" is not an IP address or a host name";
    QTest::newRow("settings file as firmware") << L{"firmware", "{dir}/same.vcfg"} << "not a firmware file";
    // Here the danger is to the local file: read would replace it with settings. A target that
    // holds something else than a readable settings file is kept, and the refusal comes before the
    // modem is asked.
    QTest::newRow("read over a firmware image") << L{"read", "-o", "{dir}/small.vka"} << "left as it is";
    QTest::newRow("read over a broken settings file") << L{"read", "-o", "{dir}/broken.vcfg"} << "left as it is";
    QTest::newRow("backup over a firmware image")
        << L{"firmware", "{dir}/small.vka", "--backup", "{dir}/other.vka"} << "left as it is";
    // The backup is taken before the flash, so with one name for both it would overwrite the image
    // that is to be sent next.
    QTest::newRow("backup over the firmware image it flashes")
        << L{"firmware", "{dir}/small.vka", "--backup", "{dir}/small.vka"} << "is the same file as";
}

void TstCli::notASettingsFileLeavesModemUntouched()
{
    QFETCH(QStringList, args);
    QFETCH(QString, stderrHas);

    writeFile(path(QStringLiteral("notes.txt")), "Shopping list\nbread\nmilk = 2\n");
    // Each line is a proper KEY=value, unlike the first line of notes.txt, but the modem has no
    // such keys. The two files lead to different messages.
    writeFile(path(QStringLiteral("strangers.vcfg")), "[General]\nbread=1\nmilk=2\n");
    writeFile(path(QStringLiteral("broken.vcfg")), "[General]\nMODE=1\nAPN1=\"unterminated\n");
    writeFile(path(QStringLiteral("server512.vcfg")), "[General]\nMODE=1\nIPC1=10.0.0.1\nIPC2=512\n");
    writeFile(path(QStringLiteral("ntp512.vcfg")), "[General]\nMODE=1\nNTP1=10.0.0:123\nNTP2=ntp.example:123\n");
    // Opened and read before the run. Two of the rows name small.vka as a file to write to, and
    // the bytes are compared at the end.
    QFile image(path(QStringLiteral("small.vka")));
    QVERIFY(image.open(QIODevice::ReadOnly));
    const QByteArray imageBytes = image.readAll();
    // QFile::copy() does not overwrite, so the copy left by the row before has to go first.
    QFile::remove(path(QStringLiteral("other.vka")));
    QVERIFY(QFile::copy(path(QStringLiteral("small.vka")), path(QStringLiteral("other.vka"))));
    QVERIFY(m_sim->startWithTcp());
    // The cable is used on purpose: it is the link that begins with STOP, so even an attempt to
    // open it would be seen by the simulator.
    const CliResult result = run(expand(QStringList{QStringLiteral("{link}")} + args, QStringLiteral("serial")));
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(stderrHas), qPrintable(result.err));
    // Not even the STOP that opens a cabled link.
    QTest::qWait(100);
    QVERIFY2(m_sim->receivedCommands().isEmpty(), qPrintable(m_sim->log()));
    image.seek(0);
    QCOMPARE(image.readAll(), imageBytes);
}

// --- the signal monitor -----------------------------------------------------------

void TstCli::monitor_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine"); // a pattern; empty: no output
    QTest::addColumn<QString>("readingLine");
    QTest::addColumn<int>("readings");
    QTest::addColumn<QString>("stderrHas");

    using L = QStringList;
    const QString time = QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}");
    // The simulator's fixed signal 21 is -71 dBm.
    const QString text = QStringLiteral("^%1 -71 dBm  bars 4  good  \\S.*$").arg(time);
    // The raw level 21,0 contains a comma, so CSV has to quote it. The usual scale for this kind
    // of report gives -113 + 2 * 21 = -71 dBm. After the milliseconds the pattern lets the UTC
    // offset through up to the next comma, and the row ends in a carriage return because the test
    // splits the output at the newline alone.
    const QString csvRow = QStringLiteral("^%1[^,]*,\"21,0\",-71,[^,]*,[^,]*\r$").arg(time);

    // A reading pattern equal to the first pattern tells the test that there is no header line, so
    // the first line is a reading like the others.
    QTest::newRow("three readings over tcp") << L{} << "tcp" << L{"--count", "3"} << 0 << text << text << 3 << "";
    QTest::newRow("two readings over a cable") << L{} << "serial" << L{"--count", "2"} << 0 << text << text << 2 << "";
    // Two readings give three lines here, since the header comes first. Its pattern differs from
    // the row pattern, and that difference is what makes the test expect one more line.
    QTest::newRow("csv") << L{} << "tcp" << L{"--count", "2", "--csv"} << 0
                         << "^timestamp,raw,dbm,operator,technology\r$" << csvRow << 2 << "";
    // 99 has no value in dBm, so the raw pair is shown in its place. The empty reading pattern
    // leaves the check to the first line.
    QTest::newRow("unknown level shown as it came") << L{"--fixed-signal", "99"} << "tcp" << L{"--count", "1"} << 0
                                                    << QStringLiteral("^%1 99,99  ").arg(time) << QString() << 1 << "";
    QTest::newRow("error line") << L{"--error", "INFO:1"} << "tcp" << L{} << 4 << ""
                                << "" << 0 << "Error:";
    QTest::newRow("wrong password") << L{"--password", "9999"} << "tcp" << L{} << 7 << ""
                                    << "" << 0 << "The modem refused the login";
    // The test itself passes --interval 0.1 before the row's arguments, so the option is given
    // twice and the later value is the one that is judged. 0.01 seconds are 10 ms, below the 50 ms
    // that the environment sets as the minimum.
    QTest::newRow("interval below the minimum") << L{} << "tcp" << L{"--interval", "0.01"} << 2 << ""
                                                << "" << 0 << "--interval";
    QTest::newRow("count not a number") << L{} << "tcp" << L{"--count", "many"} << 2 << ""
                                        << "" << 0 << "--count";
}

void TstCli::monitor()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, link);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);
    QFETCH(QString, readingLine);
    QFETCH(int, readings);
    QFETCH(QString, stderrHas);

    QVERIFY(m_sim->startWithTcp(simArgs));
    QProcessEnvironment environment = m_environment;
    // Lowers the program's minimum to 50 ms, so that the interval of 0.1 seconds is allowed and a
    // few readings do not take long.
    environment.insert(QStringLiteral("BRENOX_MONITOR_MIN_INTERVAL_MS"), QStringLiteral("50"));
    const CliResult result = run(expand(QStringList{QStringLiteral("{link}"), QStringLiteral("monitor"),
                                                    QStringLiteral("--interval"), QStringLiteral("0.1")}
                                            + args,
                                        link),
                                 environment);
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1\n%2%3").arg(result.exitCode).arg(result.out, result.err)));
    QVERIFY2(result.err.contains(stderrHas), qPrintable(result.err));
    // The output ends with a newline, so the last part after the split is empty. Taking it off
    // checks that the final line is complete. Empty output also splits into one empty part, which
    // leaves an empty list for the rows that expect no reading.
    QStringList lines = result.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    if (firstLine.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(result.out));
        return;
    }
    QVERIFY2(QRegularExpression(firstLine).match(lines.value(0)).hasMatch(), qPrintable(result.out));
    // A header line is one more than the readings.
    QCOMPARE(lines.size(), firstLine == readingLine || readingLine.isEmpty() ? readings : readings + 1);
    // Skips the header, if there is one, and holds each remaining line to the same pattern, not
    // just the first.
    if (!readingLine.isEmpty()) {
        for (const QString &line : lines.mid(firstLine == readingLine ? 0 : 1))
            QVERIFY2(QRegularExpression(readingLine).match(line).hasMatch(), qPrintable(line));
    }
}

// The JSON readings carry their time in the CSV's form: ISO 8601 with
// milliseconds and the UTC offset, so both mean the same moment anywhere.
void TstCli::monitorTimestampsAgree()
{
    QVERIFY(m_sim->startWithTcp());
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("BRENOX_MONITOR_MIN_INTERVAL_MS"), QStringLiteral("50"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Yekaterinburg")); // +05:00 all year
    // The fixed zone makes the offset predictable, so it can be part of the pattern. A time given
    // in UTC or without an offset would not match on any machine.
    const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\+05:00$"));

    CliResult result = run(expand({QStringLiteral("{link}"), QStringLiteral("monitor"), QStringLiteral("--count"),
                                   QStringLiteral("1"), QStringLiteral("--json")},
                                  QStringLiteral("tcp")),
                           environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QJsonArray readings =
        QJsonDocument::fromJson(result.out.toUtf8()).object().value(QStringLiteral("readings")).toArray();
    QCOMPARE(readings.size(), 1);
    const QString jsonTime = readings.at(0).toObject().value(QStringLiteral("timestamp")).toString();
    QVERIFY2(iso.match(jsonTime).hasMatch(), qPrintable(jsonTime));

    result = run(expand({QStringLiteral("{link}"), QStringLiteral("monitor"), QStringLiteral("--count"),
                         QStringLiteral("1"), QStringLiteral("--csv")},
                        QStringLiteral("tcp")),
                 environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString csvTime = result.out.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char(','), 0, 0);
    QVERIFY2(iso.match(csvTime).hasMatch(), qPrintable(result.out));
}

void TstCli::monitorEnds_data()
{
    QTest::addColumn<bool>("killSimulator"); // else Ctrl+C
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("link lost") << true << 3 << "Error: The connection to the modem was closed";
    QTest::newRow("Ctrl+C") << false << 130 << "Interrupted";
}

void TstCli::monitorEnds()
{
    QFETCH(bool, killSimulator);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);

    QVERIFY(m_sim->startWithTcp());
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("BRENOX_MONITOR_MIN_INTERVAL_MS"), QStringLiteral("50"));
    QProcess process;
    // No --count is given, so the monitor runs until something ends it. The test therefore needs
    // the process in its own hands and cannot use run().
    start(process,
          {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort()), QStringLiteral("monitor"),
           QStringLiteral("--interval"), QStringLiteral("0.2")},
          environment);
    QVERIFY(process.waitForStarted(5000));
    // Readings are coming.
    QByteArray out;
    // Each read empties the pipe, so the pieces are added up in out and the newlines are counted
    // over the whole. The macro evaluates the expression again and again until two readings are
    // in, which shows that the monitor was really working when it is stopped.
    QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count('\n') >= 2, 10000);
    if (killSimulator)
        m_sim->stop();
    else
        signalProcess(process, SIGINT);
    QVERIFY(waitForEnd(process, 10000));
    // A normal exit shows that the program handled the signal itself. Had SIGINT killed it,
    // QProcess would report a crash and the closing message would be missing.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
}

void TstCli::checkFindings_data()
{
    // A finding begins with file, line and key, which the expected strings repeat. They may stop
    // before the end of the message, since the test searches for them inside the output.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // each must appear on stdout, in this order

    using L = QStringList;
    QTest::newRow("number out of range") << QByteArray("[General]\nMODE=0\nMPSZ=1500\n") << 1
                                         << L{"f.vcfg:3: MPSZ: value 1500 is out of range 1"};
    QTest::newRow("choice not listed") << QByteArray("[General]\nMODE=7\n") << 1
                                       << L{"f.vcfg:2: MODE: choice 7 is not one the form lists"};
    QTest::newRow("unknown key") << QByteArray("[General]\nMODE=0\n\nZZZZ=5\n") << 1
                                 << L{"f.vcfg:4: ZZZZ: unknown key"};
    QTest::newRow("value no command can carry")
        << QByteArray("[General]\nAPN1=\"a;b\"\n") << 1 << L{"f.vcfg:2: APN1: the value cannot be sent to the modem"};
    // The findings come in the order of the file, also when they are of different kinds: an
    // unknown key, an unlisted choice and a number out of range.
    QTest::newRow("findings by line") << QByteArray("[General]\nZZZZ=5\nMODE=7\nMPSZ=0\n") << 1
                                      << L{"f.vcfg:2: ZZZZ", "f.vcfg:3: MODE", "f.vcfg:4: MPSZ"};
    QTest::newRow("line the reader refuses")
        << QByteArray("[General]\nMODE=0\nAPN1=a;b\n") << 1 << L{"f.vcfg:3: the value of APN1 holds \";\""};
    QTest::newRow("server address that is none")
        << QByteArray("[General]\nIPC1=modem-7.example\nIPC2=512\nDBIP=1.2.3.999\n") << 1
        << L{"f.vcfg:3: IPC2: \"512\" is not an IP address or a host name",
             "f.vcfg:4: DBIP: \"1.2.3.999\" is not an IP address or a host name"};
    // The address is the part before the colon. A lone ":" has neither address nor port and stands
    // for a server that is not set, so NTP2 gives no finding.
    QTest::newRow("NTP server that is none") << QByteArray("[General]\nNTP1=512:123\nNTP2=:\n") << 1
                                             << L{"f.vcfg:2: NTP1: \"512\" is not an IP address or a host name"};
    QTest::newRow("clean") << QByteArray("[General]\nMODE=2\nMPSZ=1024\n") << 0 << L{};
    QTest::newRow("binary file: usage error") << QByteArray("\x02\x00\x17MODE=1\n") << 2 << L{};
    QTest::newRow("no setting of the modem: usage error") << QByteArray("[General]\nbread=1\n") << 2 << L{};
}

void TstCli::checkFindings()
{
    QFETCH(QByteArray, content);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    // The child inherits the working folder, so the file can be given by its bare name and the
    // messages begin with "f.vcfg:" instead of a path that changes with each run. The setting
    // stays for the tests that follow.
    QDir::setCurrent(m_dir.path());
    writeFile(path(QStringLiteral("f.vcfg")), content);
    const CliResult result = run({QStringLiteral("check"), QStringLiteral("f.vcfg")});
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.out + result.err));
    // Each search begins where the last hit ended, so the lines have to appear in the given order
    // and one line of output cannot satisfy two expectations that follow each other.
    int from = 0;
    for (const QString &line : qAsConst(lines)) {
        const int at = result.out.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 not after %2 in\n%3").arg(line).arg(from).arg(result.out)));
        from = at + line.size();
    }
    // The number of lines must be exact, so an additional finding fails the row too. For a clean
    // file and for a usage error it means an empty stdout; their messages go to stderr.
    QCOMPARE(result.out.count(QLatin1Char('\n')), lines.size());
    if (exitCode == 2)
        QVERIFY2(result.err.contains(QLatin1String("f.vcfg is not a settings file")), qPrintable(result.err));
}

void TstCli::diffMasksSecrets()
{
    // The modem's value and the file's value both contain "Secret", so one search below finds a
    // leak of either. They differ, so the status must be 1 although both are shown as the same
    // mask.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--set"), QStringLiteral("PSW1=oldSecret")}));
    writeFile(path(QStringLiteral("secret.vcfg")), "[General]\nPSW1=newSecret\n");
    const QStringList link{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort())};
    // Text and JSON are two ways out of the program, and a mask that works in one does not prove
    // the other. The empty string stands for the text form, where no option is added.
    for (const QString &format : {QString(), QStringLiteral("--json")}) {
        QStringList args = link + QStringList{QStringLiteral("diff"), path(QStringLiteral("secret.vcfg"))};
        if (!format.isEmpty())
            args << format;
        const CliResult result = run(args);
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.out.contains(QLatin1String("PSW1")) && result.out.contains(QLatin1String("********")),
                 qPrintable(result.out));
        QVERIFY2(!result.out.contains(QLatin1String("Secret")) && !result.err.contains(QLatin1String("Secret")),
                 qPrintable(result.out + result.err));
    }
}

// A secret that is empty hides nothing: the mask would read as a password
// that is set.
void TstCli::diffShowsAnEmptySecretAsEmpty()
{
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--set"), QStringLiteral("PSW1=")}));
    writeFile(path(QStringLiteral("secret.vcfg")), "[General]\nPSW1=newSecret\n");
    const QStringList link{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort())};
    CliResult result = run(link + QStringList{QStringLiteral("diff"), path(QStringLiteral("secret.vcfg"))});
    QCOMPARE(result.exitCode, 1);
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    // Picks the line of this key, so that a mask or "(empty)" printed somewhere else does not
    // satisfy the checks.
    QString row;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("PSW1")))
            row = line;
    }
    // The file's value is the last column, so the line has to end with the mask, while the modem's
    // empty value is named as such. The count below makes sure that it is masked once and not on
    // both sides.
    QVERIFY2(row.contains(QLatin1String("(empty)")) && row.endsWith(QLatin1String("********")), qPrintable(result.out));
    QCOMPARE(row.count(QLatin1String("********")), 1);

    result = run(link
                 + QStringList{QStringLiteral("diff"), path(QStringLiteral("secret.vcfg")), QStringLiteral("--json")});
    // Both spellings are accepted because JSON may be written with or without a space after the
    // colon.
    QVERIFY2(result.out.contains(QLatin1String("\"modem\":\"\""))
                 || result.out.contains(QLatin1String("\"modem\": \"\"")),
             qPrintable(result.out));
    QVERIFY2(!result.out.contains(QLatin1String("Secret")), qPrintable(result.out));
}

// --- operations back to back ------------------------------------------------------

void TstCli::dryRunOnlyReads()
{
    QVERIFY(m_sim->startWithTcp());
    const CliResult result = run({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort()),
                                  QStringLiteral("write"), QStringLiteral("--dry-run"), QStringLiteral("--json"),
                                  path(QStringLiteral("changed.vcfg"))});
    // The file differs from the modem in two keys, yet the status is 0: a dry run that could be
    // carried out has succeeded, whereas diff uses 1 for the same difference.
    QCOMPARE(result.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QVERIFY2(object.value(QStringLiteral("ok")).toBool(), qPrintable(result.out));
    QStringList changed;
    for (const QJsonValue &d : object.value(QStringLiteral("differences")).toArray())
        changed << d.toObject().value(QStringLiteral("key")).toString();
    // In the order the window's form shows them.
    QCOMPARE(changed, (QStringList{"MODE", "APN1"}));
    // Reads only: the inventory's INFO (who the modem is) and GET.
    QCOMPARE(mnemonics(), (QStringList{"WRX", "INFO", "GET"}));
    // The file asks for MODE 2 and the modem still has its 0, so nothing was stored on the way.
    QCOMPARE(m_sim->state().value(QStringLiteral("MODE")), QStringLiteral("0"));
}

void TstCli::writeVerifyNamesKeptKey()
{
    // The modem acknowledges the write but keeps its old APN1.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--keep-old"), QStringLiteral("APN1")}));
    const CliResult result = run({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort()),
                                  QStringLiteral("write"), QStringLiteral("--verify"),
                                  path(QStringLiteral("changed.vcfg"))});
    // The exchange itself went well, so this is neither a failed link nor a refusal. The new value
    // was acknowledged and then not found, which has a status of its own.
    QCOMPARE(result.exitCode, 5);
    QVERIFY2(result.err.contains(QLatin1String("APN1")), qPrintable(result.err));
    // MODE was changed in the same write and did arrive. Naming it as well would send the user
    // after a setting that is in order.
    QVERIFY2(!result.err.contains(QLatin1String("MODE")), qPrintable(result.err));
    QVERIFY2(result.out.contains(QLatin1String("APN1")), qPrintable(result.out));
}

void TstCli::firmwareBackupComesFirst()
{
    // A value the simulator does not have by default, so finding it in the backup shows that the
    // file came from this modem before the flash.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--set"), QStringLiteral("APN1=before.flash")}));
    const QString backup = path(QStringLiteral("backup.vcfg"));
    QFile::remove(backup);
    const CliResult result = run({QStringLiteral("--serial"), m_sim->ptyPath(), QStringLiteral("firmware"),
                                  path(QStringLiteral("small.vka")), QStringLiteral("--backup"), backup,
                                  QStringLiteral("--erase-settings")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // QSettings puts keys of the [General] section at the top level, so the plain key finds the
    // value. The backup is thereby shown to be readable as an INI file as well.
    QSettings saved(backup, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("APN1")).toString(), QStringLiteral("before.flash"));
    // Two links, one after the other, with no pause for the user: the read
    // is over before the flash is erased.
    const QStringList sequence = mnemonics();
    // Each link also asks INFO once, for the inventory's record of who the
    // modem is (a cable may have moved to another modem in between): on
    // the step's own link, not on one of its own.
    QCOMPARE(sequence.mid(0, 5), (QStringList{"STOP", "WRX", "INFO", "GET", "START"}));
    // The first link used up entries 0 to 4, so the second begins at 5. VER stands before ERF: the
    // hardware is checked while the old firmware is still intact. ERS follows from
    // --erase-settings, and the blocks come after these six.
    QCOMPARE(sequence.mid(5, 6), (QStringList{"STOP", "WRX", "INFO", "VER", "ERF", "ERS"}));
    // After ENF the modem is asked VER again, on the same link.
    QCOMPARE(sequence.mid(sequence.size() - 3), (QStringList{"ENF", "VER", "START"}));
    QFile image(path(QStringLiteral("small.vka")));
    QVERIFY(image.open(QIODevice::ReadOnly));
    // Compares just as many bytes as the file has, since the simulator's image may be longer than
    // what was sent.
    QCOMPARE(m_sim->image().left(int(image.size())), image.readAll());
}

void TstCli::interruptDuringFirmwareClosesLink_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TstCli::interruptDuringFirmwareClosesLink()
{
    QFETCH(int, signal);

    // A paced line and an image big enough to take half a minute.
    const QString big = path(QStringLiteral("big.vka"));
    // The large image is made once and used by both rows, as the folder outlives them.
    if (!QFile::exists(big))
        QVERIFY(ModemSim::makeImage(big, 0x3C, 300000));
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--pace")}));
    QProcess process;
    start(process, {QStringLiteral("--serial"), m_sim->ptyPath(), QStringLiteral("firmware"), big}, m_environment);
    QVERIFY(process.waitForStarted(5000));
    // In the middle of the transfer: a few blocks are in.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->receivedCommands().filter(QRegularExpression(QStringLiteral("^BLK="))).size() >= 3,
                             15000);

    signalProcess(process, signal);
    QVERIFY(waitForEnd(process, 15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // SIGTERM ends with the same status as SIGINT: 130 stands for interrupted, whichever signal it
    // was.
    QCOMPARE(process.exitCode(), 130);
    // The modem was stopped for the cable link, and START is what sets it going again. The
    // interrupt has to let this last command out before the port closes.
    QVERIFY(m_sim->waitForCommand(QStringLiteral("START="), 2000));
    const QStringList sequence = mnemonics();
    QCOMPARE(sequence.last(), QStringLiteral("START"));
    // ENF follows the last block of a complete transfer. After an interrupt it must not be sent,
    // because the modem holds just a part of the image.
    QVERIFY(!sequence.contains(QStringLiteral("ENF")));
    QVERIFY2(sequence.count(QStringLiteral("BLK")) < 100, qPrintable(QString::number(sequence.count("BLK"))));
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(QLatin1String("Interrupted")));
}

void TstCli::cableModemIsStartedAfterAFailure_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("signalOn"); // the signal goes once the modem has this command
    QTest::addColumn<int>("signal");
    // Signal 0 means that the test sends none: the rows fail by themselves, once without an answer
    // to WRX and once with an error for it.
    QTest::newRow("silent login") << QStringList{"--silent", "WRX"} << QString() << 0;
    QTest::newRow("refused login") << QStringList{"--error", "WRX:0"} << QString() << 0;
    // Waiting for the complete STOP places the signal between STOP and the login, where the
    // program is merely pausing. That moment is easily forgotten in the clean-up, since no
    // exchange is running.
    QTest::newRow("SIGINT in the pause after STOP") << QStringList() << "STOP=1234\r" << int(SIGINT);
    QTest::newRow("SIGTERM in the pause after STOP") << QStringList() << "STOP=1234\r" << int(SIGTERM);
    // RST is received and not answered, so the program is certain to be waiting when the signal
    // arrives.
    QTest::newRow("SIGINT during the exchange") << QStringList{"--silent", "RST"} << "RST=1234\r" << int(SIGINT);
}

// Over a cable, whatever ends the run after STOP, START follows before the
// port closes.
void TstCli::cableModemIsStartedAfterAFailure()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, signalOn);
    QFETCH(int, signal);

    QVERIFY(m_sim->startWithTcp(simArgs));
    QProcess process;
    start(process, {QStringLiteral("--serial"), m_sim->ptyPath(), QStringLiteral("reset")}, m_environment);
    QVERIFY(process.waitForStarted(5000));
    if (signal != 0) {
        QVERIFY(m_sim->waitForCommand(signalOn, 10000));
        signalProcess(process, signal);
    }
    QVERIFY(waitForEnd(process, 20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // An interrupt has its fixed status. The other rows end in different ways, so all that is
    // asked of them is not to report success.
    if (signal != 0)
        QCOMPARE(process.exitCode(), 130);
    else
        QVERIFY(process.exitCode() != 0);
    QVERIFY(m_sim->waitForCommand(QStringLiteral("START="), 3000));
    const QStringList commands = m_sim->receivedCommands();
    // Looks at the complete commands with the password and terminator, so it is also clear that
    // the closing START carries the password it needs. Being last, it shows that nothing was sent
    // after it.
    QCOMPARE(commands.first(), QStringLiteral("STOP=1234\r"));
    QCOMPARE(commands.last(), QStringLiteral("START=1234\r"));
    QVERIFY(m_sim->log().contains(QStringLiteral("# started")));
}

// Ctrl+C in the middle of a write of several PUT packets: the modem has
// taken some of them, and the user must hear it, interrupted or not.
void TstCli::interruptedWriteKeepsMixedWarning_data()
{
    // Counts packets the simulator has stored. With 1 the program has not yet received a single
    // acknowledgement, and it must still warn, because the modem may have taken the packet that
    // was in flight.
    QTest::addColumn<int>("packetsStored"); // when the interrupt comes
    QTest::newRow("first packet in flight") << 1;
    QTest::newRow("second packet in flight") << 2;
}

void TstCli::interruptedWriteKeepsMixedWarning()
{
    QFETCH(int, packetsStored);

    // Five long values, one packet each; every answer comes late.
    QByteArray file("[General]\n");
    // 900 characters per value make it impossible for two to share a packet: one packet has room
    // for 1008 with this password. The file therefore needs five packets, and an interrupt at the
    // first or second leaves others unsent.
    for (const char *key : {"APN1", "APN2", "WMSI", "WMSO", "USR1"})
        file += QByteArray(key) + '=' + QByteArray(900, 'v') + '\n';
    writeFile(path(QStringLiteral("several.vcfg")), file);
    // Each answer is 1.5 seconds late. That opens a wide gap between the moment a packet is stored
    // and the moment the program hears of it, in which the signal can be placed reliably.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--latency"), QStringLiteral("1500")}));
    QProcess process;
    start(process,
          {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort()), QStringLiteral("write"),
           path(QStringLiteral("several.vcfg"))},
          m_environment);
    QVERIFY(process.waitForStarted(5000));
    // The simulator has stored the packet; its OK is still on the way.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->log().count(QLatin1String("PUT stored")) >= packetsStored, 20000);
    signalProcess(process, SIGINT);
    QVERIFY(waitForEnd(process, 15000));
    QCOMPARE(process.exitCode(), 130);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.contains(QLatin1String("Interrupted")), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("The modem may now hold a mix of old and new settings.")), qPrintable(err));
}

void TstCli::progressLineOnTerminal()
{
    // stderr on a pseudo-terminal, as in a shell; a paced line makes the
    // transfer last well past the half second before the line shows.
    PtyPeer terminal;
    QVERIFY(terminal.isValid());
    const QString image = path(QStringLiteral("medium.vka"));
    QVERIFY(ModemSim::makeImage(image, 0x3C, 24000));
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--pace")}));
    QProcess process;
    // Just stderr goes to the terminal, and stdout stays a pipe. The program has to choose its
    // form of progress by the stream it writes the progress to.
    process.setStandardErrorFile(terminal.path());
    start(process, {QStringLiteral("--serial"), m_sim->ptyPath(), QStringLiteral("firmware"), image}, m_environment);
    QVERIFY(process.waitForStarted(5000));
    QVERIFY(waitForEnd(process, 30000));
    QCOMPARE(process.exitCode(), 0);
    // Text written to the terminal can still be under way when the process is gone, so the last
    // message is waited for. After it has come, what was received is complete enough to judge.
    QTRY_VERIFY(terminal.received().contains("Update Done"));
    const QByteArray shown = terminal.received();
    // The line is redrawn in place: carriage return, erase to its end.
    QVERIFY2(shown.contains("\r\x1b[K["), shown.constData());
    QVERIFY2(QRegularExpression(QStringLiteral("\\] +\\d+%  [0-9.]+ (KiB|B)/s  Firmware Update\\.\\.\\."))
                 .match(QString::fromUtf8(shown))
                 .hasMatch(),
             shown.constData());
    // No milestone lines on a terminal.
    QVERIFY(!shown.contains("Firmware Update... 10%\n"));
}

// -o names a symbolic link: the settings go to the file it names, and the
// link stays a link.
void TstCli::readAtASymlinkWritesOnlyTheNamedTarget()
{
    QVERIFY(m_sim->startWithTcp());
    const QString target = path(QStringLiteral("real.vcfg"));
    const QString link = path(QStringLiteral("link.vcfg"));
    // Starts with MODE=2, which the modem does not have. Finding MODE=0 at the end shows that the
    // file was really replaced and is not the old one with keys added.
    writeFile(target, "[General]\nMODE=2\n");
    QFile::remove(link);
    // The link holds a relative name, while symLinkTarget() returns an absolute path. That is why
    // the comparison below is with the full path of the target.
    QVERIFY(QFile::link(QStringLiteral("real.vcfg"), link));
    // A link is not written through (it may have been planted); the file
    // it points to, named, is written and the link stays.
    CliResult result = run(
        expand({QStringLiteral("{link}"), QStringLiteral("read"), QStringLiteral("-o"), link}, QStringLiteral("tcp")));
    // The refusal has the status of a usage error, like other files that must not be written to.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QLatin1String("symbolic link")), qPrintable(result.err));
    result = run(expand({QStringLiteral("{link}"), QStringLiteral("read"), QStringLiteral("-o"), target},
                        QStringLiteral("tcp")));
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("PTSR=9000") && text.contains("MODE=0"), text.constData());
}

void TstCli::passwordChangeFromFile()
{
    QVERIFY(m_sim->startWithTcp());
    // The newline ends the line and does not belong to the password: the modem's new password is
    // compared with "s3cret" below.
    writeFile(path(QStringLiteral("new.pw")), "s3cret\n");
    const QString link = QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort());
    CliResult result = run({QStringLiteral("--tcp"), link, QStringLiteral("passwd"),
                            QStringLiteral("--new-password-file"), path(QStringLiteral("new.pw"))});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The simulator lists its password among its state under this name. Checking it there shows
    // what the modem really took, independent of what the program reports.
    QCOMPARE(m_sim->state().value(QStringLiteral("#password")), QStringLiteral("s3cret"));

    // The new password works from a file; the old one no longer logs in.
    result = run({QStringLiteral("--tcp"), link, QStringLiteral("--password-file"), path(QStringLiteral("new.pw")),
                  QStringLiteral("info")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // No file is given, so the program falls back on 1234 from the environment. The refusal proves
    // that the old password was replaced and that the new one was not merely added.
    result = run({QStringLiteral("--tcp"), link, QStringLiteral("info")});
    QCOMPARE(result.exitCode, 7);

    // A password the command cannot carry is refused before the link.
    writeFile(path(QStringLiteral("semicolon.pw")), "a;b\n");
    // The simulator has already received the commands of three runs. The list cannot be empty any
    // more, so its size before and after is compared.
    const int before = m_sim->receivedCommands().size();
    // The login password is the right one here, so the new password is the one thing that can be
    // at fault.
    result = run({QStringLiteral("--tcp"), link, QStringLiteral("--password-file"), path(QStringLiteral("new.pw")),
                  QStringLiteral("passwd"), QStringLiteral("--new-password-file"),
                  path(QStringLiteral("semicolon.pw"))});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QLatin1String(";")), qPrintable(result.err));
    QCOMPARE(m_sim->receivedCommands().size(), before);
}

void TstCli::commandOptionBeforeTheCommand_data()
{
    QTest::addColumn<QStringList>("order"); // {link} and {file} stand for the parts
    QTest::newRow("after the command") << QStringList{"{link}", "passwd", "--new-password-file", "{file}"};
    QTest::newRow("before the command") << QStringList{"--new-password-file", "{file}", "{link}", "passwd"};
    QTest::newRow("between link and command") << QStringList{"{link}", "--new-password-file", "{file}", "passwd"};
}

// A command's own option may stand before the command, as the common ones do.
void TstCli::commandOptionBeforeTheCommand()
{
    QFETCH(QStringList, order);
    QVERIFY(m_sim->startWithTcp());
    writeFile(path(QStringLiteral("new.pw")), "s3cret\n");
    QStringList args;
    // Fills in the parts here and not with expand(), because the rows have a {file} that expand()
    // does not know. Each part may give one or two arguments, but an option and its value stay
    // together in each order.
    for (const QString &part : order) {
        if (part == QLatin1String("{link}"))
            args << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort());
        else if (part == QLatin1String("{file}"))
            args << path(QStringLiteral("new.pw"));
        else
            args << part;
    }
    const CliResult result = run(args);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // The state is what counts: an option that was accepted before the command and then forgotten
    // would leave the old password in place.
    QCOMPARE(m_sim->state().value(QStringLiteral("#password")), QStringLiteral("s3cret"));

    // An option no command knows is still refused, naming it.
    const CliResult unknown = run({QStringLiteral("--no-such-option"), QStringLiteral("passwd")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY2(unknown.err.contains(QLatin1String("no-such-option")), qPrintable(unknown.err));
}

void TstCli::logFileHasTimesAndNoPassword()
{
    // A password that no answer of the modem happens to contain.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--password"), QStringLiteral("Qv7z")}));
    QProcessEnvironment environment = m_environment;
    // The environment and the simulator must change together. With just one of them changed the
    // login would fail and the log would end before INFO.
    environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("Qv7z"));
    const QString log = path(QStringLiteral("traffic.log"));
    const CliResult result = run({QStringLiteral("--serial"), m_sim->ptyPath(), QStringLiteral("--log"), log,
                                  QStringLiteral("info")},
                                 environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each direction mark stands on a line of its own behind a local date and time with
    // milliseconds. The multiline option lets ^ and $ match at each line; without it the pattern
    // would have to match the whole file.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} <OUT>:$"),
                                QRegularExpression::MultilineOption)
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    // The command stays readable and its password is replaced by stars; the dot is in the place of
    // the terminator. START is checked as well because it is sent while the link closes, on a
    // different path from the command the user asked for.
    QVERIFY(text.contains(QLatin1String("INFO=****.")));
    QVERIFY(text.contains(QLatin1String("START=****.")));
    QVERIFY(!text.contains(QLatin1String("Qv7z")));
    QVERIFY(!text.contains(QLatin1Char('\x1b')));
}

void TstCli::russianLocale()
{
    // The modem answers RST with an error after a login that went well. The text says invalid
    // password, but the status below is 4 and not 7, since it was not the login that was refused.
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--error"), QStringLiteral("RST:0")}));
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    const CliResult result = run({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort()),
                                  QStringLiteral("reset")},
                                 environment);
    QCOMPARE(result.exitCode, 4);
    // The engine's words come from the window's catalogue.
    QVERIFY2(result.err.contains(QStringLiteral("Неверный пароль")), qPrintable(result.err));
}

void TstCli::russianUsageLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage");
    // Two rows because Qt builds the line differently: in the general help a placeholder stands
    // for the command, in a command's help its name does, and it is not translated.
    QTest::newRow("program") << QStringList{"--help"}
                             << QStringLiteral("[подключение] [параметры] КОМАНДА [аргументы]");
    QTest::newRow("command") << QStringList{"read", "--help"} << QStringLiteral("[подключение] [параметры] read");
}

// The usage line in Russian: Qt's words, the program's words, and the
// connection placeholder where it belongs.
void TstCli::russianUsageLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    const CliResult result = run(args, environment);
    QCOMPARE(result.exitCode, 0);
    // Just the first line is the usage line. The option list below it may contain words that would
    // satisfy or break the checks by accident.
    const QString first = result.out.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.startsWith(QStringLiteral("Использование: ")) && first.contains(usage), qPrintable(first));
    QVERIFY2(!first.contains(QLatin1String("COMMAND")), qPrintable(first));
}

void TstCli::everyFailureEndsOneWay_data()
{
    // One row follows a failure through all its later forms: the outcome, the exit status of the
    // command line, the kind kept in the inventory and the name used in reports. A new kind of
    // failure needs a row here.
    QTest::addColumn<VFailure::Kind>("failure");
    QTest::addColumn<bool>("cancelRequested");
    QTest::addColumn<VOutcome::Kind>("outcome");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("recorded"); // the inventory's outcome
    QTest::addColumn<QString>("reported"); // a batch report's outcome, the record's outcome text

    using F = VFailure::Kind;
    using O = VOutcome::Kind;
    QTest::newRow("timed out") << F::TimedOut << false << O::LinkFailed << 3 << "link failed"
                               << "link-failed";
    QTest::newRow("closed") << F::Closed << false << O::LinkFailed << 3 << "link failed"
                            << "link-failed";
    QTest::newRow("device error") << F::Io << false << O::LinkFailed << 3 << "link failed"
                                  << "link-failed";
    QTest::newRow("no connection") << F::NoConnection << false << O::LinkFailed << 3 << "link failed"
                                   << "link-failed";
    QTest::newRow("no modem answers") << F::NotResponding << false << O::LinkFailed << 3 << "link failed"
                                      << "link-failed";
    QTest::newRow("cancelled") << F::Cancelled << false << O::Cancelled << 130 << "cancelled"
                               << "cancelled";
    // The same failure as in the first row, but the user had asked to stop. The cancel takes
    // precedence, so the status is 130 and the time-out that came with it is not blamed on the
    // link.
    QTest::newRow("time-out after a cancel") << F::TimedOut << true << O::Cancelled << 130 << "cancelled"
                                             << "cancelled";
    QTest::newRow("login refused") << F::LoginRefused << false << O::LoginRefused << 7 << "login refused"
                                   << "login-refused";
    QTest::newRow("modem error") << F::ModemError << false << O::Refused << 4 << "refused"
                                 << "refused";
    QTest::newRow("wrong answer") << F::BadAnswer << false << O::Refused << 4 << "refused"
                                  << "refused";
    QTest::newRow("busy") << F::Busy << false << O::Refused << 4 << "refused"
                          << "refused";
    QTest::newRow("file") << F::File << false << O::Refused << 4 << "refused"
                          << "refused";
    QTest::newRow("halted") << F::Halted << false << O::Refused << 4 << "refused"
                            << "refused";
    // The outcome is a refusal like the others, but the status is 2 instead of 4, because this
    // failure is found before the link opens. isRefusedBeforeOpening() carries that difference
    // from the outcome to the exit status.
    QTest::newRow("cannot be sent") << F::NotSendable << false << O::Refused << 2 << "refused"
                                    << "refused";
    // The one row where the two names part: the inventory records a mismatch as such, while the
    // report's name for it is "refused".
    QTest::newRow("read back differs") << F::Mismatch << false << O::Mismatch << 5 << "mismatch"
                                       << "refused";
}

// Each kind of failure the channel, an operation or the session records
// ends as one outcome, which the command line tells by one exit status
// and the inventory records as it is (read back from a real database).
void TstCli::everyFailureEndsOneWay()
{
    QFETCH(VFailure::Kind, failure);
    QFETCH(bool, cancelRequested);
    QFETCH(VOutcome::Kind, outcome);
    QFETCH(int, exitStatus);
    QFETCH(QString, recorded);
    QFETCH(QString, reported);

    // The same text, code and modem's words are given to each kind of failure. The checks below
    // then show which of them survive into the outcome: the text for each kind, the code for a
    // modem error, the modem's words for a refused login.
    const VFailure failed(failure, QStringLiteral("Modem says no"), 3, QStringLiteral("no"));
    const VOutcome ended = VOutcome::classify(failed, cancelRequested);
    QCOMPARE(ended.kind(), outcome);
    QCOMPARE(ended.text(), QStringLiteral("Modem says no"));
    QCOMPARE(ended.isRefusedBeforeOpening(), failure == VFailure::Kind::NotSendable);
    // Only a failed link is worth another try. A refusal or a wrong password would come out the
    // same again, and a cancel was the user's wish.
    QCOMPARE(ended.mayRetry(), outcome == VOutcome::Kind::LinkFailed);
    if (failure == VFailure::Kind::ModemError)
        QCOMPARE(ended.modemCode(), 3);
    if (outcome == VOutcome::Kind::LoginRefused)
        QCOMPARE(ended.modemText(), QStringLiteral("no"));
    QCOMPARE(int(CliSession::exitStatus(ended)), exitStatus);
    QCOMPARE(VOutcome::kindName(ended.kind()), reported);

    // A folder for each row, apart from m_dir, so that the database holds this one operation and
    // the last outcome read from it cannot be that of another row.
    QTemporaryDir folder;
    VInventoryLocation location;
    QString error;
    QVERIFY2(VInventoryLocation::parse(folder.filePath(QStringLiteral("inventory.sqlite")), &location, &error),
             qPrintable(error));
    const QString imei = QStringLiteral("356938035643809");
    {
        // The recorder lives in a block of its own and is gone before the database is opened for
        // reading. What is found afterwards was therefore written to the file and is not just held
        // in memory.
        VInventoryRecorder recorder(location);
        const VSessionRecorder::Modem modem{imei, QStringLiteral("4A"), QStringLiteral("2.13"),
                                            QStringLiteral("tcp:127.0.0.1:4001")};
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The modem is introduced before its operation, in the order of a real session. The IMEI
        // is the key by which it is found again below.
        recorder.modemReached(modem, now);
        VSessionRecorder::Operation operation;
        operation.step = VSessionRecorder::Step::Write;
        operation.started = now;
        operation.finished = now;
        operation.outcome = ended;
        operation.origin = VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine);
        recorder.operationFinished(modem, operation);
        // Has to succeed before the check for warnings, as the recorder may write later than it is
        // called; a problem with the database would otherwise be overlooked here.
        QVERIFY(recorder.flush());
        QVERIFY2(recorder.warningText().isEmpty(), qPrintable(recorder.warningText()));
    }
    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    VInventory::Modem modem;
    QVERIFY2(inventory.find(imei, &modem, &error), qPrintable(error));
    // The two fields keep the outcome in its two forms, which is why both columns are needed: for
    // a mismatch they hold different words.
    QCOMPARE(modem.lastOutcomeKind, recorded);
    QCOMPARE(modem.lastOutcome, reported);
}

// Runs the tests with a QCoreApplication, so they need no display. The class is defined in this
// .cpp and has Q_OBJECT, so the generated moc code is included below it, where the class is
// already known.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
