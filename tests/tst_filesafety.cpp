// What the programs do with the files they write, through the real
// brenox-cli: private modes whatever the umask, a full disk, outputs that
// are inputs, links and files of another user, planted lock files, a job
// list's password files and a modem that sends no settings.

#include "support/modemsim.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The outcome of one program run. A status of -1 means there is no usable exit code: the program
// did not start, ran past the time limit or crashed.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The real program, with events processed while it runs (the simulator's
// log pipe and the test's own modem must keep going).
Run brenoxCli(const QStringList &args, const QString &folder, int timeoutMs = 60000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Supplies the login password for runs that name none on the command line.
    environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // LC_ALL overrides LANG, so leaving it set could translate the messages that the tests
    // compare, such as "No space left on device".
    environment.remove(QStringLiteral("LC_ALL"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(BRENOXCLI_PATH), args);
    Run run;
    if (!process.waitForStarted())
        return run;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(10);
    }
    // Still running means the time limit passed. The program is killed and waited for, and the
    // default Run goes back with status -1 and no output.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is reported as -1 and cannot
    // pass for a real status.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Replaces the file if it is there. An empty permissions value leaves the mode to the umask, while
// Private sets 0600 whatever the umask is. A short write gives false.
bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty one, and lets
// a check search a report that was not written without a special case.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Uses lstat, so a symbolic link is measured itself and not its target. The mask 07777 keeps the
// permission bits with setuid, setgid and sticky and drops the file type; -1 means the path could
// not be examined.
int modeOf(const QString &path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

const QFile::Permissions Private = QFile::ReadOwner | QFile::WriteOwner;

// The second user of the machine, for the cases where another user plants
// something: there when the tests run as root and runuser can become nobody.
QString otherUserMissing()
{
    if (::geteuid() != 0)
        return QStringLiteral("not run as root: no second user to plant files with runuser");
    if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        return QStringLiteral("runuser is not installed");
    return QString();
}

// True only when the command ran to its end and gave 0. A runuser that does not start, a crash or
// more than 20 seconds all give false, and plantFiles() then stops the test before the program
// runs.
bool asOtherUser(const QString &command)
{
    QProcess process;
    process.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"),
                                              QStringLiteral("sh"), QStringLiteral("-c"), command});
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A modem that answers every command with a bare OK: a login taken, a GET
// with no settings at all.
class BareOkModem : public QObject
{
public:
    BareOkModem()
    {
        // No port is given, so the system picks a free one; connection() and port() read it back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // TCP keeps no command boundaries: one read may bring half a command or
                    // several. Bytes are collected until a carriage return completes a line, and
                    // the rest waits for the next read.
                    m_pending += socket->readAll();
                    int end;
                    while ((end = m_pending.indexOf('\r')) >= 0) {
                        // Trimming drops the line feed left at the front when a client ends its
                        // lines with "\r\n".
                        const QByteArray line = m_pending.left(end).trimmed();
                        m_pending.remove(0, end + 1);
                        if (line.isEmpty())
                            continue;
                        // Keeps what stands before the equals sign, so "GET=1234" is recorded as
                        // GET and a line with no equals sign is recorded whole. Checks can then
                        // compare commands by equality, whatever the password.
                        commands << QString::fromLatin1(
                            line.left(line.indexOf('=') < 0 ? line.size() : line.indexOf('=')));
                        socket->write("OK\r\n");
                    }
                });
            }
        });
    }
    QString connection() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    QStringList commands; // mnemonics, in order

private:
    QTcpServer m_server;
    QByteArray m_pending;
};

} // namespace

class TstFileSafety : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase() once, and init() and cleanup() around each data row, so a row
    // gets a fresh simulator and fresh folders and cannot see files left by the row before it.
    void initTestCase();
    void init();
    void cleanup();

    void newFilesArePrivateWhateverTheUmask_data();
    void newFilesArePrivateWhateverTheUmask();
    void fullDiskKeepsTheOldFileAndFails_data();
    void fullDiskKeepsTheOldFileAndFails();
    void fullDiskLogSaysItIsIncomplete();
    void outputThatIsAnInputIsRefused_data();
    void outputThatIsAnInputIsRefused();
    void linksAndOtherUsersFilesAreRefused_data();
    void linksAndOtherUsersFilesAreRefused();
    void untrustedInventoryFileGetsNothing_data();
    void untrustedInventoryFileGetsNothing();
    void namedLinkTargetIsWritten();
    void ownersPrivateGroupMayWrite();
    void plantedLockFilesCannotHoldABackup();
    void jobListPasswordFiles_data();
    void jobListPasswordFiles();
    void modemWithoutSettingsGivesNoBackup_data();
    void modemWithoutSettingsGivesNoBackup();
    void inventoryExportReplacesTheFileWhole();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList expand(QStringList args) const;
    QString plantFiles(const QString &plant) const;
    QString jobList(const QString &connection, const QString &passwordColumn = QStringLiteral("1234"));

    QScopedPointer<ModemSim> m_sim;
    // The test's own folder. It holds the job list, template, firmware image and most outputs, and
    // is the working directory of the program.
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<QTemporaryDir> m_shared;
    // Mount point of the small file system; empty when nothing is mounted. cleanup() goes by this,
    // so it must be cleared whenever a mount fails.
    QString m_mount;
    mode_t m_umask = 022;
};

void TstFileSafety::initTestCase()
{
    // A process can read its umask only by setting one, so a value is set, the old one is kept and
    // put back at once.
    m_umask = ::umask(022);
    ::umask(m_umask);
}

void TstFileSafety::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // A folder every user may write, as /tmp: the sticky bit keeps each
    // one's entries his own.
    m_shared.reset(new QTemporaryDir);
    QVERIFY(m_shared->isValid());
    // QTemporaryDir makes a folder for its owner alone. Mode 01777 is set with chmod, which the
    // umask does not reduce, so the other user can create entries here.
    QVERIFY(::chmod(QFile::encodeName(m_shared->path()).constData(), 01777) == 0);
    m_sim.reset(new ModemSim);
    // Listens on TCP, so a test reaches it by address. expand() and the job lists take the port
    // from tcpPort(), which is known only after the start.
    QVERIFY2(m_sim->start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(m_sim->errorString()));
    QVERIFY(writeFile(path("t.vcfg"), "[General]\nAPN1=site.apn\n"));
    QVERIFY(ModemSim::makeImage(path("fw.vka"), 0x3C, 2048));
}

void TstFileSafety::cleanup()
{
    ::umask(m_umask);
    // The order matters: the simulator ends before the folders go, and the small file system is
    // detached before m_dir, which contains its mount point, is removed. QtTest also calls this
    // after a failed or skipped test, so a mount does not outlive its row.
    m_sim.reset();
    if (!m_mount.isEmpty()) {
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
        m_mount.clear();
    }
    m_shared.reset();
    m_dir.reset();
}

// Runs each shell step of plant ("; " between them), the {other} ones as
// the other user; gives the first step that failed, empty when all ran.
QString TstFileSafety::plantFiles(const QString &plant) const
{
    for (const QString &step : plant.split(QStringLiteral("; "))) {
        // expand() does not know {other}, so the marker is still at the front afterwards and can
        // be tested.
        const QString command = expand({step}).first();
        const bool ran = command.startsWith(QLatin1String("{other}"))
                             ? asOtherUser(command.mid(7))
                             : QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
        if (!ran)
            return command;
    }
    return QString();
}

// Works on a copy, so the rows' lists stay as they are. {mnt} becomes m_mount as it is at the time
// of the call, so a test that mounts must do so first. Names it does not know, such as {modem},
// are left for the caller.
QStringList TstFileSafety::expand(QStringList args) const
{
    for (QString &arg : args) {
        arg.replace(QStringLiteral("{dir}"), m_dir->path());
        arg.replace(QStringLiteral("{shared}"), m_shared->path());
        arg.replace(QStringLiteral("{mnt}"), m_mount);
        arg.replace(QStringLiteral("{tcp}"), QStringLiteral("127.0.0.1:%1").arg(m_sim->tcpPort()));
        arg.replace(QStringLiteral("{jobs}"), m_dir->filePath(QStringLiteral("jobs.csv")));
    }
    return args;
}

QString TstFileSafety::jobList(const QString &connection, const QString &passwordColumn)
{
    const QString header = passwordColumn == QLatin1String("1234") ? QStringLiteral("password")
                                                                   : QStringLiteral("password-file");
    const QString file = path(QStringLiteral("jobs.csv"));
    if (!writeFile(file,
                   QStringLiteral("name,connection,%1\nm1,%2,%3\n").arg(header, connection, passwordColumn).toUtf8()))
        return QString();
    return file;
}

// Every file the command line creates is 0600 and every folder 0700, with
// the loosest umask there is.
void TstFileSafety::newFilesArePrivateWhateverTheUmask_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("files"); // made 0600
    QTest::addColumn<QStringList>("folders"); // made 0700
    using L = QStringList;
    // Files and folders are named relative to the test folder, unlike the arguments, which need
    // {dir}.
    QTest::newRow("read -o") << L{"--tcp", "{tcp}", "--no-inventory", "read", "-o", "{dir}/site.vcfg"} << L{"site.vcfg"}
                             << L{};
    QTest::newRow("read --log") << L{"--tcp", "{tcp}", "--no-inventory", "--log", "{dir}/traffic.log", "read"}
                                << L{"traffic.log"} << L{};
    QTest::newRow("firmware --backup") << L{"--tcp",        "{tcp}",    "--no-inventory",   "firmware",
                                            "{dir}/fw.vka", "--backup", "{dir}/before.vcfg"}
                                       << L{"before.vcfg"} << L{};
    // The backup's name carries a time stamp, so it is matched with a wildcard. The folder "new"
    // is listed as well, because a parent created on the way to the backup folder must be private
    // too.
    QTest::newRow("batch backups, logs, report")
        << L{"batch",      "{jobs}",       "--no-inventory",    "--steps",
             "backup",     "--backup-dir", "{dir}/new/backups", "--log-dir",
             "{dir}/logs", "--report",     "{dir}/report.csv"}
        << L{"report.csv", "logs/m1.log", "new/backups/m1-*.vcfg"} << L{"new", "new/backups", "logs"};
    QTest::newRow("batch JSON report") << L{"batch", "{jobs}",   "--no-inventory",   "--steps",
                                            "info",  "--report", "{dir}/report.json"}
                                       << L{"report.json"} << L{};
    // The "tcp:{tcp}" argument is a placeholder here: the test replaces it with the IMEI of a
    // modem it has first recorded.
    QTest::newRow("inventory export") << L{"inventory", "--inventory",      "{dir}/inventory.sqlite",
                                           "export",    "tcp:{tcp}",        "--with-secrets",
                                           "-o",        "{dir}/export.vcfg"}
                                      << L{"export.vcfg", "inventory.sqlite"} << L{};
}

void TstFileSafety::newFilesArePrivateWhateverTheUmask()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    // The job list is written before the umask drops to 0, so it keeps an ordinary mode and is not
    // itself writable by others.
    QVERIFY(!jobList(QStringLiteral("tcp:127.0.0.1:%1").arg(m_sim->tcpPort())).isEmpty());
    ::umask(0);
    if (args.contains(QStringLiteral("export"))) {
        // A snapshot to export: a read recorded into the inventory.
        const Run read = brenoxCli(expand({"--tcp", "{tcp}", "--inventory", "{dir}/inventory.sqlite", "read"}),
                                   m_dir->path());
        QVERIFY2(read.status == 0, qPrintable(read.err));
        const Run list = brenoxCli(expand({"inventory", "--inventory", "{dir}/inventory.sqlite", "list"}),
                                   m_dir->path());
        // The first word of the listing is the modem's IMEI, which the export takes as its key. An
        // empty one means the read recorded nothing, and the export would then have nothing to
        // find.
        const QString imei = list.out.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(!imei.isEmpty(), qPrintable(list.out + list.err));
        // Must happen before expand() below, which would turn the placeholder into an address and
        // leave nothing to search for.
        args.replace(args.indexOf(QStringLiteral("tcp:{tcp}")), imei);
    }
    const Run run = brenoxCli(expand(args), m_dir->path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    for (const QString &file : files) {
        // Splits the entry into folder and name pattern, so plain names and wildcards take the
        // same way. Exactly one match is required: none means that the file was not made, two that
        // a stray copy was.
        const QFileInfoList found =
            QDir(path(QFileInfo(file).path())).entryInfoList({QFileInfo(file).fileName()}, QDir::Files);
        QVERIFY2(found.size() == 1, qPrintable(file));
        // Compared as octal text, so a failure shows "644" and not the decimal 420.
        QCOMPARE(QString::number(modeOf(found.first().filePath()), 8), QStringLiteral("600"));
    }
    for (const QString &folder : folders)
        QCOMPARE(QString::number(modeOf(path(folder)), 8), QStringLiteral("700"));
    // No temporary file or lock file is left beside what was written.
    const QStringList hidden = QDir(m_dir->path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot);
    // A leftover such as ".site.vcfg.x" or "site.vcfg.lock" fails here. The listing asks for
    // hidden entries, because names with a leading dot would otherwise not be in it.
    for (const QString &name : hidden)
        QVERIFY2(!name.startsWith(QLatin1Char('.')) && !name.endsWith(QLatin1String(".lock")), qPrintable(name));
}

// On a disk with no room left, nothing that was there is replaced by less,
// the command fails, and what depends on a backup does not go on.
void TstFileSafety::fullDiskKeepsTheOldFileAndFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("kept"); // a file on the full disk that must stay as it was
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("notSent"); // commands the modem must not get
    using L = QStringList;
    QTest::newRow("read -o over a good file")
        << L{"--tcp", "{tcp}", "--no-inventory", "read", "-o", "{mnt}/good.vcfg"} << "good.vcfg" << 2 << L{};
    // The firmware update depends on the backup, so after the failed save the modem must get none
    // of the three commands listed.
    QTest::newRow("firmware --backup") << L{"--tcp",        "{tcp}",    "--no-inventory", "firmware",
                                            "{dir}/fw.vka", "--backup", "{mnt}/good.vcfg"}
                                       << "good.vcfg" << 2 << L{"ERF", "BLK", "VER"};
    // The backup gets a name of its own in {mnt}; good.vcfg is a neighbour that must survive. The
    // report goes to the other disk, so it can record why the job failed.
    QTest::newRow("batch backup, then write")
        << L{"batch",        "{jobs}",       "--no-inventory", "--steps",  "backup,write",    "--template",
             "{dir}/t.vcfg", "--backup-dir", "{mnt}",          "--report", "{dir}/report.csv"}
        << "good.vcfg" << 6 << L{"PUT"};
    // Here the report itself cannot be written. WRX in the last column means that this has to come
    // out before the modem is even logged in to.
    QTest::newRow("batch report over an older report")
        << L{"batch", "{jobs}", "--no-inventory", "--steps", "info", "--report", "{mnt}/report.csv"} << "report.csv"
        << 2 << L{"WRX", "INFO"};
}

void TstFileSafety::fullDiskKeepsTheOldFileAndFails()
{
    QFETCH(QStringList, args);
    QFETCH(QString, kept);
    QFETCH(int, status);
    QFETCH(QStringList, notSent);
    if (::geteuid() != 0)
        QSKIP("not run as root: a small file system cannot be mounted for the full disk");
    m_mount = path(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(m_mount));
    // Mode 0700 matters as much as the size: a folder that others can write would be refused for
    // that reason and the full disk would not be reached.
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        // Cleared so that cleanup() does not try to unmount a plain folder. The reason is taken
        // from errno first, before another call can change it.
        m_mount.clear();
        QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here: ") + why));
    }
    QVERIFY(!jobList(QStringLiteral("tcp:127.0.0.1:%1").arg(m_sim->tcpPort())).isEmpty());
    const QByteArray old = kept.endsWith(QLatin1String(".csv")) ? QByteArray("name,status\nm1,done\n")
                                                                : QByteArray("[General]\nAPN1=old.apn\n");
    // Written before the filler, while there is still room, and private so that its mode gives the
    // program no ground to refuse it.
    QVERIFY(writeFile(m_mount + QLatin1Char('/') + kept, old, Private));
    // Filled to the last byte.
    {
        QFile filler(m_mount + QStringLiteral("/filler"));
        // Unbuffered, so that write() itself reports the full disk; with a buffer the call could
        // succeed and the failure come only later. With 4 KiB pages the 64 KiB hold 16 blocks, one
        // of them taken by the old file, so the sixteenth write here falls short and ends the
        // loop.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
    }

    const Run run = brenoxCli(expand(args), m_dir->path());
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err));
    // A single command reports the error on stderr, while a batch may put it into the job's line
    // of the report. Where there is no report, contents() gives "<missing>" and the first half
    // decides.
    QVERIFY2(run.err.contains(QLatin1String("No space left on device"))
                 || contents(path("report.csv")).contains("No space left on device"),
             qPrintable(run.err + contents(path("report.csv"))));
    QVERIFY2(!run.err.contains(QLatin1String("Update Done")) && !run.err.contains(QLatin1String("Settings saved")),
             qPrintable(run.err));
    QCOMPARE(contents(m_mount + QLatin1Char('/') + kept), old);
    // The exact list also shows that no half-written temporary file stays behind on the full disk.
    // entryList() sorts by name, so "filler" comes before "good.vcfg" and "report.csv".
    QCOMPARE(QDir(m_mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("filler"), kept}));
    for (const QString &command : m_sim->receivedCommands()) {
        // Compared by prefix, since the simulator records whole commands such as "PUT=" with their
        // arguments. An empty list checks nothing.
        for (const QString &refused : notSent)
            QVERIFY2(!command.startsWith(refused), qPrintable(command));
    }
}

// A traffic log that a full disk cuts short says so; the operation itself
// went through and keeps its exit status.
void TstFileSafety::fullDiskLogSaysItIsIncomplete()
{
    if (::geteuid() != 0)
        QSKIP("not run as root: a small file system cannot be mounted for the full disk");
    m_mount = path(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(m_mount));
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        m_mount.clear();
        QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here: ") + why));
    }
    {
        // Filled before the run, so the log has no room for its content from the start.
        QFile filler(m_mount + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) { }
    }
    const Run run = brenoxCli(expand({"--tcp", "{tcp}", "--no-inventory", "--log", "{mnt}/traffic.log", "info"}),
                              m_dir->path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Checked in two pieces because the path of the log stands between them.
    QVERIFY2(run.err.contains(QLatin1String("The log "))
                 && run.err.contains(QLatin1String("is incomplete: No space left on device")),
             qPrintable(run.err));
}

// An output (--log, -o, --backup) that is a file the command reads is
// refused before anything is touched, for every verb.
void TstFileSafety::outputThatIsAnInputIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    // The file whose bytes must survive; empty when the clash is between two outputs that do not
    // exist yet.
    QTest::addColumn<QString>("input");
    using L = QStringList;
    QTest::newRow("--log over the settings file written")
        << L{"--tcp", "{tcp}", "--log", "{dir}/office.vcfg", "write", "{dir}/office.vcfg"} << "office.vcfg";
    QTest::newRow("--log over the firmware image")
        << L{"--tcp", "{tcp}", "--log", "{dir}/fw.vka", "firmware", "{dir}/fw.vka"} << "fw.vka";
    QTest::newRow("--log over the password file")
        << L{"--tcp", "{tcp}", "--password-file", "{dir}/pw", "--log", "{dir}/pw", "info"} << "pw";
    QTest::newRow("-o over the password file")
        << L{"--tcp", "{tcp}", "--password-file", "{dir}/pw", "read", "-o", "{dir}/pw"} << "pw";
    // The two paths differ as text but lead to the same file, so comparing the arguments as
    // strings would miss it.
    QTest::newRow("--backup over the firmware image by another path")
        << L{"--tcp", "{tcp}", "firmware", "{dir}/fw.vka", "--backup", "{dir}/sub/../fw.vka"} << "fw.vka";
    // A hard link has another name and no target to resolve: the two can only be recognised as one
    // file by its identity on the disk.
    QTest::newRow("--log over a hard link to the compared file")
        << L{"--tcp", "{tcp}", "--log", "{dir}/hard.log", "diff", "{dir}/office.vcfg"} << "office.vcfg";
    QTest::newRow("--log over the checked file")
        << L{"--log", "{dir}/office.vcfg", "check", "{dir}/office.vcfg"} << "office.vcfg";
    // Neither file exists yet, so there is no identity on the disk to compare and the paths
    // themselves have to reveal the clash.
    QTest::newRow("--log and -o the same new file")
        << L{"--tcp", "{tcp}", "--log", "{dir}/new.vcfg", "read", "-o", "{dir}/new.vcfg"} << "";
    QTest::newRow("inventory export over the inventory")
        << L{"inventory", "--inventory", "{dir}/inventory.sqlite", "export", "m1", "-o", "{dir}/inventory.sqlite"}
        << "inventory.sqlite";
}

// Builds all the inputs for every row, so a row needs to name only the pair that clashes. The
// order of the checks is part of the rule: exit status, message, unchanged bytes, and no command
// at the modem.
void TstFileSafety::outputThatIsAnInputIsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QVERIFY(writeFile(path("office.vcfg"), "[General]\nAPN1=office.apn\n"));
    QVERIFY(writeFile(path("pw"), "1234\n", Private));
    // These bytes are no database, so the expected "same file" message also shows that the clash
    // is noticed before the inventory is opened and found unreadable.
    QVERIFY(writeFile(path("inventory.sqlite"), QByteArray(4096, 'i'), Private));
    // Has to exist, because the system resolves "sub/../fw.vka" by going through the folder.
    QVERIFY(QDir().mkpath(path("sub")));
    QCOMPARE(
        ::link(QFile::encodeName(path("office.vcfg")).constData(), QFile::encodeName(path("hard.log")).constData()), 0);
    const QByteArray before = input.isEmpty() ? QByteArray() : contents(path(input));

    const Run run = brenoxCli(expand(args), m_dir->path());
    QVERIFY2(run.status == 2, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err));
    QVERIFY2(run.err.contains(QLatin1String("same file")) && run.err.contains(QLatin1String("nothing was touched")),
             qPrintable(run.err));
    if (!input.isEmpty())
        QCOMPARE(contents(path(input)), before);
    // Not even a login may have reached the modem, since the outputs are checked first.
    QCOMPARE(m_sim->receivedCommands(), QStringList());
}

// Links at an output and files or folders another user owns or can write
// are refused before the modem is touched; what they point at is untouched.
void TstFileSafety::linksAndOtherUsersFilesAreRefused_data()
{
    QTest::addColumn<QString>("plant"); // shell command, {other}: run as the other user
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("what");
    using L = QStringList;
    // Shared beginnings of the argument lists: a row appends the output path to read, and the
    // output options to batch.
    const L read{"--tcp", "{tcp}", "--no-inventory", "read", "-o"};
    const L batch{"batch", "{jobs}", "--no-inventory", "--steps", "info"};
    // The link is the user's own here and is refused all the same; the next row plants the same
    // link as the other user.
    QTest::newRow("read -o at a link in a shared folder")
        << "ln -s {dir}/office.vcfg {shared}/site.vcfg" << read + L{"{shared}/site.vcfg"} << "symbolic link";
    QTest::newRow("read -o at another user's link")
        << "{other}ln -s {dir}/office.vcfg {shared}/site.vcfg" << read + L{"{shared}/site.vcfg"} << "symbolic link";
    QTest::newRow("--log at another user's link")
        << "{other}ln -s {dir}/office.vcfg {shared}/m.log"
        << L{"--tcp", "{tcp}", "--no-inventory", "--log", "{shared}/m.log", "info"} << "symbolic link";
    QTest::newRow("--report at a link") << "ln -s {dir}/office.vcfg {dir}/report.csv"
                                        << batch + L{"--report", "{dir}/report.csv"} << "symbolic link";
    QTest::newRow("--log-dir with m1.log -> .bashrc")
        << "ln -s {dir}/office.vcfg {dir}/logs/m1.log"
        << batch + L{"--report", "{dir}/r.csv", "--log-dir", "{dir}/logs"} << "symbolic link";
    QTest::newRow("read -o over another user's file")
        << "{other}echo [General] > {shared}/site.vcfg" << read + L{"{shared}/site.vcfg"} << "belongs to another user";
    // The chmod step sets the mode exactly, whereas the mode echo gives the file depends on the
    // umask.
    QTest::newRow("read -o over a file others can write")
        << "echo [General] > {dir}/site.vcfg; chmod 666 {dir}/site.vcfg" << read + L{"{dir}/site.vcfg"}
        << "can be written by other users";
    QTest::newRow("read -o into another user's folder")
        << "{other}mkdir -m 755 {shared}/theirs" << read + L{"{shared}/theirs/site.vcfg"} << "belongs to another user";
    QTest::newRow("read -o into a folder others can write")
        << "mkdir -m 777 {dir}/open; chmod 777 {dir}/open" << read + L{"{dir}/open/site.vcfg"}
        << "can be written by other users";
    QTest::newRow("backup folder made 0777")
        << "mkdir {dir}/backups; chmod 777 {dir}/backups"
        << L{"batch",        "{jobs}",        "--no-inventory", "--steps",    "backup",
             "--backup-dir", "{dir}/backups", "--report",       "{dir}/r.csv"}
        << "can be written by other users";
    // The folder is both another user's and writable by all; the expected text shows that
    // ownership is reported first.
    QTest::newRow("another user's backup folder")
        << "{other}mkdir -m 777 {shared}/backups"
        << L{"batch",        "{jobs}",           "--no-inventory", "--steps",    "backup",
             "--backup-dir", "{shared}/backups", "--report",       "{dir}/r.csv"}
        << "belongs to another user";
    // The folder is refused for its owner, before the link planted inside it comes into question.
    QTest::newRow("another user's log folder with a link")
        << "{other}mkdir -m 777 {shared}/logs; "
           "{other}ln -s {dir}/office.vcfg {shared}/logs/m1.log"
        << batch + L{"--report", "{dir}/r.csv", "--log-dir", "{shared}/logs"} << "belongs to another user";
    // The link leads to the test's own folder, which would be acceptable by itself. What is
    // refused is the way there, since whoever placed the link could point it elsewhere.
    QTest::newRow("a folder link placed by another user")
        << "{other}ln -s {dir} {shared}/mine" << read + L{"{shared}/mine/site.vcfg"} << "link placed by another user";
    QTest::newRow("firmware --backup at a link")
        << "ln -s {dir}/office.vcfg {dir}/before.vcfg"
        << L{"--tcp", "{tcp}", "--no-inventory", "firmware", "{dir}/fw.vka", "--backup", "{dir}/before.vcfg"}
        << "symbolic link";
}

void TstFileSafety::linksAndOtherUsersFilesAreRefused()
{
    QFETCH(QString, plant);
    QFETCH(QStringList, args);
    QFETCH(QString, what);
    // Only rows that plant something as the other user need one; the rest run under an ordinary
    // account too.
    if (plant.contains(QLatin1String("{other}")) && !otherUserMissing().isEmpty())
        QSKIP(qPrintable(otherUserMissing()));
    QVERIFY(!jobList(QStringLiteral("tcp:127.0.0.1:%1").arg(m_sim->tcpPort())).isEmpty());
    const QByteArray office("[General]\nAPN1=office.apn\n");
    // Nearly all the planted links point at this file, so its unchanged content below proves that
    // no output was written through a link.
    QVERIFY(writeFile(path("office.vcfg"), office, Private));
    // Must be there before planting, because one row puts its link inside it.
    QVERIFY(QDir().mkpath(path("logs")));
    // The other user reaches the shared folder, never the test's own.
    if (::geteuid() == 0)
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711) == 0);
    const QString failed = plantFiles(plant);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const Run run = brenoxCli(expand(args), m_dir->path());
    QVERIFY2(run.status == 2, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err));
    QVERIFY2(run.err.contains(what), qPrintable(run.err));
    QCOMPARE(contents(path("office.vcfg")), office);
    QCOMPARE(m_sim->receivedCommands(), QStringList());
}

// An inventory file another user owns or can write receives no record
// (and no secret); the run says why.
void TstFileSafety::untrustedInventoryFileGetsNothing_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what");
    QTest::newRow("writable by others") << "touch {dir}/inventory.sqlite; chmod 666 {dir}/inventory.sqlite"
                                        << "{dir}/inventory.sqlite"
                                        << "can be written by other users";
    QTest::newRow("another user's") << "{other}touch {shared}/inventory.sqlite"
                                    << "{shared}/inventory.sqlite"
                                    << "belongs to another user";
}

void TstFileSafety::untrustedInventoryFileGetsNothing()
{
    QFETCH(QString, plant);
    QFETCH(QString, file);
    QFETCH(QString, what);
    if (plant.contains(QLatin1String("{other}")) && !otherUserMissing().isEmpty())
        QSKIP(qPrintable(otherUserMissing()));
    const QString failed = plantFiles(plant);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Expanded here because the path is needed twice, as an argument and for the size check. The
    // second expand() finds no placeholder left in it and changes nothing.
    file = expand({file}).first();
    const Run run = brenoxCli(expand({"--tcp", "{tcp}", "--inventory", file, "read"}), m_dir->path());
    QVERIFY2(run.err.contains(what), qPrintable(run.err));
    // touch made the file empty, and a SQLite database with even one table is not, so size 0 shows
    // that neither a table nor a record was written.
    QCOMPARE(QFileInfo(file).size(), 0);
}

// A link is written to only when the user names the file it points to.
void TstFileSafety::namedLinkTargetIsWritten()
{
    QVERIFY(writeFile(path("office.vcfg"), "[General]\nAPN1=office.apn\n", Private));
    QVERIFY(QFile::link(path("office.vcfg"), path("link.vcfg")));
    const Run run = brenoxCli(expand({"--tcp", "{tcp}", "--no-inventory", "read", "-o", "{dir}/office.vcfg"}),
                              m_dir->path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The link must still be a link afterwards and lead to the new settings: the file behind it
    // changed, while the link itself was not replaced by a file.
    QVERIFY(QFileInfo(path("link.vcfg")).isSymLink());
    QVERIFY(contents(path("link.vcfg")).contains("APN1="));
    QVERIFY(!contents(path("office.vcfg")).contains("office.apn"));
}

// Where each user has a group of his own (named as he is, no other member),
// a folder and a file that group can write are his alone: accepted.
void TstFileSafety::ownersPrivateGroupMayWrite()
{
    // getpwuid() gives null for an account without an entry; group is then null as well and the
    // test is skipped.
    struct passwd *user = ::getpwuid(::geteuid());
    struct group *group = user ? ::getgrgid(user->pw_gid) : nullptr;
    // gr_mem lists the additional members of the group and ends with a null pointer, so a null
    // first entry means there are none. A group with another name or with a member is shared, and
    // the rule under test does not apply to it.
    if (!group || QByteArray(group->gr_name) != QByteArray(user->pw_name) || (group->gr_mem && group->gr_mem[0]))
        QSKIP("the user has no private group of his own here");
    const QString folder = path(QStringLiteral("team"));
    QVERIFY(QDir().mkpath(folder));
    // Set with chmod after the folder is made, because the umask could otherwise take the group's
    // write permission away and the test would no longer cover the case.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0770) == 0);
    QVERIFY(writeFile(folder + QStringLiteral("/site.vcfg"), "[General]\nAPN1=old.apn\n"));
    QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/site.vcfg")).constData(), 0660) == 0);
    const Run run = brenoxCli(expand({"--tcp", "{tcp}", "--no-inventory", "read", "-o", "{dir}/team/site.vcfg"}),
                              m_dir->path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!contents(folder + QStringLiteral("/site.vcfg")).contains("old.apn"));
}

// Lock files planted for every backup name of the coming minute hold
// nothing up: no lock is taken beside a backup, and its temporary file has
// a name no one can guess.
void TstFileSafety::plantedLockFilesCannotHoldABackup()
{
    QVERIFY(!jobList(QStringLiteral("tcp:127.0.0.1:%1").arg(m_sim->tcpPort())).isEmpty());
    const QString backups = path(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(backups));
    // Private, so that the folder itself gives no reason for a refusal and the lock files are the
    // one obstacle.
    QVERIFY(::chmod(QFile::encodeName(backups).constData(), 0700) == 0);
    const QDateTime now = QDateTime::currentDateTime();
    // 62 files, from two seconds before now to 59 after. At 12:00:00 they cover 11:59:58 to
    // 12:00:59, so a backup saved within the minute has a planted lock beside its name.
    for (int s = -2; s < 60; ++s) {
        const QString stamp = now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY(writeFile(QStringLiteral("%1/m1-%2.vcfg.lock").arg(backups, stamp), "999999\nbrenox\nhost\n"));
    }
    QElapsedTimer clock;
    clock.start();
    // With the shorter limit of 30 seconds, a run that waits on the planted locks is killed and
    // comes back with status -1, which the next check turns into a failure.
    const Run run = brenoxCli(expand({"batch", "{jobs}", "--no-inventory", "--steps", "backup", "--backup-dir",
                                      "{dir}/backups", "--report", "{dir}/r.csv"}),
                              m_dir->path(), 30000);
    QVERIFY2(run.status == 0, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err));
    // The pattern ends in ".vcfg", so the planted names ending in ".vcfg.lock" do not count and
    // the single match is the real backup.
    const QStringList saved = QDir(backups).entryList({QStringLiteral("m1-*.vcfg")}, QDir::Files);
    QCOMPARE(saved.size(), 1);
    QVERIFY(contents(backups + QLatin1Char('/') + saved.first()).contains("APN1="));
}

// A job list names password files only inside its own folder (links
// followed), regular, the user's own and private.
void TstFileSafety::jobListPasswordFiles_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("what"); // empty: accepted
    // printf turns the \n into a line break, so the file holds the password on a line of its own,
    // as people usually write it.
    QTest::newRow("private file beside the list") << "printf '1234\\n' > {dir}/list/pw; chmod 600 {dir}/list/pw"
                                                  << "pw"
                                                  << "";
    QTest::newRow("private file in a subfolder") << "mkdir {dir}/list/keys; printf '1234\\n' > {dir}/list/keys/pw; "
                                                    "chmod 600 {dir}/list/keys/pw"
                                                 << "keys/pw"
                                                 << "";
    // The list lies in {dir}/list, so {dir}/pgpass is outside it although both are in the test
    // folder. The file is private and readable, so its place is the one thing wrong with it.
    QTest::newRow("outside the folder") << "printf '1234\\n' > {dir}/pgpass; chmod 600 {dir}/pgpass"
                                        << "../pgpass"
                                        << "outside the folder";
    QTest::newRow("an absolute path elsewhere") << "printf '1234\\n' > {dir}/pgpass; chmod 600 {dir}/pgpass"
                                                << "{dir}/pgpass"
                                                << "outside the folder";
    // The cell looks harmless, a plain name beside the list. The place the link leads to decides,
    // not the place of the link.
    QTest::newRow("a link inside to a file outside")
        << "printf '1234\\n' > {dir}/pgpass; chmod 600 {dir}/pgpass; ln -s {dir}/pgpass {dir}/list/pw"
        << "pw"
        << "outside the folder";
    QTest::newRow("readable by others") << "printf '1234\\n' > {dir}/list/pw; chmod 644 {dir}/list/pw"
                                        << "pw"
                                        << "can be read or written by other users";
    QTest::newRow("a folder") << "mkdir {dir}/list/pw"
                              << "pw"
                              << "not a regular file";
    // The folder is opened for a moment so that the other user can create the file, then closed
    // again with 700. When the program runs, the owner of the file is the one thing left to object
    // to.
    QTest::newRow("another user's file") << "chmod 777 {dir}/list; {other}printf '1234\\n' > {dir}/list/pw; "
                                            "{other}chmod 600 {dir}/list/pw; chmod 700 {dir}/list"
                                         << "pw"
                                         << "belongs to another user";
}

void TstFileSafety::jobListPasswordFiles()
{
    QFETCH(QString, plant);
    QFETCH(QString, cell);
    QFETCH(QString, what);
    if (plant.contains(QLatin1String("{other}")) && !otherUserMissing().isEmpty())
        QSKIP(qPrintable(otherUserMissing()));
    QVERIFY(QDir().mkpath(path("list")));
    // The other user has to pass through the test folder to reach list/pw. Mode 0711 lets him do
    // that without listing the folder or writing to it.
    if (::geteuid() == 0)
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711) == 0);
    const QString failed = plantFiles(plant);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString list = path(QStringLiteral("list/jobs.csv"));
    QVERIFY(writeFile(list, QStringLiteral("name,connection,password-file\nm1,tcp:127.0.0.1:%1,%2\n")
                                .arg(m_sim->tcpPort())
                                .arg(expand({cell}).first())
                                .toUtf8()));
    // The program runs in m_dir and not in the list's folder, so a cell such as "pw" is found only
    // if it is taken relative to the list.
    const Run run = brenoxCli({QStringLiteral("batch"), list, QStringLiteral("--no-inventory"),
                               QStringLiteral("--steps"), QStringLiteral("info"), QStringLiteral("--report"),
                               path(QStringLiteral("r.csv"))},
                              m_dir->path());
    if (what.isEmpty()) {
        QVERIFY2(run.status == 0, qPrintable(run.err));
        return;
    }
    // A refused password file stops the whole batch with status 2, before the modem receives a
    // command.
    QVERIFY2(run.status == 2, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err));
    QVERIFY2(run.err.contains(QLatin1String("the password file is refused")) && run.err.contains(what),
             qPrintable(run.err));
    QCOMPARE(m_sim->receivedCommands(), QStringList());
}

// A modem that answers GET with nothing has given no backup: nothing that
// depends on one goes on.
void TstFileSafety::modemWithoutSettingsGivesNoBackup_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("what");
    using L = QStringList;
    // {modem} stands for the address of the test's own modem; {tcp} would lead to the simulator,
    // which does have settings.
    QTest::newRow("firmware --backup") << L{"--tcp",        "{modem}",  "--no-inventory",   "firmware",
                                            "{dir}/fw.vka", "--backup", "{dir}/before.vcfg"}
                                       << 4 << "no backup";
    QTest::newRow("batch backup, then write")
        << L{"batch",        "{jobs}",       "--no-inventory", "--steps",  "backup,write", "--template",
             "{dir}/t.vcfg", "--backup-dir", "{dir}/backups",  "--report", "{dir}/r.csv"}
        << 6 << "no backup was saved";
}

void TstFileSafety::modemWithoutSettingsGivesNoBackup()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, what);
    BareOkModem modem;
    QVERIFY(!jobList(modem.connection()).isEmpty());
    args = expand(args);
    // Done after expand(), which does not know this placeholder and leaves it in place.
    for (QString &arg : args)
        arg.replace(QStringLiteral("{modem}"), QStringLiteral("127.0.0.1:%1").arg(modem.port()));
    const Run run = brenoxCli(args, m_dir->path());
    QVERIFY2(run.status == status, qPrintable(QString::number(run.status) + QLatin1Char(' ') + run.err));
    // A batch may give the reason in its report and a single command on stderr, so either place
    // will do.
    QVERIFY2(run.err.contains(what) || contents(path("r.csv")).contains(what.toUtf8()),
             qPrintable(run.err + contents(path("r.csv"))));
    // GET must have been asked: otherwise the run could have failed earlier, for some other
    // reason, and the checks below would prove nothing.
    QVERIFY2(modem.commands.contains(QStringLiteral("GET")), qPrintable(modem.commands.join(' ')));
    for (const QString &command : qAsConst(modem.commands))
        QVERIFY2(command != QLatin1String("PUT") && command != QLatin1String("ERF") && command != QLatin1String("BLK"),
                 qPrintable(modem.commands.join(' ')));
    QVERIFY(!QFileInfo::exists(path("before.vcfg")));
    // A backup folder that was not created lists as empty too, so this holds whether the program
    // made the folder or not.
    QCOMPARE(QDir(path("backups")).entryList(QDir::Files), QStringList());
}

// An export replaces the file whole: nothing of the file it replaces (an
// other modem's PIN) is left in it.
void TstFileSafety::inventoryExportReplacesTheFileWhole()
{
    // An export works from a recorded snapshot, so a read has to fill the inventory first.
    const Run read = brenoxCli(expand({"--tcp", "{tcp}", "--inventory", "{dir}/inventory.sqlite", "read"}),
                               m_dir->path());
    QVERIFY2(read.status == 0, qPrintable(read.err));
    const Run list = brenoxCli(expand({"inventory", "--inventory", "{dir}/inventory.sqlite", "list"}), m_dir->path());
    const QString imei = list.out.section(QLatin1Char(' '), 0, 0);
    QVERIFY2(!imei.isEmpty(), qPrintable(list.out + list.err));
    // Values the simulated modem does not have, and a key XTRA from outside its settings. An
    // export that merged into the old file would leave at least one of them behind.
    QVERIFY(writeFile(path("site.vcfg"), "[General]\nPIN1=4711\nPSW1=other.secret\nLOG1=other\nXTRA=kept?\n", Private));

    const Run run = brenoxCli(
        expand({"inventory", "--inventory", "{dir}/inventory.sqlite", "export", imei, "-o", "{dir}/site.vcfg"}),
        m_dir->path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QByteArray written = contents(path("site.vcfg"));
    // Checked before the old values, because an empty file would pass the search for them as well.
    QVERIFY2(written.contains("APN1="), written.constData());
    for (const char *gone : {"4711", "other.secret", "LOG1=other", "XTRA"})
        QVERIFY2(!written.contains(gone), written.constData());
    QCOMPARE(QString::number(modeOf(path("site.vcfg")), 8), QStringLiteral("600"));

    // Under read -o's rules: never over a file that is not a settings file.
    QVERIFY(writeFile(path("notes.txt"), "\x01\x02 binary\n", Private));
    const Run refused = brenoxCli(
        expand({"inventory", "--inventory", "{dir}/inventory.sqlite", "export", imei, "-o", "{dir}/notes.txt"}),
        m_dir->path());
    // Status 2 and the same bytes: the file is judged by its content before anything is written,
    // although its owner and mode would be acceptable.
    QCOMPARE(refused.status, 2);
    QCOMPARE(contents(path("notes.txt")), QByteArray("\x01\x02 binary\n"));
}

// Starts without a graphical environment, while still providing the application object that the
// event processing in brenoxCli() needs.
QTEST_GUILESS_MAIN(TstFileSafety)
#include "tst_filesafety.moc"
