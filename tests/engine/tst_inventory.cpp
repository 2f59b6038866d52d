// The fleet inventory against both of its back ends: every case runs once on
// an SQLite file in a temporary folder and once on a PostgreSQL server that
// the test starts itself (skipped, saying why, where none is installed).

#include "batch/vbatchreport.h"
#include "batch/vbatchreportimport.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryschema.h"
#include "inventory/vlocalaccount.h"
#include "settings/vsettingsfile.h"
#include "support/pgserver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <memory>

namespace {

const QString Sqlite = QStringLiteral("sqlite");
const QString Postgres = QStringLiteral("postgresql");

QDateTime at(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}

QMap<QString, QString> settings(std::initializer_list<std::pair<QString, QString>> values)
{
    QMap<QString, QString> map;
    for (const auto &value : values)
        map.insert(value.first, value.second);
    return map;
}

int count(VInventory &inventory, const QString &sql)
{
    QSqlDatabase db;
    QString error;
    if (!inventory.connection(&db, &error))
        return -1;
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

VInventory::Origin commandLine()
{
    return VInventory::Origin::here(VInventory::Origin::Kind::CommandLine);
}

} // namespace

class TstInventory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initTestCase_data();
    void cleanupTestCase();

    void recordsAndFilters();
    void historyShowsChangedKeysAndOperations();
    void storesEachContentOnce();
    void exportRoundTripAndSecrets_data();
    void exportRoundTripAndSecrets();
    void importsBackupsAndReports();
    void prunesOldSnapshots();
    void migratesFromEveryEarlierVersion_data();
    void migratesFromEveryEarlierVersion();
    void refusesNewerSchema();
    void refusesWhatIsNoInventory();
    void namesRefusedLogin();
    void concurrentWritersAllLand();
    void killedWriterLeavesSoundDatabase();
    void locationRules_data();
    void locationRules();

    void foldsFailedLinksIntoTheModemFoundThere();
    void forgetAndMerge();
    void marksTwoModemsUnderOneIdentity_data();
    void marksTwoModemsUnderOneIdentity();
    void ordersOneMillisecondBySequence();
    void recordsTheAccountAndTheRole();
    void listsSignalReadings();
    void importOfABatchRunsOwnFolder();

private:
    // A new empty inventory of the current back end; empty on a skip.
    QString freshLocation();
    bool openFresh(VInventory &inventory);

    PgServer m_server;
    QString m_serverProblem;
    QTemporaryDir m_folder;
    int m_databases = 0;
};

void TstInventory::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << Sqlite;
    QTest::newRow("postgresql") << Postgres;
}

void TstInventory::initTestCase()
{
    QVERIFY(m_folder.isValid());
    if (!m_server.start(&m_serverProblem))
        qWarning("PostgreSQL cases skipped: %s", qPrintable(m_serverProblem));
}

void TstInventory::cleanupTestCase()
{
    m_server.stop();
}

QString TstInventory::freshLocation()
{
    QFETCH_GLOBAL(QString, backend);
    const QString name = QStringLiteral("inventory%1").arg(++m_databases);
    if (backend == Sqlite)
        return m_folder.filePath(name + QStringLiteral(".sqlite"));
    if (!m_serverProblem.isEmpty())
        return QString();
    QString why;
    if (!m_server.createDatabase(name, &why)) {
        qWarning("%s", qPrintable(why));
        return QString();
    }
    return m_server.url(name);
}

#define FRESH_LOCATION(var)                                                                   \
    const QString var = freshLocation();                                                      \
    if (var.isEmpty())                                                                        \
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(m_serverProblem)));

bool TstInventory::openFresh(VInventory &inventory)
{
    const QString text = freshLocation();
    if (text.isEmpty())
        return false;
    VInventoryLocation location;
    QString error;
    if (!VInventoryLocation::parse(text, &location, &error) || !inventory.open(location, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

#define OPEN_FRESH(inventory)                                                                      \
    VInventory inventory;                                                                          \
    if (!openFresh(inventory)) {                                                                   \
        if (!m_serverProblem.isEmpty())                                                            \
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(m_serverProblem)));    \
        QFAIL("cannot open a fresh inventory");                                                    \
    }

void TstInventory::recordsAndFilters()
{
    OPEN_FRESH(inventory);
    QString error;
    // Firmware compares number by number: 2.9 is below 2.13.
    QVERIFY2(inventory.modemReached(QStringLiteral("356938035643801"), QStringLiteral("0A"), QStringLiteral("V2.9 build 0100"),
                                    QStringLiteral("tcp:10.0.0.1:7000"), at(QStringLiteral("2024-03-01T10:00:00")), &error), qPrintable(error));
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643802"), QStringLiteral("0A"), QStringLiteral("V2.13 build 0412"),
                                   QStringLiteral("tcp:10.0.0.2:7000"), at(QStringLiteral("2024-05-01T10:00:00")), &error));
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643803"), QStringLiteral("0B"), QStringLiteral("V2.17"),
                                   QStringLiteral("serial:/dev/ttyUSB0"), at(QStringLiteral("2024-05-02T10:00:00")), &error));
    // An older reach (from an import) does not move the newest back.
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643803"), QStringLiteral("0A"), QStringLiteral("V2.1"),
                                   QStringLiteral("serial:/dev/ttyS0"), at(QStringLiteral("2023-01-01T10:00:00")), &error));
    QVERIFY(inventory.operationFinished(QStringLiteral("356938035643802"), QStringLiteral("write"), at(QStringLiteral("2024-05-01T10:00:01")),
                                        1500, QStringLiteral("The modem refused SRVA"), VInventory::Outcome::Refused,
                                        QStringLiteral("ERROR 4"), commandLine(), &error));
    QVERIFY(inventory.operationFinished(QStringLiteral("356938035643803"), QStringLiteral("read"), at(QStringLiteral("2024-05-02T10:00:01")),
                                        900, QStringLiteral("Done"), VInventory::Outcome::Done, QString(),
                                        VInventory::Origin::here(VInventory::Origin::Kind::Batch, 7), &error));
    QVERIFY(inventory.signalReading(QStringLiteral("356938035643803"), 20, -73, QStringLiteral("Operator"),
                                    QStringLiteral("3G"), at(QStringLiteral("2024-05-02T10:00:02")), &error));
    const auto content = settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}, {QStringLiteral("TSIM"), QStringLiteral("1")}});
    QVERIFY(inventory.settingsSnapshot(QStringLiteral("356938035643801"), content, QStringLiteral("read"), at(QStringLiteral("2024-03-01T10:00:05")), &error));
    auto changed = content;
    changed[QStringLiteral("APN1")] = QStringLiteral("other.apn");
    QVERIFY(inventory.settingsSnapshot(QStringLiteral("356938035643802"), changed, QStringLiteral("read"), at(QStringLiteral("2024-05-01T10:00:05")), &error));

    const auto identities = [](const QVector<VInventory::Modem> &modems) {
        QStringList list;
        for (const auto &modem : modems)
            list << modem.identity.right(2);
        return list;
    };
    QVector<VInventory::Modem> modems;
    VInventory::Filter filter;
    QVERIFY2(inventory.list(filter, &modems, &error), qPrintable(error));
    QCOMPARE(identities(modems), (QStringList{"01", "02", "03"}));
    QCOMPARE(modems[2].firmware, QStringLiteral("V2.17"));
    QCOMPARE(modems[2].lastConnection, QStringLiteral("serial:/dev/ttyUSB0"));
    QCOMPARE(modems[2].firstReached, at(QStringLiteral("2023-01-01T10:00:00")));
    QCOMPARE(modems[2].signalDbm.toInt(), -73);
    QCOMPARE(modems[1].lastOutcomeKind, QStringLiteral("refused"));

    filter.firmwareBelow = QStringLiteral("2.13");
    QVERIFY(inventory.list(filter, &modems, &error));
    QCOMPARE(identities(modems), QStringList{"01"});

    filter = VInventory::Filter();
    filter.notReachedSince = at(QStringLiteral("2024-04-01T00:00:00"));
    QVERIFY(inventory.list(filter, &modems, &error));
    QCOMPARE(identities(modems), QStringList{"01"});

    filter = VInventory::Filter();
    filter.lastFailed = true;
    QVERIFY(inventory.list(filter, &modems, &error));
    QCOMPARE(identities(modems), QStringList{"02"});

    // Drift: 02 holds another APN, 03 has no snapshot at all.
    filter = VInventory::Filter();
    filter.driftTemplate = settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}});
    QVERIFY(inventory.list(filter, &modems, &error));
    QCOMPARE(identities(modems), (QStringList{"02", "03"}));
    QCOMPARE(modems[0].driftKeys, QStringList{"APN1"});
}

void TstInventory::historyShowsChangedKeysAndOperations()
{
    OPEN_FRESH(inventory);
    const QString modem = QStringLiteral("356938035643809");
    QString error;
    auto values = settings({{QStringLiteral("APN1"), QStringLiteral("a")}, {QStringLiteral("TSIM"), QStringLiteral("1")}});
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")), 10,
                                        QStringLiteral("Done"), VInventory::Outcome::Done, QString(), commandLine(), &error));
    QVERIFY(inventory.settingsSnapshot(modem, values, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:01")), &error));
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("write"), at(QStringLiteral("2024-01-02T10:00:00")), 10,
                                        QStringLiteral("Done"), VInventory::Outcome::Done, QString(),
                                        VInventory::Origin::here(VInventory::Origin::Kind::Window), &error));
    values[QStringLiteral("APN1")] = QStringLiteral("b");
    values[QStringLiteral("SWAP")] = QStringLiteral("0");
    QVERIFY(inventory.settingsSnapshot(modem, values, QStringLiteral("verified write"), at(QStringLiteral("2024-01-02T10:00:01")), &error));
    // The next step often starts in the millisecond the snapshot was
    // taken: it came after the snapshot, not before it.
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("signal"), at(QStringLiteral("2024-01-02T10:00:01")), 10,
                                        QStringLiteral("Done"), VInventory::Outcome::Done, QString(), commandLine(), &error));
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("reset"), at(QStringLiteral("2024-01-03T10:00:00")), 10,
                                        QStringLiteral("Link failed"), VInventory::Outcome::LinkFailed,
                                        QStringLiteral("no answer"), commandLine(), &error));

    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(modem, &entries, &since, &error), qPrintable(error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].changedKeys, (QStringList{"APN1", "TSIM"}));
    QCOMPARE(entries[0].operations.size(), 1);
    QCOMPARE(entries[0].operations[0].kind, QStringLiteral("read"));
    QCOMPARE(entries[1].changedKeys, (QStringList{"APN1", "SWAP"}));
    QCOMPARE(entries[1].snapshot.why, QStringLiteral("verified write"));
    QCOMPARE(entries[1].operations.size(), 1);
    QCOMPARE(entries[1].operations[0].origin, QStringLiteral("window"));
    QCOMPARE(since.size(), 2);
    QCOMPARE(since[0].kind, QStringLiteral("signal"));
    QCOMPARE(since[1].outcomeKind, QStringLiteral("link failed"));
    QCOMPARE(since[1].error, QStringLiteral("no answer"));
}

void TstInventory::storesEachContentOnce()
{
    OPEN_FRESH(inventory);
    QString error;
    const auto values = settings({{QStringLiteral("APN1"), QStringLiteral("x")}});
    for (int i = 0; i < 3; ++i) {
        QVERIFY(inventory.settingsSnapshot(QStringLiteral("35693803564380%1").arg(i), values, QStringLiteral("read"),
                                           at(QStringLiteral("2024-01-01T10:00:00")).addSecs(i), &error));
    }
    QVERIFY(inventory.settingsSnapshot(QStringLiteral("356938035643800"), settings({{QStringLiteral("APN1"), QStringLiteral("y")}}),
                                       QStringLiteral("read"), at(QStringLiteral("2024-01-02T10:00:00")), &error));
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM snapshots")), 4);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), 2);
}

void TstInventory::exportRoundTripAndSecrets_data()
{
    QTest::addColumn<bool>("withSecrets");
    QTest::newRow("masked") << false;
    QTest::newRow("with secrets") << true;
}

void TstInventory::exportRoundTripAndSecrets()
{
    QFETCH(bool, withSecrets);
    OPEN_FRESH(inventory);
    QString error;
    const QString modem = QStringLiteral("356938035643809");
    const auto older = settings({{QStringLiteral("APN1"), QStringLiteral("old.apn")}, {QStringLiteral("PSW1"), QStringLiteral("s3cret;x")}});
    const auto newer = settings({{QStringLiteral("APN1"), QStringLiteral("new \"apn\"")}, {QStringLiteral("PSW1"), QStringLiteral("s3cret;x")},
                                 {QStringLiteral("PIN1"), QStringLiteral("1234")}});
    QVERIFY(inventory.settingsSnapshot(modem, older, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")), &error));
    QVERIFY(inventory.settingsSnapshot(modem, newer, QStringLiteral("read"), at(QStringLiteral("2024-02-01T10:00:00")), &error));

    // The secrets are kept as the modem holds them...
    VInventory::Snapshot snapshot;
    QVERIFY2(inventory.snapshot(modem, QDateTime(), &snapshot, &error), qPrintable(error));
    QCOMPARE(snapshot.values, newer);
    // ... and masked where shown.
    QCOMPARE(VInventory::masked(snapshot.values).value(QStringLiteral("PSW1")), VInventory::mask());
    QCOMPARE(VInventory::masked(snapshot.values).value(QStringLiteral("APN1")), QStringLiteral("new \"apn\""));

    QVERIFY(inventory.snapshot(modem, at(QStringLiteral("2024-01-15T00:00:00")), &snapshot, &error));
    QCOMPARE(snapshot.values, older);
    QVERIFY(!inventory.snapshot(modem, at(QStringLiteral("2023-01-01T00:00:00")), &snapshot, &error));
    QVERIFY2(error.contains(modem), qPrintable(error));

    QVERIFY(inventory.snapshot(modem, QDateTime(), &snapshot, &error));
    const QString file = m_folder.filePath(QStringLiteral("export-%1.vcfg").arg(withSecrets));
    QStringList leftOut;
    QVERIFY2(VInventory::exportSnapshot(snapshot, file, withSecrets, &leftOut, &error), qPrintable(error));
    const VSettingsFile::Result back = VSettingsFile::read(file);
    QVERIFY2(back.ok, qPrintable(back.error));
    QMap<QString, QString> read;
    for (auto it = back.values.cbegin(); it != back.values.cend(); ++it)
        read.insert(it.key(), it.value().toString());
    if (withSecrets) {
        QCOMPARE(read, newer);
        QVERIFY(leftOut.isEmpty());
    } else {
        QCOMPARE(read, settings({{QStringLiteral("APN1"), QStringLiteral("new \"apn\"")}}));
        QCOMPARE(leftOut, (QStringList{"PIN1", "PSW1"}));
    }
}

void TstInventory::importsBackupsAndReports()
{
    OPEN_FRESH(inventory);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("356938035643809-20240101-100000.vcfg"), "[General]\nAPN1=a\nTSIM=1\n");
    write(QStringLiteral("356938035643809-20240201-100000.vcfg"), "[General]\nAPN1=b\nTSIM=1\n");
    write(QStringLiteral("substation7-20240301-120000.vcfg"), "[General]\nAPN1=c\n");
    write(QStringLiteral("notes.vcfg"), "[General]\nAPN1=c\n");

    VBatchReport report(folder.filePath(QStringLiteral("run.csv")));
    VBatchResult done;
    done.index = 0;
    done.name = QStringLiteral("substation7");
    done.connection = QStringLiteral("tcp:10.1.1.7:7000");
    done.status = VBatchResult::Status::Done;
    done.step = QStringLiteral("backup");
    done.info = QStringList{QStringLiteral("HARD=0A"), QStringLiteral("SOFT=V2.13"), QStringLiteral("IMEI=356938035643807")};
    done.started = at(QStringLiteral("2024-03-01T11:59:00"));
    done.durationMs = 4000;
    report.record(done);
    VBatchResult failed;
    failed.index = 1;
    failed.name = QStringLiteral("substation8");
    failed.connection = QStringLiteral("tcp:10.1.1.8:7000");
    failed.status = VBatchResult::Status::Failed;
    failed.step = QStringLiteral("write");
    failed.error = QStringLiteral("no answer");
    failed.started = at(QStringLiteral("2024-03-01T12:00:00"));
    report.record(failed);
    QString error;
    QVERIFY2(report.write(&error), qPrintable(error));

    VInventory::ImportSummary summary;
    QVERIFY2(VBatchReportImport::importFolder(inventory, folder.path(), &summary, &error), qPrintable(error));
    QCOMPARE(summary.snapshots, 3);
    QCOMPARE(summary.operations, 2);
    QCOMPARE(summary.problems.size(), 1); // notes.vcfg
    QVERIFY(summary.problems.first().contains(QStringLiteral("notes.vcfg")));

    VInventory::Modem modem;
    QVERIFY2(inventory.find(QStringLiteral("substation7"), &modem, &error), qPrintable(error));
    QCOMPARE(modem.identity, QStringLiteral("356938035643807"));
    QCOMPARE(modem.firmware, QStringLiteral("V2.13"));
    VInventory::Snapshot snapshot;
    QVERIFY(inventory.snapshot(modem.identity, QDateTime(), &snapshot, &error));
    QCOMPARE(snapshot.values.value(QStringLiteral("APN1")), QStringLiteral("c"));
    QVERIFY(inventory.find(QStringLiteral("tcp:10.1.1.8:7000"), &modem, &error));
    QCOMPARE(modem.lastOutcomeKind, QStringLiteral("failed"));
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY(inventory.history(QStringLiteral("356938035643809"), &entries, &since, &error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].changedKeys, QStringList{"APN1"});

    // A second import of the same folder adds nothing.
    QVERIFY(VBatchReportImport::importFolder(inventory, folder.path(), &summary, &error));
    QCOMPARE(summary.snapshots, 0);
    QCOMPARE(summary.operations, 0);
    QCOMPARE(summary.skipped, 5);
}

void TstInventory::prunesOldSnapshots()
{
    OPEN_FRESH(inventory);
    QString error;
    for (int modem = 0; modem < 2; ++modem) {
        for (int i = 0; i < 5; ++i) {
            QVERIFY(inventory.settingsSnapshot(QStringLiteral("modem%1").arg(modem),
                                               settings({{QStringLiteral("APN1"), QString::number(i)}}), QStringLiteral("read"),
                                               at(QStringLiteral("2024-01-01T10:00:00")).addDays(i), &error));
        }
    }
    int removed = 0;
    QVERIFY(!inventory.prune(0, &removed, &error));
    QVERIFY2(inventory.prune(2, &removed, &error), qPrintable(error));
    QCOMPARE(removed, 6);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM snapshots")), 4);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), 2);
    VInventory::Snapshot snapshot;
    QVERIFY(inventory.snapshot(QStringLiteral("modem1"), QDateTime(), &snapshot, &error));
    QCOMPARE(snapshot.values.value(QStringLiteral("APN1")), QStringLiteral("4"));
}

void TstInventory::migratesFromEveryEarlierVersion_data()
{
    QTest::addColumn<int>("version");
    for (int version = 1; version < VInventorySchema::CurrentVersion; ++version)
        QTest::addRow("from version %d", version) << version;
}

void TstInventory::migratesFromEveryEarlierVersion()
{
    QFETCH(int, version);
    FRESH_LOCATION(text);
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(text, &location, &error));
    {
        // A database as an earlier program left it, rows and all.
        QSqlDatabase db = QSqlDatabase::addDatabase(location.kind == VInventoryLocation::Kind::SQLite ? "QSQLITE" : "QPSQL",
                                                    QStringLiteral("old"));
        db.setDatabaseName(location.kind == VInventoryLocation::Kind::SQLite ? location.fileName : location.database);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY2(VInventorySchema::migrate(db, version, &error), qPrintable(error));
        QSqlQuery query(db);
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO modems (identity, firmware, last_reached) VALUES ('356938035643801', 'V2.9', '2024-01-01T00:00:00.000Z')"),
                 QStringLiteral("INSERT INTO modems (identity, firmware, last_reached) VALUES ('356938035643802', 'V2.17', '2024-01-01T00:00:00.000Z')"),
                 QStringLiteral("INSERT INTO contents (hash, body) VALUES ('h1', 'APN1=a\n'), ('h2', 'APN1=b\n')"),
                 QStringLiteral("INSERT INTO snapshots (modem_id, taken, why, hash) SELECT id, '2024-01-01T00:00:00.000Z', 'read', 'h1' FROM modems"),
                 QStringLiteral("INSERT INTO snapshots (modem_id, taken, why, hash) SELECT id, '2024-02-01T00:00:00.000Z', 'read', 'h2' FROM modems WHERE identity = '356938035643802'"),
             })
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        if (version >= 2) {
            // What a program of version 2 keeps beside each modem.
            for (const QString &firmware : {QStringLiteral("V2.9"), QStringLiteral("V2.17")}) {
                QVERIFY(query.prepare(QStringLiteral("UPDATE modems SET firmware_key = ? WHERE firmware = ?")));
                query.addBindValue(VInventorySchema::firmwareKey(firmware));
                query.addBindValue(firmware);
                QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            }
            QVERIFY2(query.exec(QStringLiteral("UPDATE modems SET last_snapshot_taken = (SELECT MAX(s.taken) FROM snapshots s"
                                               " WHERE s.modem_id = modems.id)")),
                     qPrintable(query.lastError().text()));
            QVERIFY2(query.exec(QStringLiteral("UPDATE modems SET last_snapshot_hash = (SELECT s.hash FROM snapshots s"
                                               " WHERE s.modem_id = modems.id AND s.taken = modems.last_snapshot_taken)")),
                     qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    QCOMPARE(count(inventory, QStringLiteral("SELECT MAX(version) FROM schema_version")), VInventorySchema::CurrentVersion);
    VInventory::Filter filter;
    filter.firmwareBelow = QStringLiteral("2.13");
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(filter, &modems, &error), qPrintable(error));
    QCOMPARE(modems.size(), 1);
    QCOMPARE(modems[0].identity, QStringLiteral("356938035643801"));
    filter = VInventory::Filter();
    filter.driftTemplate = settings({{QStringLiteral("APN1"), QStringLiteral("a")}});
    QVERIFY(inventory.list(filter, &modems, &error));
    QCOMPARE(modems.size(), 1);
    QCOMPARE(modems[0].identity, QStringLiteral("356938035643802"));
}

void TstInventory::refusesNewerSchema()
{
    FRESH_LOCATION(text);
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(text, &location, &error));
    {
        VInventory inventory;
        QVERIFY2(inventory.open(location, &error), qPrintable(error));
        QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM modems")), 0);
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
        query = QSqlQuery();
        db = QSqlDatabase();
    }
    VInventory inventory;
    QVERIFY(!inventory.open(location, &error));
    QVERIFY2(error.contains(QStringLiteral("99")) && error.contains(QStringLiteral("newer")), qPrintable(error));
    QVERIFY2(error.contains(location.displayName()), qPrintable(error));
    QVERIFY(!inventory.isOpen());
    QVERIFY(!inventory.modemReached(QStringLiteral("x"), {}, {}, {}, QDateTime::currentDateTimeUtc(), &error));
}

void TstInventory::refusesWhatIsNoInventory()
{
    QFETCH_GLOBAL(QString, backend);
    FRESH_LOCATION(text);
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(text, &location, &error));
    if (backend == Sqlite) {
        QFile file(location.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
        file.close();
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
        db.setDatabaseName(location.database);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE meters (id INTEGER)"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    VInventory inventory;
    QVERIFY(!inventory.open(location, &error));
    QVERIFY2(error.contains(location.displayName()), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("not an inventory")) || error.contains(QStringLiteral("other tables")), qPrintable(error));
    if (backend == Sqlite) {
        QFile file(location.fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(8192, 'x')); // left as it was
    }
}

void TstInventory::namesRefusedLogin()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Sqlite) {
        // The file's own permissions are what guards an SQLite inventory.
        FRESH_LOCATION(text);
        VInventoryLocation location;
        QString error;
        QVERIFY(VInventoryLocation::parse(text, &location, &error));
        VInventory inventory;
        QVERIFY2(inventory.open(location, &error), qPrintable(error));
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(location.fileName).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        return;
    }
    if (!m_serverProblem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(m_serverProblem)));
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(m_server.url(QStringLiteral("postgres"), QStringLiteral("nobody")), &location, &error));
    VInventory inventory;
    QVERIFY(!inventory.open(location, &error));
    QVERIFY2(error.contains(QStringLiteral("nobody")) && error.contains(QStringLiteral("refused")), qPrintable(error));
    QVERIFY2(error.contains(location.displayName()), qPrintable(error));
}

void TstInventory::concurrentWritersAllLand()
{
    OPEN_FRESH(inventory);
    constexpr int Threads = 16;
    constexpr int PerThread = 25;
    QAtomicInt failures;
    QVector<QThread *> threads;
    for (int t = 0; t < Threads; ++t) {
        threads << QThread::create([&inventory, &failures, t] {
            for (int i = 0; i < PerThread; ++i) {
                const QString modem = QStringLiteral("modem%1").arg(i % 5);
                const QDateTime now = QDateTime::currentDateTimeUtc();
                QString error;
                if (!inventory.operationFinished(modem, QStringLiteral("write"), now, 10, QStringLiteral("Done"),
                                                 VInventory::Outcome::Done, QString(),
                                                 VInventory::Origin::here(VInventory::Origin::Kind::Batch, t), &error)
                    || !inventory.settingsSnapshot(modem, {{QStringLiteral("APN1"), QString::number(t)}},
                                                   QStringLiteral("verified write"), now, &error)) {
                    qWarning("%s", qPrintable(error));
                    failures.ref();
                }
            }
        });
        threads.last()->start();
    }
    for (QThread *thread : qAsConst(threads)) {
        QVERIFY(thread->wait(120000));
        delete thread;
    }
    QCOMPARE(failures.loadRelaxed(), 0);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM operations")), Threads * PerThread);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM snapshots")), Threads * PerThread);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM modems")), 5);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), Threads);
}

void TstInventory::killedWriterLeavesSoundDatabase()
{
    QFETCH_GLOBAL(QString, backend);
    FRESH_LOCATION(text);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record-loop"), text});
    QVERIFY(child.waitForStarted());
    // Kill it in the middle of its writes, once it has committed a good few.
    int committed = 0;
    QByteArray pending;
    while (committed < 150 && child.state() == QProcess::Running) {
        child.waitForReadyRead(10000);
        pending += child.readAllStandardOutput();
        const int end = pending.lastIndexOf('\n');
        if (end >= 0) {
            const QList<QByteArray> lines = pending.left(end).split('\n');
            committed = lines.last().toInt();
            pending = pending.mid(end + 1);
        }
    }
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished();
    pending += child.readAllStandardOutput();
    for (const QByteArray &line : pending.split('\n')) {
        if (line.toInt() > committed)
            committed = line.toInt();
    }
    QVERIFY2(committed >= 150, child.readAllStandardError().constData());

    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(text, &location, &error));
    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    if (backend == Sqlite) {
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    }
    // Every record it said was done is there, whole: an operation with its
    // snapshot, never one without the other.
    const int operations = count(inventory, QStringLiteral("SELECT COUNT(*) FROM operations"));
    QVERIFY2(operations >= committed, qPrintable(QStringLiteral("%1 < %2").arg(operations).arg(committed)));
    QVERIFY(operations <= committed + 1);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM snapshots s WHERE NOT EXISTS"
                                             " (SELECT 1 FROM contents c WHERE c.hash = s.hash)")), 0);
}

void TstInventory::locationRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected"); // displayName, or a word of the error

    QTest::newRow("file") << "/tmp/x/inv.sqlite" << true << "/tmp/x/inv.sqlite";
    QTest::newRow("sqlite url") << "sqlite:///tmp/x/inv.sqlite" << true << "/tmp/x/inv.sqlite";
    QTest::newRow("postgresql") << "postgresql://fleet@db.example:5433/inventory?sslmode=require" << true
                                << "postgresql://fleet@db.example:5433/inventory";
    QTest::newRow("socket folder") << "postgresql://fleet@localhost/inv?host=/run/postgresql" << true
                                   << "postgresql://fleet@/run/postgresql/inv";
    QTest::newRow("password") << "postgresql://fleet:hunter2@db.example/inventory" << false << ".pgpass";
    QTest::newRow("password option") << "postgresql://fleet@db.example/inventory?password=hunter2" << false << ".pgpass";
    QTest::newRow("other scheme") << "mysql://fleet@db/inv" << false << "neither";
    QTest::newRow("empty") << "  " << false << "empty";
}

void TstInventory::locationRules()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    VInventoryLocation location;
    QString error;
    QCOMPARE(VInventoryLocation::parse(text, &location, &error), ok);
    if (ok)
        QCOMPARE(location.displayName(), expected);
    else
        QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("hunter2")));
}

// A link that never reached a modem is recorded under the connection; once
// a modem is reached over that connection and tells its IMEI, those
// records are its own: no second modem, nothing left behind in --failed,
// the name is one modem's.
void TstInventory::foldsFailedLinksIntoTheModemFoundThere()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString connection = QStringLiteral("tcp:127.0.0.1:47110");
    const QString imei = QStringLiteral("356938035643809");
    VInventory::Origin row = VInventory::Origin::here(VInventory::Origin::Kind::Batch, 0);
    QVERIFY(inventory.setModemName(connection, QStringLiteral("m001"), &error));
    QVERIFY2(inventory.operationFinished(connection, QStringLiteral("backup"), at(QStringLiteral("2027-01-03T08:00:00")), 300,
                                         QStringLiteral("login-refused"), VInventory::Outcome::Refused,
                                         QStringLiteral("Invalid password"), row, &error),
             qPrintable(error));
    // The next run reaches it.
    QVERIFY2(inventory.modemReached(imei, QStringLiteral("3C"), QStringLiteral("V2.13"), connection,
                                    at(QStringLiteral("2027-01-03T09:00:00")), &error),
             qPrintable(error));
    QVERIFY(inventory.setModemName(imei, QStringLiteral("m001"), &error));
    QVERIFY(inventory.operationFinished(imei, QStringLiteral("backup"), at(QStringLiteral("2027-01-03T09:00:00")), 300,
                                        QStringLiteral("done"), VInventory::Outcome::Done, QString(), row, &error));

    QVector<VInventory::Modem> modems;
    QVERIFY(inventory.list(VInventory::Filter(), &modems, &error));
    QCOMPARE(modems.size(), 1);
    QCOMPARE(modems.first().identity, imei);
    VInventory::Filter failed;
    failed.lastFailed = true;
    QVERIFY(inventory.list(failed, &modems, &error));
    QVERIFY(modems.isEmpty());
    VInventory::Modem modem;
    QVERIFY2(inventory.find(QStringLiteral("m001"), &modem, &error), qPrintable(error));
    QCOMPARE(modem.identity, imei);
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY(inventory.history(imei, &entries, &since, &error));
    QCOMPARE(since.size(), 2);
    QCOMPARE(since.first().outcomeKind, QStringLiteral("refused"));
    QCOMPARE(since.last().outcomeKind, QStringLiteral("done"));

    // A connection record that holds a modem's own data (a modem that
    // answers without an IMEI: its settings, its hardware) is a modem of
    // its own and is never folded into another one.
    const QString other = QStringLiteral("tcp:127.0.0.1:47111");
    QVERIFY(inventory.modemReached(other, QStringLiteral("3C"), QStringLiteral("V2.13"), other,
                                   at(QStringLiteral("2027-01-03T08:00:00")), &error));
    QVERIFY(inventory.settingsSnapshot(other, settings({{QStringLiteral("APN1"), QStringLiteral("no.imei")}}),
                                       QStringLiteral("read"), at(QStringLiteral("2027-01-03T08:00:01")), &error));
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643810"), QStringLiteral("3C"), QStringLiteral("V2.13"), other,
                                   at(QStringLiteral("2027-01-03T09:00:00")), &error));
    QVERIFY(inventory.find(other, &modem, &error));
    VInventory::Snapshot snapshot;
    QVERIFY(inventory.snapshot(other, QDateTime(), &snapshot, &error));
    QCOMPARE(snapshot.values.value(QStringLiteral("APN1")), QStringLiteral("no.imei"));
    QVERIFY(!inventory.snapshot(QStringLiteral("356938035643810"), QDateTime(), &snapshot, &error));
}

// What a person decides: a modem forgotten with all its records, one
// modem's records merged into another's, a modem renamed.
void TstInventory::forgetAndMerge()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString a = QStringLiteral("356938035643801");
    const QString b = QStringLiteral("356938035643802");
    for (const QString &modem : {a, b}) {
        QVERIFY(inventory.modemReached(modem, QStringLiteral("3C"), QStringLiteral("V2.13"), QStringLiteral("tcp:10.0.0.1:5000"),
                                       at(QStringLiteral("2027-01-03T08:00:00")), &error));
        QVERIFY(inventory.settingsSnapshot(modem, settings({{QStringLiteral("APN1"), modem}}), QStringLiteral("read"),
                                           at(QStringLiteral("2027-01-03T08:00:01")), &error));
        QVERIFY(inventory.operationFinished(modem, QStringLiteral("read"), at(QStringLiteral("2027-01-03T08:00:00")), 900,
                                            QStringLiteral("done"), VInventory::Outcome::Done, QString(), commandLine(), &error));
    }
    QVERIFY(inventory.signalReading(b, 20, -73, QString(), QString(), at(QStringLiteral("2027-01-03T10:00:00")), &error));
    QVERIFY(inventory.setModemName(b, QStringLiteral("north-7"), &error));
    bool renamed = true;
    QVERIFY2(inventory.merge(b, a, &renamed, &error), qPrintable(error));
    QVERIFY(!renamed);
    VInventory::Modem modem;
    QVERIFY(!inventory.find(b, &modem, &error));
    QVERIFY(inventory.find(a, &modem, &error));
    QCOMPARE(modem.name, QStringLiteral("north-7"));
    QCOMPARE(modem.signalDbm.toInt(), -73);
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY(inventory.history(a, &entries, &since, &error));
    QCOMPARE(entries.size(), 2);
    int operations = 0;
    for (const VInventory::HistoryEntry &entry : qAsConst(entries))
        operations += entry.operations.size();
    QCOMPARE(operations + since.size(), 2);

    QVERIFY(inventory.merge(a, QStringLiteral("356938035643899"), &renamed, &error));
    QVERIFY(renamed);
    QVERIFY(inventory.find(QStringLiteral("356938035643899"), &modem, &error));
    QVERIFY(!inventory.merge(QStringLiteral("nothing"), a, &renamed, &error));
    QVERIFY2(error.contains(QStringLiteral("no modem \"nothing\"")), qPrintable(error));

    int snapshots = 0;
    QVERIFY2(inventory.forget(QStringLiteral("356938035643899"), &operations, &snapshots, &error), qPrintable(error));
    QCOMPARE(operations, 2);
    QCOMPARE(snapshots, 2);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM modems")), 0);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), 0);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM signal_readings")), 0);
    QVERIFY(!inventory.forget(QStringLiteral("356938035643899"), &operations, &snapshots, &error));
}

// Two modems under one identity (an IMEI given twice; two modems that
// tell none behind one address) are not mixed up silently: the modem is
// marked, and list and show say so.
void TstInventory::marksTwoModemsUnderOneIdentity_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("secondConnection");
    QTest::newRow("one IMEI, two sites") << "356938035643809" << "tcp:10.0.0.2:5000";
    QTest::newRow("no IMEI, one address") << "tcp:10.0.0.1:5000" << "tcp:10.0.0.1:5000";
}

void TstInventory::marksTwoModemsUnderOneIdentity()
{
    QFETCH(QString, identity);
    QFETCH(QString, secondConnection);
    OPEN_FRESH(inventory);
    QString error;
    QVERIFY(inventory.modemReached(identity, QStringLiteral("3C"), QStringLiteral("V2.13"), QStringLiteral("tcp:10.0.0.1:5000"),
                                   at(QStringLiteral("2027-01-03T08:00:00")), &error));
    // The same modem again, upgraded: no conflict.
    QVERIFY(inventory.modemReached(identity, QStringLiteral("3C"), QStringLiteral("V2.14"), QStringLiteral("tcp:10.0.0.1:5000"),
                                   at(QStringLiteral("2027-01-03T08:30:00")), &error));
    VInventory::Modem modem;
    QVERIFY(inventory.find(identity, &modem, &error));
    QCOMPARE(modem.conflict, QString());
    QVERIFY(inventory.modemReached(identity, QStringLiteral("3D"), QStringLiteral("V3.01"), secondConnection,
                                   at(QStringLiteral("2027-01-03T09:00:00")), &error));
    QVERIFY(inventory.find(identity, &modem, &error));
    QVERIFY2(modem.conflict.contains(QStringLiteral("3C")) && modem.conflict.contains(QStringLiteral("3D")),
             qPrintable(modem.conflict));
    QVERIFY2(modem.conflict.contains(secondConnection), qPrintable(modem.conflict));
    QVector<VInventory::Modem> modems;
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643801"), QStringLiteral("3C"), QString(), QString(),
                                   at(QStringLiteral("2027-01-03T08:00:00")), &error));
    QVERIFY(inventory.list(VInventory::Filter(), &modems, &error));
    QCOMPARE(modems.size(), 2);
    for (const VInventory::Modem &listed : qAsConst(modems))
        QCOMPARE(listed.conflict.isEmpty(), listed.identity != identity);
}

// Against a modem that answers at once, a step, its snapshot and the next
// step share a millisecond: the order they were recorded in decides, so a
// read stays with its snapshot and a write's verify with the snapshot it
// took.
void TstInventory::ordersOneMillisecondBySequence()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString imei = QStringLiteral("356938035643809");
    const QDateTime now = at(QStringLiteral("2027-01-03T13:16:25.417"));
    const auto operation = [&](const QString &kind) {
        return inventory.operationFinished(imei, kind, now, 0, QStringLiteral("done"), VInventory::Outcome::Done, QString(),
                                           commandLine(), &error);
    };
    const auto snapshot = [&](const QString &apn, const QString &why) {
        return inventory.settingsSnapshot(imei, settings({{QStringLiteral("APN1"), apn}}), why, now, &error);
    };
    // As a session records them: each step's operation, then its snapshot.
    QVERIFY(operation(QStringLiteral("read")));
    QVERIFY(snapshot(QStringLiteral("apn.A"), QStringLiteral("read")));
    QVERIFY(operation(QStringLiteral("write")));
    QVERIFY(operation(QStringLiteral("verify")));
    QVERIFY(snapshot(QStringLiteral("apn.B"), QStringLiteral("verified-write")));
    QVERIFY(operation(QStringLiteral("info")));

    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(imei, &entries, &since, &error), qPrintable(error));
    QCOMPARE(entries.size(), 2);
    const auto kinds = [](const QVector<VInventory::Operation> &operations) {
        QStringList list;
        for (const VInventory::Operation &operation : operations)
            list << operation.kind;
        return list;
    };
    QCOMPARE(entries[0].snapshot.why, QStringLiteral("read"));
    QCOMPARE(kinds(entries[0].operations), QStringList{"read"});
    QCOMPARE(entries[1].snapshot.why, QStringLiteral("verified-write"));
    QCOMPARE(kinds(entries[1].operations), (QStringList{"write", "verify"}));
    QCOMPARE(kinds(since), QStringList{"info"});
    VInventory::Snapshot newest;
    QVERIFY(inventory.snapshot(imei, now, &newest, &error));
    QCOMPARE(newest.values.value(QStringLiteral("APN1")), QStringLiteral("apn.B"));
}

// Who did it: the account the system runs the program as, whatever USER
// says, and on PostgreSQL the role the server knows the connection as.
void TstInventory::recordsTheAccountAndTheRole()
{
    QFETCH_GLOBAL(QString, backend);
    OPEN_FRESH(inventory);
    const QByteArray user = qgetenv("USER");
    qputenv("USER", "alice");
    const VInventory::Origin origin = commandLine();
    qputenv("USER", user);
    const struct passwd *account = getpwuid(geteuid());
    QVERIFY(account);
    QCOMPARE(origin.user, QString::fromLocal8Bit(account->pw_name));
    QCOMPARE(VLocalAccount::userName(), origin.user);
    QVERIFY(!origin.host.isEmpty());

    QString error;
    QVERIFY(inventory.operationFinished(QStringLiteral("356938035643809"), QStringLiteral("read"),
                                        at(QStringLiteral("2027-01-03T08:00:00")), 10, QStringLiteral("done"),
                                        VInventory::Outcome::Done, QString(), origin, &error));
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY(inventory.history(QStringLiteral("356938035643809"), &entries, &since, &error));
    QCOMPARE(since.size(), 1);
    QCOMPARE(since.first().user, origin.user);
    QCOMPARE(since.first().host, origin.host);
    // The test's server logs its URL in as postgres.
    QCOMPARE(since.first().role, backend == Postgres ? QStringLiteral("postgres") : QString());
}

void TstInventory::listsSignalReadings()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString imei = QStringLiteral("356938035643809");
    QVERIFY(inventory.signalReading(imei, 20, -73, QStringLiteral("Velkora Net"), QStringLiteral("3G"),
                                    at(QStringLiteral("2027-01-02T10:00:00")), &error));
    QVERIFY(inventory.signalReading(imei, 99, QVariant(), QString(), QString(), at(QStringLiteral("2027-01-03T10:00:00")), &error));
    QVector<VInventory::SignalReading> readings;
    QVERIFY2(inventory.signalReadings(imei, QDateTime(), &readings, &error), qPrintable(error));
    QCOMPARE(readings.size(), 2);
    QCOMPARE(readings[0].raw, 20);
    QCOMPARE(readings[0].dbm.toInt(), -73);
    QCOMPARE(readings[0].operatorName, QStringLiteral("Velkora Net"));
    QCOMPARE(readings[0].technology, QStringLiteral("3G"));
    QVERIFY(readings[1].dbm.isNull());
    QVERIFY(inventory.signalReadings(imei, at(QStringLiteral("2027-01-03T00:00:00")), &readings, &error));
    QCOMPARE(readings.size(), 1);
    QCOMPARE(readings[0].raw, 99);
}

// A batch run's own folder, imported into the inventory it recorded into:
// its rows are there already, under the modems they reached; the backups
// of its steps without info (named by the row), a second backup of the
// same second among them, are the modems' already too. Rows of a run that
// did not record keep how they ended.
void TstInventory::importOfABatchRunsOwnFolder()
{
    OPEN_FRESH(inventory);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString error;
    const QString imei = QStringLiteral("356938035643801");
    const QString connection = QStringLiteral("tcp:127.0.0.1:47110");
    const QDateTime started = QDateTime(QDate(2027, 1, 3), QTime(8, 16, 3, 120));
    const auto content = settings({{QStringLiteral("APN1"), QStringLiteral("north.apn")}});
    // What the run recorded itself: the backup step of row 0, twice.
    VInventory::Origin row0 = VInventory::Origin::here(VInventory::Origin::Kind::Batch, 0);
    row0.jobList = QStringLiteral("jobs.csv");
    QVERIFY(inventory.modemReached(imei, QStringLiteral("3C"), QStringLiteral("V2.13"), connection, started, &error));
    QVERIFY(inventory.setModemName(imei, QStringLiteral("m001"), &error));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(inventory.operationFinished(imei, QStringLiteral("backup"), started.addMSecs(10 + i), 30,
                                            QStringLiteral("done"), VInventory::Outcome::Done, QString(), row0, &error));
        QVERIFY(inventory.settingsSnapshot(imei, content, QStringLiteral("backup"), started.addMSecs(40 + i), &error));
    }
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("m001-20270103-081603.vcfg"), "[General]\nAPN1=north.apn\n");
    write(QStringLiteral("m001-20270103-081603-2.vcfg"), "[General]\nAPN1=north.apn\n");

    VBatchReport report(folder.filePath(QStringLiteral("report.csv")));
    VBatchResult done;
    done.index = 0;
    done.name = QStringLiteral("m001");
    done.connection = connection;
    done.status = VBatchResult::Status::Done;
    done.step = QStringLiteral("backup");
    done.backupFile = folder.filePath(QStringLiteral("m001-20270103-081603-2.vcfg"));
    done.started = started;
    done.durationMs = 200;
    report.record(done);
    // Rows of a run that did not record (no operations of theirs here).
    const struct {
        int index;
        const char *name;
        const char *outcome;
        const char *kind;
    } ended[] = {{1, "m002", "link-failed", "link failed"}, {2, "m003", "login-refused", "refused"},
                 {3, "m004", "refused", "refused"}, {4, "m005", "", "failed"}};
    for (const auto &row : ended) {
        VBatchResult failed;
        failed.index = row.index;
        failed.name = QString::fromLatin1(row.name);
        failed.connection = QStringLiteral("tcp:127.0.0.1:%1").arg(47110 + row.index);
        failed.status = VBatchResult::Status::Failed;
        failed.step = QStringLiteral("backup");
        failed.error = QStringLiteral("no");
        failed.outcome = QString::fromLatin1(row.outcome);
        failed.started = started.addSecs(row.index);
        failed.durationMs = 100;
        report.record(failed);
    }
    QVERIFY2(report.write(&error), qPrintable(error));

    VInventory::ImportSummary summary;
    QVERIFY2(VBatchReportImport::importFolder(inventory, folder.path(), &summary, &error), qPrintable(error));
    QVERIFY2(summary.problems.isEmpty(), qPrintable(summary.problems.join('\n')));
    QCOMPARE(summary.snapshots, 0);
    QCOMPARE(summary.operations, 4);
    QCOMPARE(summary.skipped, 3); // row 0 and its two backups

    QVector<VInventory::Modem> modems;
    QVERIFY(inventory.list(VInventory::Filter(), &modems, &error));
    QCOMPARE(modems.size(), 5);
    QCOMPARE(modems.first().identity, imei);
    for (const auto &row : ended) {
        VInventory::Modem modem;
        QVERIFY2(inventory.find(QString::fromLatin1(row.name), &modem, &error), qPrintable(error));
        QCOMPARE(modem.lastOutcomeKind, QString::fromLatin1(row.kind));
    }
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM snapshots")), 2);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM modems WHERE identity = 'tcp:127.0.0.1:47110'")), 0);
}

// The child of killedWriterLeavesSoundDatabase: records an operation and
// its snapshot, one transaction each, and says the count after each.
static int recordLoop(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    VInventoryLocation location;
    QString error;
    VInventory inventory;
    if (!VInventoryLocation::parse(QString::fromLocal8Bit(argv[2]), &location, &error) || !inventory.open(location, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (int i = 1; i < 1000000; ++i) {
        const QString modem = QStringLiteral("modem%1").arg(i % 50);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (!inventory.operationFinished(modem, QStringLiteral("read"), now, 1, QStringLiteral("Done"), VInventory::Outcome::Done,
                                         QString(), VInventory::Origin::here(VInventory::Origin::Kind::Batch, i), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
        inventory.settingsSnapshot(modem, {{QStringLiteral("APN1"), QString::number(i)}}, QStringLiteral("read"), now, &error);
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--record-loop") == 0)
        return recordLoop(argc, argv);
    QCoreApplication app(argc, argv);
    TstInventory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inventory.moc"
