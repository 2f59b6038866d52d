// brenox-cli inventory, run as the real program on an SQLite inventory in a
// temporary folder (the storage itself is tried on both back ends by
// tst_inventory).

#include "support/clirun.h"
#include "support/modemsim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TstInventoryCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void modemCommandsAreRecorded();

private:
    QTemporaryDir m_folder;
};

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run brenoxCli(const QStringList &arguments, const QString &inventory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    environment.insert(QStringLiteral("BRENOX_INVENTORY"), inventory);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LC_ALL"));
    const CliRun done = runBrenoxCli(arguments, environment);
    Run run;
    run.status = done.exitCode;
    run.out = done.out;
    run.err = done.err;
    return run;
}

void write(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

void TstInventoryCli::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir().mkpath(m_folder.filePath(QStringLiteral("backups")));
    write(m_folder.filePath(QStringLiteral("backups/356938035643809-20240101-100000.vcfg")), "[General]\nAPN1=a\nPSW1=secret1\n");
    write(m_folder.filePath(QStringLiteral("backups/356938035643809-20240201-100000.vcfg")), "[General]\nAPN1=b\nPSW1=secret1\n");
    write(m_folder.filePath(QStringLiteral("template.vcfg")), "[General]\nAPN1=a\n");
    write(m_folder.filePath(QStringLiteral("junk.sqlite")), QByteArray(4096, 'j'));
    const Run import = brenoxCli({QStringLiteral("inventory"), QStringLiteral("import"), m_folder.filePath(QStringLiteral("backups"))},
                                 m_folder.filePath(QStringLiteral("inventory.sqlite")));
    QVERIFY2(import.status == 0, qPrintable(import.err));
    QVERIFY2(import.out.contains(QStringLiteral("Imported 2 snapshot(s)")), qPrintable(import.out));
}

void TstInventoryCli::commands_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("inventory"); // empty: the imported one
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stdoutLacks");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("list") << "inventory list" << "" << 0 << "356938035643809" << "" << "1 modem";
    QTest::newRow("list csv") << "inventory list --csv" << "" << 0 << "modem,name,hardware" << "" << "";
    QTest::newRow("list json") << "--json inventory list" << "" << 0 << "\"modems\":[{" << "" << "";
    QTest::newRow("drift") << "inventory list --drift TEMPLATE" << "" << 1 << "differs: APN1" << "" << "";
    QTest::newRow("firmware filter") << "inventory list --firmware-below 2.13" << "" << 0 << "" << "356938035643809" << "0 modems";
    QTest::newRow("history masked") << "inventory history 356938035643809" << "" << 0 << "APN1: a -> b" << "secret1" << "";
    QTest::newRow("history with secrets") << "inventory history 356938035643809 --with-secrets" << "" << 0 << "PSW1: - -> secret1" << "" << "";
    QTest::newRow("show masked") << "inventory show 356938035643809" << "" << 0 << "PSW1=********" << "secret1" << "";
    QTest::newRow("unknown modem") << "inventory show 1234" << "" << 2 << "" << "" << "no modem \"1234\"";
    QTest::newRow("export without -o") << "inventory export 356938035643809" << "" << 2 << "" << "" << "-o FILE.vcfg";
    QTest::newRow("export leaves secrets out") << "inventory export 356938035643809 --at 2024-01-15 -o OUT" << "" << 0 << "" << ""
                                               << "Left out (secret; --with-secrets writes them): PSW1";
    QTest::newRow("prune needs keep") << "inventory prune" << "" << 2 << "" << "" << "--keep N";
    QTest::newRow("unknown action") << "inventory frob" << "" << 2 << "" << "" << "Unknown inventory command \"frob\"";
    QTest::newRow("password in url") << "inventory list --inventory postgresql://fleet:hunter2@db/inv" << "" << 2 << "" << ""
                                     << "carries a password";
    // A modem command refuses an inventory it was told to use and cannot,
    // before the modem is reached (nothing listens on port 9).
    QTest::newRow("modem command, password in url") << "--inventory postgresql://fleet:hunter2@db/inv --tcp 127.0.0.1:9 info"
                                                    << "" << 2 << "" << "" << "carries a password";
    QTest::newRow("not a database") << "inventory list" << "JUNK" << 2 << "" << "" << "not an inventory database";
    QTest::newRow("help") << "inventory --help" << "" << 0 << "--with-secrets" << "" << "";
}

void TstInventoryCli::commands()
{
    QFETCH(QString, arguments);
    QFETCH(QString, inventory);
    QFETCH(int, status);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stdoutLacks);
    QFETCH(QString, stderrHas);
    arguments.replace(QStringLiteral("TEMPLATE"), m_folder.filePath(QStringLiteral("template.vcfg")))
        .replace(QStringLiteral("OUT"), m_folder.filePath(QStringLiteral("out.vcfg")));
    const QString location = inventory == QLatin1String("JUNK") ? m_folder.filePath(QStringLiteral("junk.sqlite"))
                                                                 : m_folder.filePath(QStringLiteral("inventory.sqlite"));
    const Run run = brenoxCli(arguments.split(QLatin1Char(' ')), location);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("%1\n%2\n%3").arg(run.status).arg(run.out, run.err)));
    QVERIFY2(run.out.contains(stdoutHas), qPrintable(run.out));
    if (!stdoutLacks.isEmpty())
        QVERIFY2(!run.out.contains(stdoutLacks), qPrintable(run.out));
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
    if (arguments.contains(QStringLiteral("-o "))) {
        QFile file(m_folder.filePath(QStringLiteral("out.vcfg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[General]\nAPN1=a\n"));
    }
}

// What a command or a batch row does to a modem lands in the inventory,
// under the modem's IMEI, with where it came from; --no-inventory records
// nothing.
void TstInventoryCli::modemCommandsAreRecorded()
{
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    const QString inventory = m_folder.filePath(QStringLiteral("recorded.sqlite"));
    const QString imei = QStringLiteral("356938035643809");

    Run run = brenoxCli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcp, QStringLiteral("info")}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!QFile::exists(inventory));

    run = brenoxCli({QStringLiteral("--tcp"), tcp, QStringLiteral("read"), QStringLiteral("-o"),
                     m_folder.filePath(QStringLiteral("read.vcfg"))},
                    inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    write(m_folder.filePath(QStringLiteral("jobs.csv")),
          QStringLiteral("name,connection,password\nsubstation-7,tcp:%1,1234\n").arg(tcp).toUtf8());
    run = brenoxCli({QStringLiteral("batch"), m_folder.filePath(QStringLiteral("jobs.csv")), QStringLiteral("--steps"),
                     QStringLiteral("info"), QStringLiteral("--report"), m_folder.filePath(QStringLiteral("report.csv"))},
                    inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("read  done")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("(command line")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("info  done")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("(batch #1")), qPrintable(run.out));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("show"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("substation-7")), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TstInventoryCli)
#include "tst_inventorycli.moc"
