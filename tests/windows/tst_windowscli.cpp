// brenox-cli.exe of the Windows build, run under Wine as a user runs it, on
// this machine's simulator over TCP: read, write with verify, diff, a batch
// over a fleet, recording into SQLite (the default file under
// %LOCALAPPDATA%, a file named in the registry's preferences) and into a
// PostgreSQL server of the test's own, Russian output on a UTF-8 console.
// BRENOX_WINDOWS_APP names the portable folder (scripts/windows makes it);
// WINEPREFIX the Wine prefix the runs share (scripts/windows-test makes it).

#include "support/modemsim.h"
#include "support/pgserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The IMEI the inventory tests look for after a run. They start their simulators without naming an
// IMEI, so this has to equal the one a simulator reports by default.
const QString Imei = QStringLiteral("356938035643809");

// What a finished program left behind. A status of -1 stands for a run that did not start, did not
// end in time or crashed; the tests compare with statuses of 0 and up, so it fails their checks.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Called by its full path, not looked up in PATH. initTestCase() checks that it exists, so an
// installation with Wine elsewhere fails there and not in each test.
QString wine()
{
    return QStringLiteral("/usr/lib/wine/wine64");
}

// Empty when the variable is not set; initTestCase() then skips the whole test, so the other
// functions can append to it without checking.
QString app()
{
    return qEnvironmentVariable("BRENOX_WINDOWS_APP");
}

// A path of this machine as the Windows program names it: Wine's drive Z:
// is the root folder.
// The console helper of the Windows build (tests/windows/consoledriver.c).
QString consoleDriver()
{
    // cleanPath() resolves the ".." as text: with the portable folder /w/portable this gives
    // /w/build/bin/consoledriver.exe. The helper may be absent, so the tests that use it check for
    // it and skip.
    return QDir::cleanPath(app() + QStringLiteral("/../build/bin/consoledriver.exe"));
}

// Takes an absolute path: /tmp/t/read.vcfg becomes Z:/tmp/t/read.vcfg. On Linux
// toNativeSeparators() changes nothing, and Windows file functions accept the forward slashes. A
// relative path would come out as "Z:name", which Windows takes relative to the current folder of
// that drive.
QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(path);
}

// A file that cannot be opened gives a null string and no failure here; the callers notice it
// because their checks on the content or the number of lines then fail.
QString readText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    // In a helper QVERIFY records the failure and returns from the helper only, so the calling
    // test goes on to its next line. The file is closed, and so flushed, when `file` goes out of
    // scope, before any program is started to read it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Starts from the environment of the test and pins what would otherwise make a result depend on
// who runs it: Wine's own messages on standard error, the password, the inventory and the
// language. Tests that need something else change the returned copy.
QProcessEnvironment cliEnvironment(const QString &inventory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    // Removed first, so that an inventory set in the developer's shell is never written to. With
    // an empty argument the variable stays unset and the program chooses the place itself.
    environment.remove(QStringLiteral("BRENOX_INVENTORY"));
    if (!inventory.isEmpty())
        environment.insert(QStringLiteral("BRENOX_INVENTORY"), inventory);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // Both variables take precedence over LANG in the usual locale lookup. Left in place they
    // could override the C locale set here, and the Russian one that russianOnTheConsole() puts
    // into LANG alone.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    return environment;
}

// Runs a Windows program to its end and collects its output. `program` is a path or, as with
// "reg", a name that Wine looks up. The call blocks, so a test that has to act while the program
// runs needs a QProcess of its own.
Run runWine(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(wine(), QStringList{program} + arguments);
    Run run;
    // A run takes about a second (a batch a few); under load far more. One
    // that does not end (as a program once did that hung while unloading
    // its libraries) is ended after two minutes, and the whole test after
    // ten (CTest).
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        // Reached after a failed start as well as after the time limit. The second wait lets the
        // killed process be reaped before QProcess is destroyed; the status keeps its -1.
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not end in time");
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // A Windows program ends its lines with CR LF.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromUtf8(process.readAllStandardError()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return run;
}

// `inventory` goes into BRENOX_INVENTORY as it is: a path already passed through windowsPath(), or
// a database URL. Without it the run may record into the default inventory of the shared prefix,
// which is why tests not about recording pass --no-inventory.
Run cli(const QStringList &arguments, const QString &inventory = QString())
{
    return runWine(app() + QStringLiteral("/brenox-cli.exe"), arguments, cliEnvironment(inventory));
}

// The two outputs are put in by one arg() call, which replaces both places in a single pass.
// Chained calls would take a "%3" inside the standard output for a placeholder.
QString failure(const Run &run)
{
    return QStringLiteral("status %1\nstdout:\n%2\nstderr:\n%3").arg(run.status).arg(run.out, run.err);
}

} // namespace

// Qt Test runs the slots in the order declared here. Tests that need a modem start a simulator of
// their own; what the tests share is m_folder and the Wine prefix, so files and registry values
// left in the prefix can reach a later test.
class TstWindowsCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void version();
    void comPortsByName();
    void readWriteVerifyDiff();
    void russianOnTheConsole();
    void ctrlCEndsAWaitingCommand();
    void passwordTypedWithoutEcho();
    void batchOverTcpFleet();
    void recordsIntoSqlite();
    void defaultInventoryUnderLocalAppData();
    void inventoryNamedInTheRegistry();
    void recordsIntoPostgresql();

private:
    // Valid only after start(): the simulators are given port 0, so the number to connect to has
    // to be asked from them.
    QString tcpOf(const ModemSim &sim) const { return QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort()); }
    // One folder for all the tests, deleted with its contents when the test object goes. The file
    // names must therefore differ from test to test.
    QTemporaryDir m_folder;
};

// Qt Test calls this before the other slots, and a skip or failure here keeps them from running.
// An unset variable is a skip; a variable that names a folder without the program is a failure.
void TstWindowsCli::initTestCase()
{
    QVERIFY(m_folder.isValid());
    if (app().isEmpty())
        QSKIP("BRENOX_WINDOWS_APP names no Windows build (scripts/windows-test runs this test)");
    QVERIFY2(QFile::exists(app() + QStringLiteral("/brenox-cli.exe")), qPrintable(app()));
    QVERIFY2(QFile::exists(wine()), "Wine is not installed (wine64)");
}

void TstWindowsCli::version()
{
    const Run run = cli({QStringLiteral("--version")});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    // Compared as a whole, so this text has to change together with the program's version.
    QCOMPARE(run.out.trimmed(), QStringLiteral("brenox-cli 1.0.4"));
    const Run help = cli({QStringLiteral("read"), QStringLiteral("--help")});
    QVERIFY2(help.status == 0 && help.out.contains(QStringLiteral("--output")), qPrintable(failure(help)));
}

// The serial ports as Windows names them, the name --serial takes.
void TstWindowsCli::comPortsByName()
{
    const Run run = cli({QStringLiteral("ports")});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        QSKIP("this Wine prefix lists no serial ports");
    // "COM3" and "COM12 Some port" match; "COM" without a number and "COM3x" do not.
    for (const QString &line : lines)
        QVERIFY2(QRegularExpression(QStringLiteral("^COM[0-9]+( |$)")).match(line).hasMatch(), qPrintable(line));
}

// The steps build on each other: the file read first is the base of the edited one, and the
// simulator keeps what was written. So the same diff of changed.vcfg gives 1 before the write and
// 0 after it.
void TstWindowsCli::readWriteVerifyDiff()
{
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--set"),
                        QStringLiteral("APN1=internet.example")},
                       false),
             qPrintable(sim.errorString()));
    const QString read = m_folder.filePath(QStringLiteral("read.vcfg"));
    Run run = cli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("read"),
                   QStringLiteral("-o"), windowsPath(read)});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    // The program wrote to the Z: name of this very file, so the test reads it back under its
    // Linux path.
    const QString text = readText(read);
    QVERIFY2(text.startsWith(QStringLiteral("[General]")) && text.contains(QStringLiteral("APN1=internet.example")),
             qPrintable(text));

    // The same settings: no difference.
    run = cli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("diff"),
               windowsPath(read)});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));

    // Another access point, written and read back.
    const QString changed = m_folder.filePath(QStringLiteral("changed.vcfg"));
    QString edited = text;
    // replace() does nothing when the text is not found. The check above that
    // APN1=internet.example is in the file ensures that the edited copy really differs.
    edited.replace(QStringLiteral("APN1=internet.example"), QStringLiteral("APN1=fleet.example"));
    writeText(changed, edited);
    run = cli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("diff"),
               windowsPath(changed)});
    // Status 1 is the answer "there are differences", and the output has to name the setting that
    // differs, so an error that happened to end with 1 does not pass.
    QVERIFY2(run.status == 1 && run.out.contains(QStringLiteral("APN1")), qPrintable(failure(run)));
    run = cli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("write"),
               QStringLiteral("--verify"), windowsPath(changed)});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    // Asked from the simulator itself, so that the result does not rest on the program's own
    // --verify.
    QCOMPARE(sim.state().value(QStringLiteral("APN1")), QStringLiteral("fleet.example"));
    run = cli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("diff"),
               windowsPath(changed)});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
}

// The console's code page is UTF-8: Russian texts arrive whole, not as the
// ANSI code page's question marks.
void TstWindowsCli::russianOnTheConsole()
{
    QProcessEnvironment environment = cliEnvironment(QString());
    // Replaces the C locale from cliEnvironment(). Run without arguments, the program has to end
    // with status 2 and its message on standard error; runWine() decodes that as UTF-8, so text in
    // another code page would not match.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    const Run run = runWine(app() + QStringLiteral("/brenox-cli.exe"), {}, environment);
    QVERIFY2(run.status == 2, qPrintable(failure(run)));
    QVERIFY2(run.err.contains(QStringLiteral("Не указана команда.")), qPrintable(failure(run)));
}

// Ctrl+C on the console (consoledriver.exe of the Windows build presses it)
// reaches brenox-cli.exe through the console's control handler while it
// waits for an answer that never comes: it ends with status 130 (an
// unanswered command would give another), having closed the link (over a cable that is where START follows STOP:
// the same code, tried with signals on Linux).
void TstWindowsCli::ctrlCEndsAWaitingCommand()
{
    const QString helper = consoleDriver();
    if (!QFile::exists(helper))
        QSKIP(qPrintable(QStringLiteral("no %1 (scripts/windows --tests builds it)").arg(helper)));
    ModemSim sim;
    // The simulator is told to leave INFO unanswered, which keeps the command waiting long enough
    // to be interrupted.
    QVERIFY2(
        sim.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--silent"), QStringLiteral("INFO")},
                  false),
        qPrintable(sim.errorString()));
    // runWine() would block until the end, but here standard input has to be written while the
    // program is running.
    QProcess process;
    process.setProcessEnvironment(cliEnvironment(QString()));
    process.start(wine(),
                  {helper, QStringLiteral("ctrlc"), windowsPath(app() + QStringLiteral("/brenox-cli.exe")),
                   QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("info")});
    QVERIFY(process.waitForStarted());
    // The moment is taken from the simulator, not from a delay: once INFO= has arrived, the
    // program is up and connected. Ctrl+C sent earlier could hit it while it was still starting
    // and test something else.
    QVERIFY(sim.waitForCommand(QStringLiteral("INFO="), 60000));
    process.write("\n");
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The exit code is that of the helper's process under Wine, so the helper has to pass on the
    // status of the program it ran for 130 to appear here.
    QVERIFY2(process.exitCode() == 130, qPrintable(QStringLiteral("%1\n%2").arg(process.exitCode()).arg(err)));
    QVERIFY2(err.contains(QStringLiteral("Interrupted")), qPrintable(err));
}

// Without BRENOX_PASSWORD or a file, on a console, the password is asked
// for and typed with the console's echo off: the modem gets it, the screen
// never shows it.
void TstWindowsCli::passwordTypedWithoutEcho()
{
    const QString helper = consoleDriver();
    if (!QFile::exists(helper))
        QSKIP(qPrintable(QStringLiteral("no %1 (scripts/windows --tests builds it)").arg(helper)));
    ModemSim sim;
    // The password differs from the 1234 of cliEnvironment(), so only the typed one can be what
    // the checks below find.
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--password"),
                        QStringLiteral("Wq7x5150")},
                       false),
             qPrintable(sim.errorString()));
    QProcessEnvironment environment = cliEnvironment(QString());
    // Left set, the variable would supply a password and there would be no prompt to test.
    environment.remove(QStringLiteral("BRENOX_PASSWORD"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(wine(), {helper, QStringLiteral("type"), QStringLiteral("Wq7x5150"),
                           windowsPath(app() + QStringLiteral("/brenox-cli.exe")), QStringLiteral("--no-inventory"),
                           QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("info")});
    QVERIFY(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(QStringLiteral("%1\n%2\n%3").arg(process.exitCode()).arg(out, err)));
    QVERIFY2(err.contains(QStringLiteral("Modem password: ")), qPrintable(err));
    // The closing carriage return makes this a check of the entire command: a password cut short
    // or with a character too many would not be found.
    QVERIFY2(sim.receivedCommands().contains(QStringLiteral("INFO=Wq7x5150\r")), qPrintable(sim.log()));
    // The console's screen was read back, and holds no password.
    QVERIFY2(out.contains(QStringLiteral("SCREEN:")), qPrintable(out));
    // Means something only together with the SCREEN: check before it, since an empty output would
    // hold no password either.
    QVERIFY2(!out.contains(QStringLiteral("Wq7x5150")), qPrintable(out));
}

void TstWindowsCli::batchOverTcpFleet()
{
    constexpr int Modems = 3;
    const QString jobs = m_folder.filePath(QStringLiteral("fleet.csv"));
    ModemSim fleet;
    // The simulator writes the CSV file that the batch then takes as its list of modems, so the
    // fleet has to be started before the batch runs.
    QVERIFY2(fleet.start({QStringLiteral("--fleet"), QString::number(Modems), QStringLiteral("--fleet-csv"), jobs}),
             qPrintable(fleet.errorString()));
    const QString report = m_folder.filePath(QStringLiteral("fleet-report.csv"));
    const Run run = cli({QStringLiteral("--no-inventory"), QStringLiteral("batch"), windowsPath(jobs),
                         QStringLiteral("--steps"), QStringLiteral("info,backup"), QStringLiteral("--backup-dir"),
                         windowsPath(m_folder.filePath(QStringLiteral("fleet-backups"))), QStringLiteral("--jobs"),
                         QStringLiteral("2"), QStringLiteral("--report"), windowsPath(report)});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    const QStringList lines = readText(report).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line more than there are modems, so 4 for a fleet of 3. The newline at the end of the
    // file adds none, as empty parts are skipped.
    QCOMPARE(lines.size(), Modems + 1);
    const QStringList backups =
        QDir(m_folder.filePath(QStringLiteral("fleet-backups"))).entryList({QStringLiteral("*.vcfg")}, QDir::Files);
    QCOMPARE(backups.size(), Modems);
}

void TstWindowsCli::recordsIntoSqlite()
{
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString inventory = m_folder.filePath(QStringLiteral("recorded.sqlite"));
    Run run = cli({QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("read"), QStringLiteral("-o"),
                   windowsPath(m_folder.filePath(QStringLiteral("recorded.vcfg")))},
                  windowsPath(inventory));
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    // A second process asks for the history, so what it prints has to come from the file and not
    // from the memory of the run that recorded it. The two spaces in "read  done" are part of the
    // match and follow the layout of the columns.
    run = cli({QStringLiteral("inventory"), QStringLiteral("history"), Imei}, windowsPath(inventory));
    QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("read  done")), qPrintable(failure(run)));

    // The file is the same database on both systems.
    {
        // The connection has a name of its own and lives in a block: the database and query
        // objects must be gone before removeDatabase(), or Qt warns that the connection is still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("windows-sqlite"));
        db.setDatabaseName(inventory);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM operations")), qPrintable(query.lastError().text()));
        // A query stands before its first row after exec(); value() needs this step.
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() >= 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("windows-sqlite"));
}

// Without --inventory or BRENOX_INVENTORY the file is the window's, under
// the user's %LOCALAPPDATA%.
void TstWindowsCli::defaultInventoryUnderLocalAppData()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        QSKIP("WINEPREFIX is not set: the default inventory's place in the prefix is unknown");
    QStringList found;
    // Looks through every user folder of the prefix, because the name of the Wine user is not
    // known here. It is called twice, to clear old files before the run and to count the new ones
    // after it.
    const auto defaults = [&prefix]() {
        QStringList files;
        QDirIterator users(prefix + QStringLiteral("/drive_c/users"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (users.hasNext()) {
            const QString file = users.next() + QStringLiteral("/AppData/Local/Velkora/Ostrelund/inventory.sqlite");
            if (QFile::exists(file))
                files << file;
        }
        return files;
    };
    // The prefix outlives a run, and a file left from an earlier one would satisfy the count at
    // the end. This deletes the default inventory of any user in the prefix, so WINEPREFIX must
    // not name a prefix whose data matters.
    for (const QString &file : defaults())
        QVERIFY(QFile::remove(file));

    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const Run run = cli({QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("info")});
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    QCOMPARE(defaults().size(), 1);
}

// The preferences are the registry's: HKCU\Software\Velkora\Ostrelund.
void TstWindowsCli::inventoryNamedInTheRegistry()
{
    const QString inventory = m_folder.filePath(QStringLiteral("preferred.sqlite"));
    const QString key = QStringLiteral("HKCU\\Software\\Velkora\\Ostrelund\\Inventory");
    // The value is written by a separate process and read by a later one, which works because both
    // use the same Wine prefix. With /f, reg replaces an existing value without asking.
    Run reg = runWine(QStringLiteral("reg"),
                      {QStringLiteral("add"), key, QStringLiteral("/v"), QStringLiteral("Url"), QStringLiteral("/d"),
                       windowsPath(inventory), QStringLiteral("/f")},
                      cliEnvironment(QString()));
    QVERIFY2(reg.status == 0, qPrintable(failure(reg)));

    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const Run run = cli({QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("info")});
    // Deleted before the result of the run is checked: a failing QVERIFY returns at once and would
    // leave the key in the shared prefix, sending later runs to this test's file.
    reg = runWine(QStringLiteral("reg"), {QStringLiteral("delete"), key, QStringLiteral("/f")},
                  cliEnvironment(QString()));
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    // No other test uses this file name, so the file's existence shows that the run followed the
    // registry.
    QVERIFY2(QFile::exists(inventory), qPrintable(failure(run)));
    QVERIFY2(reg.status == 0, qPrintable(failure(reg)));
}

void TstWindowsCli::recordsIntoPostgresql()
{
    PgServer server;
    // The port has to be set before start(). The program under Wine reaches the server over TCP,
    // by the URL taken below.
    server.setTcpPort(PgServer::freeTcpPort());
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("windows"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    const QString url = server.tcpUrl(QStringLiteral("windows"));

    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    // The URL is passed without windowsPath(), as it is no file path.
    Run run = cli({QStringLiteral("--tcp"), tcpOf(sim), QStringLiteral("info")}, url);
    QVERIFY2(run.status == 0, qPrintable(failure(run)));
    // Checked apart from the status, so that a run that ends with 0 but reports that it could not
    // record does not pass.
    QVERIFY2(!run.err.contains(QStringLiteral("Not recorded")), qPrintable(failure(run)));
    run = cli({QStringLiteral("inventory"), QStringLiteral("list")}, url);
    QVERIFY2(run.status == 0 && run.out.contains(Imei), qPrintable(failure(run)));

    {
        // A connection from this machine's own Qt, which needs its QPSQL driver; it confirms the
        // rows without relying on the program's list. The block ends it before removeDatabase(),
        // as in the SQLite test.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("windows-pg"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server.tcpPort());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("windows"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM operations")), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() >= 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("windows-pg"));
}

// Creates a QCoreApplication, enough for QProcess and the SQL drivers, so the test itself needs no
// display.
QTEST_GUILESS_MAIN(TstWindowsCli)
#include "tst_windowscli.moc"
