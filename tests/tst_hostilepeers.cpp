// What a hostile or failing peer and the system's signals can do to a run:
// the real brenox-cli against the simulator playing a modem that drips its
// answers, echoes, lies, or a local modem that will not hang up; signals
// sent to the real process; a batch run in process for a row's deadline.

#include "batch/vbatchplan.h"
#include "batch/vbatchrunner.h"
#include "batch/vbatchrunrecord.h"
#include "batch/vjoblist.h"
#include "support/batchfleet.h"
#include "support/clirun.h"
#include "support/modemsim.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

// Signals the program, never anything else: a process that has ended has
// no id, and kill(0, ...) would reach the whole process group (the test
// runner and the other tests).
bool sendSignal(const QProcess &process, int signalNumber)
{
    const qint64 pid = process.processId();
    if (pid <= 0 || process.state() != QProcess::Running)
        return false;
    return ::kill(static_cast<pid_t>(pid), signalNumber) == 0;
}

QStringList mnemonicsOf(const ModemSim &sim)
{
    QStringList out;
    for (const QString &command : sim.receivedCommands()) {
        const int end = command.indexOf(QRegularExpression(QStringLiteral("[=\\r]")));
        out << command.left(end);
    }
    return out;
}

} // namespace

class TstHostilePeers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dripEndsEachAnswer_data();
    void dripEndsEachAnswer();
    void unknownDialAnswerEndsPromptly();
    void endingSignalsCloseTheLink_data();
    void endingSignalsCloseTheLink();
    void closedStdoutAfterACableRead();
    void closedStdoutStopsABatchAndKeepsItsRows();
    void echoingLineShowsNoPassword_data();
    void echoingLineShowsNoPassword();
    void meterRefusalIsARefusedLogin();
    void firmwareFailureSaysWhatToDo_data();
    void firmwareFailureSaysWhatToDo();
    void staleAnswerAfterStopIsNoLogin();
    void dialUpHangUpIgnored();
    void noCarrierAsAValueIsData();
    void interruptedPasswdSaysWhichPassword_data();
    void interruptedPasswdSaysWhichPassword();
    void passwordLeavesTheEnvironment();
    void passwordFileModes_data();
    void passwordFileModes();
    void rowDeadlineEndsADrippingRow();
    void runDigestHoldsNoSecret();
    void benchSoakHelp();

private:
    void start(QProcess &process, const QStringList &args) const;
    Run run(const QStringList &args, int timeoutMs = 60000);
    // brenox-cli ARGS | READER, as a shell runs it; the program's own exit
    // status.
    void startPiped(QProcess &process, const QStringList &args, const QString &reader) const;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString writeSecret(const QString &name, const QByteArray &text, int mode = 0600) const;
    QStringList serial() const { return {QStringLiteral("--serial"), m_sim->ptyPath()}; }
    QStringList tcp() const { return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort())}; }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    ModemSim *m_sim = nullptr;
};

void TstHostilePeers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_environment = cliUserEnvironment(m_dir.path());
    m_environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    QVERIFY(ModemSim::makeImage(path(QStringLiteral("small.vka")), 0x3C, 3000));
}

void TstHostilePeers::init()
{
    m_sim = new ModemSim(this);
}

void TstHostilePeers::cleanup()
{
    delete m_sim;
    m_sim = nullptr;
}

QString TstHostilePeers::writeSecret(const QString &name, const QByteArray &text, int mode) const
{
    const QString file = path(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    out.write(text);
    out.close();
    ::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode));
    return file;
}

void TstHostilePeers::start(QProcess &process, const QStringList &args) const
{
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(BRENOXCLI_PATH), args);
}

void TstHostilePeers::startPiped(QProcess &process, const QStringList &args, const QString &reader) const
{
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral("/bin/bash"),
                  QStringList{QStringLiteral("-c"), QStringLiteral("\"$@\" | %1; exit ${PIPESTATUS[0]}").arg(reader),
                              QStringLiteral("bash"), QStringLiteral(BRENOXCLI_PATH)}
                      + args);
}

Run TstHostilePeers::run(const QStringList &args, int timeoutMs)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    start(process, args);
    Run result;
    if (!process.waitForStarted(5000) || !waitForEnd(process, timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        return result;
    }
    result.elapsedMs = clock.elapsed();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// A byte just before each idle time-out ran out kept a read alive for
// ever; now each answer has a deadline of its own (on a cable: twice the
// 2 s idle allowance and the line time), and START still follows STOP.
void TstHostilePeers::dripEndsEachAnswer_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("verb");
    QTest::newRow("login") << QStringList{"--drip", "WRX:1500"} << "reset";
    QTest::newRow("settings") << QStringList{"--drip", "GET:1500"} << "read";
    QTest::newRow("identity") << QStringList{"--drip", "INFO:1500"} << "info";
}

void TstHostilePeers::dripEndsEachAnswer()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, verb);
    QVERIFY(m_sim->startWithTcp(simArgs));
    const Run result = run(serial() + QStringList{QStringLiteral("--no-inventory"), verb});
    QCOMPARE(result.exitCode, 3);
    // The login's failure has the channel's own words.
    QVERIFY2(result.err.contains(verb == QLatin1String("reset") ? QLatin1String("Fail to communicate with the Modem")
                                                                : QLatin1String("did not arrive whole within")),
             qPrintable(result.err));
    QVERIFY2(result.elapsedMs < 20000, qPrintable(QString::number(result.elapsedMs)));
    QVERIFY(m_sim->waitForCommand(QStringLiteral("START="), 5000));
    QCOMPARE(mnemonicsOf(*m_sim).last(), QStringLiteral("START"));
}

// An answer to ATD that is neither CONNECT nor a known failure ends the
// dial at once, not after the dial's time-out again and again.
void TstHostilePeers::unknownDialAnswerEndsPromptly()
{
    QVERIFY(m_sim->start({QStringLiteral("--atmodem"), QStringLiteral("--at-connect"), QStringLiteral("HELLO")}));
    const Run result = run({QStringLiteral("--dial"), m_sim->ptyPath(), QStringLiteral("--number"),
                            QStringLiteral("5551234"), QStringLiteral("--no-inventory"), QStringLiteral("info")});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QLatin1String("Dial failed: unexpected answer \"HELLO\"")), qPrintable(result.err));
    QVERIFY2(result.elapsedMs < 15000, qPrintable(QString::number(result.elapsedMs)));
}

// A closed terminal (SIGHUP), SIGQUIT and SIGTERM end the run as Ctrl+C
// does: the operation is cancelled and START follows STOP.
void TstHostilePeers::endingSignalsCloseTheLink_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("silent");
    QTest::newRow("SIGHUP during read") << int(SIGHUP) << "read"
                                        << "GET";
    QTest::newRow("SIGQUIT during read") << int(SIGQUIT) << "read"
                                         << "GET";
    QTest::newRow("SIGHUP during reset") << int(SIGHUP) << "reset"
                                         << "RST";
    QTest::newRow("SIGTERM during reset") << int(SIGTERM) << "reset"
                                          << "RST";
}

void TstHostilePeers::endingSignalsCloseTheLink()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, verb);
    QFETCH(QString, silent);
    QVERIFY(m_sim->startWithTcp({QStringLiteral("--silent"), silent}));
    QProcess process;
    start(process, serial() + QStringList{QStringLiteral("--no-inventory"), verb});
    QVERIFY(process.waitForStarted(5000));
    QVERIFY(m_sim->waitForCommand(silent + QLatin1Char('='), 10000));
    QVERIFY(sendSignal(process, signalNumber));
    QVERIFY(waitForEnd(process, 15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);
    QVERIFY(m_sim->waitForCommand(QStringLiteral("START="), 5000));
    QCOMPARE(mnemonicsOf(*m_sim).last(), QStringLiteral("START"));
}

// Nobody reads stdout any more: no death by SIGPIPE, an error of its own
// (141), and the modem is started.
void TstHostilePeers::closedStdoutAfterACableRead()
{
    QVERIFY(m_sim->startWithTcp({}));
    QProcess process;
    startPiped(process, serial() + QStringList{QStringLiteral("--no-inventory"), QStringLiteral("read")},
               QStringLiteral("true"));
    QVERIFY(process.waitForStarted(5000));
    QVERIFY(waitForEnd(process, 30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 141);
    QVERIFY2(
        QString::fromLocal8Bit(process.readAllStandardError()).contains(QLatin1String("standard output is closed")),
        "no word of the closed output");
    QVERIFY(m_sim->waitForCommand(QStringLiteral("START="), 5000));
    QCOMPARE(mnemonicsOf(*m_sim).last(), QStringLiteral("START"));
}

// batch ... | head -1: the run stops as after an interrupt, and the report
// keeps every row that finished, the one whose line could not be shown too.
void TstHostilePeers::closedStdoutStopsABatchAndKeepsItsRows()
{
    BatchFleet fleet;
    // Slow enough that the reader is gone before the second row ends.
    const QStringList slow{QStringLiteral("--latency"), QStringLiteral("400")};
    QVERIFY2(fleet.start({slow, slow, slow, slow}), qPrintable(fleet.error()));
    QString list = QStringLiteral("name,connection,password\n");
    for (int i = 0; i < fleet.size(); ++i)
        list += QStringLiteral("m%1,%2,1234\n").arg(i + 1).arg(fleet.connection(i));
    const QString jobs = path(QStringLiteral("pipe-jobs.csv"));
    QVERIFY(BatchFleet::writeFile(jobs, list));
    const QString report = path(QStringLiteral("pipe-report.csv"));
    QFile::remove(report);

    QProcess process;
    startPiped(process,
               {QStringLiteral("batch"), jobs, QStringLiteral("--steps"), QStringLiteral("info"),
                QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--report"), report,
                QStringLiteral("--no-inventory")},
               QStringLiteral("head -n 1"));
    QVERIFY(process.waitForStarted(5000));
    QVERIFY(waitForEnd(process, 60000));
    const QString first = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(first.contains(QLatin1String(": done")), qPrintable(first));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 141);
    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The first row, and the one whose line found the pipe closed.
    QVERIFY2(text.count(QStringLiteral(",done,")) >= 2, qPrintable(text));
}

// A line that sends the commands back (a loopback plug, a local modem in
// command mode) shows, records and writes no password.
void TstHostilePeers::echoingLineShowsNoPassword_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("info") << QStringList{"info"};
    QTest::newRow("read") << QStringList{"read", "-o", "{dir}/echo.vcfg"};
    QTest::newRow("firmware") << QStringList{"firmware", "{dir}/small.vka"};
    QTest::newRow("info as JSON") << QStringList{"--json", "info"};
}

void TstHostilePeers::echoingLineShowsNoPassword()
{
    QFETCH(QStringList, args);
    for (QString &arg : args)
        arg.replace(QLatin1String("{dir}/"), m_dir.path() + QLatin1Char('/'));
    QVERIFY(m_sim->startWithTcp(
        {QStringLiteral("--fault"), QStringLiteral("echo"), QStringLiteral("--password"), QStringLiteral("Qz7wPk")}));
    m_environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("Qz7wPk"));
    const QString inventory = path(QStringLiteral("echo-inventory.sqlite"));
    const Run result = run(tcp() + QStringList{QStringLiteral("--inventory"), inventory} + args);
    m_environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.contains(QLatin1String("sends the commands back")), qPrintable(result.err));
    QVERIFY2(!result.out.contains(QLatin1String("Qz7wPk")), qPrintable(result.out));
    QVERIFY2(!result.err.contains(QLatin1String("Qz7wPk")), qPrintable(result.err));
    QVERIFY(!QFile::exists(path(QStringLiteral("echo.vcfg"))));
    QFile records(inventory);
    if (records.open(QIODevice::ReadOnly))
        QVERIFY(!records.readAll().contains("Qz7wPk"));
    // No command went out after the echo showed.
    QVERIFY(!mnemonicsOf(*m_sim).contains(QStringLiteral("ERF")));
}

// The meter's NAK to P1 is a refused login (7): no W1 after it, and the
// password is sent once.
void TstHostilePeers::meterRefusalIsARefusedLogin()
{
    QVERIFY(m_sim->start({QStringLiteral("--meter"), QStringLiteral("11112222")}));
    const QString meterPassword = writeSecret(QStringLiteral("meter.pw"), "87654321\n");
    const Run result = run({QStringLiteral("--opto"), m_sim->ptyPath(), QStringLiteral("--meter-password-file"),
                            meterPassword, QStringLiteral("--no-inventory"), QStringLiteral("info")});
    QCOMPARE(result.exitCode, 7);
    QVERIFY2(result.err.contains(QLatin1String("The meter refused the meter password")), qPrintable(result.err));
    int p1 = 0;
    for (const QByteArray &message : m_sim->logged(QStringLiteral("METER RX"))) {
        p1 += message.contains("P1") ? 1 : 0;
        QVERIFY2(!message.contains("W1"), message.constData());
    }
    QCOMPARE(p1, 1);
}

// After a flash that failed half-way, the program says what the modem now
// holds and what to do; a modem whose INFO and VER disagree is not erased.
void TstHostilePeers::firmwareFailureSaysWhatToDo_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("erased");
    QTest::newRow("block refused") << QStringList{"--error", "BLK:1"}
                                   << "firmware is erased and 0 of 6 blocks were written" << true;
    QTest::newRow("ERF unanswered") << QStringList{"--silent", "ERF"} << "may have erased its firmware" << true;
    QTest::newRow("INFO and VER disagree")
        << QStringList{"--info", "HARD=4A"} << "VER reports hardware version 3C, INFO (HARD) 4A" << false;
}

void TstHostilePeers::firmwareFailureSaysWhatToDo()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, words);
    QFETCH(bool, erased);
    QVERIFY(m_sim->startWithTcp(simArgs));
    const Run result = run(
        serial()
        + QStringList{QStringLiteral("--no-inventory"), QStringLiteral("firmware"), path(QStringLiteral("small.vka"))});
    QVERIFY2(result.exitCode == 3 || result.exitCode == 4, qPrintable(result.err));
    QVERIFY2(result.err.contains(words), qPrintable(result.err));
    if (erased)
        QVERIFY2(result.err.contains(QLatin1String("run the update again")), qPrintable(result.err));
    QCOMPARE(mnemonicsOf(*m_sim).contains(QStringLiteral("ERF")), erased);
}

// An OK the modem sent in the pause after STOP is no answer to WRX: a
// wrong password is a refused login (7), and nothing follows it.
void TstHostilePeers::staleAnswerAfterStopIsNoLogin()
{
    QVERIFY(
        m_sim->startWithTcp({QStringLiteral("--answer-stop"), QStringLiteral("--password"), QStringLiteral("9999")}));
    const Run result = run(serial() + QStringList{QStringLiteral("--no-inventory"), QStringLiteral("reset")});
    QCOMPARE(result.exitCode, 7);
    QVERIFY(!mnemonicsOf(*m_sim).contains(QStringLiteral("RST")));
}

// A local modem that ignores +++ and ATH0 leaves the call up: the program
// says so, within a bounded time, and does not end with 0.
void TstHostilePeers::dialUpHangUpIgnored()
{
    QVERIFY(m_sim->start({QStringLiteral("--atmodem"), QStringLiteral("--at-ignore-hangup")}));
    const Run result = run({QStringLiteral("--dial"), m_sim->ptyPath(), QStringLiteral("--number"),
                            QStringLiteral("5551234"), QStringLiteral("--no-inventory"), QStringLiteral("info")});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QLatin1String("did not confirm the hang-up")), qPrintable(result.err));
    QVERIFY2(result.out.contains(QLatin1String("IMEI")), qPrintable(result.out));
    QVERIFY2(result.elapsedMs < 20000, qPrintable(QString::number(result.elapsedMs)));
}

// Only a line that begins with NO CARRIER ends a call.
void TstHostilePeers::noCarrierAsAValueIsData()
{
    QVERIFY(m_sim->start({QStringLiteral("--atmodem"), QStringLiteral("--set"), QStringLiteral("APN1=NO CARRIER")}));
    const Run result = run({QStringLiteral("--dial"), m_sim->ptyPath(), QStringLiteral("--number"),
                            QStringLiteral("5551234"), QStringLiteral("--no-inventory"), QStringLiteral("read")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY2(result.out.contains(QLatin1String("APN1=NO CARRIER")), qPrintable(result.out));
}

// Ctrl+C after PSW went out: the program finds out which password the
// modem has, closes the link with it, and says it.
void TstHostilePeers::interruptedPasswdSaysWhichPassword_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("startPassword");
    QTest::newRow("taken, answer lost") << "--lose-answer"
                                        << "took the new password"
                                        << "n3wpass";
    QTest::newRow("not carried out") << "--silent"
                                     << "still has the old password"
                                     << "1234";
}

void TstHostilePeers::interruptedPasswdSaysWhichPassword()
{
    QFETCH(QString, fault);
    QFETCH(QString, words);
    QFETCH(QString, startPassword);
    QVERIFY(m_sim->startWithTcp({fault, QStringLiteral("PSW")}));
    const QString newPassword = writeSecret(QStringLiteral("new.pw"), "n3wpass\n");
    QProcess process;
    start(process, serial()
                       + QStringList{QStringLiteral("--no-inventory"), QStringLiteral("passwd"),
                                     QStringLiteral("--new-password-file"), newPassword});
    QVERIFY(process.waitForStarted(5000));
    QVERIFY(m_sim->waitForCommand(QStringLiteral("PSW="), 10000));
    QVERIFY(sendSignal(process, SIGINT));
    QVERIFY(waitForEnd(process, 20000));
    QCOMPARE(process.exitCode(), 130);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.contains(words), qPrintable(err));
    QVERIFY(m_sim->waitForCommand(QStringLiteral("START="), 5000));
    QCOMPARE(m_sim->receivedCommands().last(), QStringLiteral("START=%1\r").arg(startPassword));
}

// BRENOX_PASSWORD is gone from the environment once read, and the process
// leaves no core dump while it holds the password.
void TstHostilePeers::passwordLeavesTheEnvironment()
{
#ifndef Q_OS_LINUX
    QSKIP("reads /proc");
#endif
    QVERIFY(m_sim->startWithTcp(
        {QStringLiteral("--silent"), QStringLiteral("INFO"), QStringLiteral("--password"), QStringLiteral("Zr8pQ2")}));
    m_environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("Zr8pQ2"));
    QProcess process;
    start(process, tcp() + QStringList{QStringLiteral("--no-inventory"), QStringLiteral("info")});
    m_environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    QVERIFY(process.waitForStarted(5000));
    QVERIFY(m_sim->waitForCommand(QStringLiteral("INFO="), 10000));
    const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());
    QFile environ(proc + QStringLiteral("environ"));
    QVERIFY(environ.open(QIODevice::ReadOnly));
    const QByteArray environment = environ.readAll();
    QVERIFY(environment.contains("LANG=C"));
    QVERIFY(!environment.contains("Zr8pQ2"));
    QFile limits(proc + QStringLiteral("limits"));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(limits.readAll());
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Max core file size\\s+0\\s"))), qPrintable(text));
    QVERIFY(sendSignal(process, SIGTERM));
    QVERIFY(waitForEnd(process, 20000));
    QCOMPARE(process.exitCode(), 130);
}

// A password file another user can change is refused before the modem is
// reached; one others can read is used, with a warning.
void TstHostilePeers::passwordFileModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("words");
    QTest::newRow("0600") << 0600 << 0 << QString();
    QTest::newRow("0644") << 0644 << 0 << "Warning: other users can read";
    QTest::newRow("0620") << 0620 << 2 << "other users can write it";
    QTest::newRow("0666") << 0666 << 2 << "other users can write it";
}

void TstHostilePeers::passwordFileModes()
{
    QFETCH(int, mode);
    QFETCH(int, exitCode);
    QFETCH(QString, words);
    QVERIFY(m_sim->startWithTcp({}));
    const QString file = writeSecret(QStringLiteral("modem.pw"), "1234\n", mode);
    const Run result = run(tcp()
                           + QStringList{QStringLiteral("--password-file"), file, QStringLiteral("--no-inventory"),
                                         QStringLiteral("reset")});
    QCOMPARE(result.exitCode, exitCode);
    if (words.isEmpty())
        QVERIFY2(result.err.trimmed().isEmpty() || !result.err.contains(QLatin1String("other users")),
                 qPrintable(result.err));
    else
        QVERIFY2(result.err.contains(words), qPrintable(result.err));
    QCOMPARE(m_sim->receivedCommands().isEmpty(), exitCode == 2);
}

// However slowly a modem answers, a batch row ends within its limit, and
// is not tried again after it.
void TstHostilePeers::rowDeadlineEndsADrippingRow()
{
    BatchFleet fleet;
    QVERIFY2(fleet.start({{QStringLiteral("--drip"), QStringLiteral("GET:400")}}), qPrintable(fleet.error()));
    const QString jobs = path(QStringLiteral("drip-jobs.csv"));
    QVERIFY(
        BatchFleet::writeFile(jobs, QStringLiteral("name,connection,password\nm1,%1,1234\n").arg(fleet.connection(0))));
    VJobList list;
    QVERIFY(list.load(jobs, VJobList::Options()));
    VBatchPlan plan;
    plan.steps = {VBatchStep::Backup};
    plan.backupDir = m_dir.path();
    plan.rowTimeLimitMs = 3000;
    QVERIFY(plan.prepare(list).isEmpty());
    VBatchRunner runner;
    QVector<VBatchResult> results;
    connect(&runner, &VBatchRunner::rowFinished, this,
            [&results](int, const VBatchResult &result) { results.append(result); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString(), 30000));
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().status, VBatchResult::Status::Failed);
    QVERIFY2(results.first().error.startsWith(QLatin1String("The row did not finish within its time limit")),
             qPrintable(results.first().error));
    QCOMPARE(results.first().attempts, 1);
}

// The report's run digest tells runs apart without a secret in it: a new
// password counts by being there, not by its value.
void TstHostilePeers::runDigestHoldsNoSecret()
{
    VBatchJob job;
    job.name = QStringLiteral("m1");
    job.newPassword = QStringLiteral("4711");
    VBatchJob other = job;
    other.newPassword = QStringLiteral("4712");
    VBatchJob none = job;
    none.newPassword.clear();
    VBatchJob apn = job;
    apn.overrides.insert(QStringLiteral("PSW1"), QStringLiteral("gprs"));
    VBatchJob apn2 = apn;
    apn2.overrides.insert(QStringLiteral("PSW1"), QStringLiteral("wap"));
    QCOMPARE(VBatchRunRecord::jobsDigest({job}), VBatchRunRecord::jobsDigest({other}));
    QCOMPARE(VBatchRunRecord::jobsDigest({apn}), VBatchRunRecord::jobsDigest({apn2}));
    QVERIFY(VBatchRunRecord::jobsDigest({job}) != VBatchRunRecord::jobsDigest({none}));
    // The old digest, which the password could be found from.
    const QChar unit(0x1F);
    const QChar record(0x1E);
    const QString old = job.name + unit + job.connection.text() + unit + job.newPassword + record;
    QVERIFY(VBatchRunRecord::jobsDigest({job})
            != QString::fromLatin1(QCryptographicHash::hash(old.toUtf8(), QCryptographicHash::Sha256).toHex()));
}

// --help prints the usage and starts nothing.
void TstHostilePeers::benchSoakHelp()
{
    const QString program = QStringLiteral(BENCH_SOAK_PATH);
    if (!QFileInfo(program).isExecutable())
        QSKIP("bench_soak is not built (the benchmarks are built by the whole build only)");
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput()).contains(QLatin1String("Usage")));
}

QTEST_GUILESS_MAIN(TstHostilePeers)
#include "tst_hostilepeers.moc"
