// The fleet inventory against both of its back ends: every case runs once on
// an SQLite file in a temporary folder and once on a PostgreSQL server that
// the test starts itself (skipped, saying why, where none is installed).

#include "batch/vbatchreport.h"
#include "batch/vbatchreportimport.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryreports.h"
#include "inventory/vinventoryschema.h"
#include "inventory/vinventorytime.h"
#include "inventory/vsecretskey.h"
#include "inventory/vinventorystatement.h"
#include "inventory/vlocalaccount.h"
#include "settings/vsettingsfile.h"
#include "support/pgserver.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <unistd.h>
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
    void timeForms_data();
    void timeForms();
    void damagedContentIsAnError();
    void secretsSealedAtRest();
    void secretsWithoutAKey();
    void secretsKeyFileRules_data();
    void secretsKeyFileRules();
    void secretsKeyMadeOnceByMany();
    void plainSecretsOfEarlierVersionsSealed();
    void changesAcrossTheFleet();
    void auditListsEveryOperation();
    void acceptsLongValues();
    void nulIsStoredAlikeOnBoth();
    void schemaMessages_data();
    void schemaMessages();
    void prunesByAgeAndTrims();
    void teamRolesShareOneInventory();
    void serverThatStopsAnsweringIsBounded();
    void secretsStayOutOfTheServerLog();
    void lockedFileWaitIsBounded();
    void fullDiskReadsAndNamesTheCause();
    void serverWarningsStayOffStderr();

    void foldsFailedLinksIntoTheModemFoundThere();
    void forgetAndMerge();
    void marksTwoModemsUnderOneIdentity_data();
    void marksTwoModemsUnderOneIdentity();
    void ordersOneMillisecondBySequence();
    void recordsTheAccountAndTheRole();
    void listsSignalReadings();
    void importOfABatchRunsOwnFolder();
    void firmwareKeys_data();
    void firmwareKeys();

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
    // The team's key, as every case but those about keys uses it.
    const QString key = m_folder.filePath(QStringLiteral("team.key"));
    QString error;
    QVERIFY2(VSecretsKey::make(key, &error), qPrintable(error));
    qputenv(VSecretsKey::EnvironmentVariable, QFile::encodeName(key));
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

#define FRESH_LOCATION(var)                                                                                            \
    const QString var = freshLocation();                                                                               \
    if (var.isEmpty())                                                                                                 \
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

#define OPEN_FRESH(inventory)                                                                                          \
    VInventory inventory;                                                                                              \
    if (!openFresh(inventory)) {                                                                                       \
        if (!m_serverProblem.isEmpty())                                                                                \
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(m_serverProblem)));                        \
        QFAIL("cannot open a fresh inventory");                                                                        \
    }

void TstInventory::recordsAndFilters()
{
    OPEN_FRESH(inventory);
    QString error;
    // Firmware compares number by number: 2.9 is below 2.13.
    QVERIFY2(inventory.modemReached(QStringLiteral("356938035643801"), QStringLiteral("0A"),
                                    QStringLiteral("V2.9 build 0100"), QStringLiteral("tcp:10.0.0.1:7000"),
                                    at(QStringLiteral("2024-03-01T10:00:00")), &error),
             qPrintable(error));
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643802"), QStringLiteral("0A"),
                                   QStringLiteral("V2.13 build 0412"), QStringLiteral("tcp:10.0.0.2:7000"),
                                   at(QStringLiteral("2024-05-01T10:00:00")), &error));
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643803"), QStringLiteral("0B"), QStringLiteral("V2.17"),
                                   QStringLiteral("serial:/dev/ttyUSB0"), at(QStringLiteral("2024-05-02T10:00:00")),
                                   &error));
    // An older reach (from an import) does not move the newest back.
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643803"), QStringLiteral("0A"), QStringLiteral("V2.1"),
                                   QStringLiteral("serial:/dev/ttyS0"), at(QStringLiteral("2023-01-01T10:00:00")),
                                   &error));
    QVERIFY(inventory.operationFinished(QStringLiteral("356938035643802"), QStringLiteral("write"),
                                        at(QStringLiteral("2024-05-01T10:00:01")), 1500,
                                        QStringLiteral("The modem refused SRVA"), VInventory::Outcome::Refused,
                                        QStringLiteral("ERROR 4"), commandLine(), &error));
    QVERIFY(inventory.operationFinished(QStringLiteral("356938035643803"), QStringLiteral("read"),
                                        at(QStringLiteral("2024-05-02T10:00:01")), 900, QStringLiteral("Done"),
                                        VInventory::Outcome::Done, QString(),
                                        VInventory::Origin::here(VInventory::Origin::Kind::Batch, 7), &error));
    QVERIFY(inventory.signalReading(QStringLiteral("356938035643803"), 20, -73, QStringLiteral("Operator"),
                                    QStringLiteral("3G"), at(QStringLiteral("2024-05-02T10:00:02")), &error));
    const auto content = settings(
        {{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}, {QStringLiteral("TSIM"), QStringLiteral("1")}});
    QVERIFY(inventory.settingsSnapshot(QStringLiteral("356938035643801"), content, QStringLiteral("read"),
                                       at(QStringLiteral("2024-03-01T10:00:05")), &error));
    auto changed = content;
    changed[QStringLiteral("APN1")] = QStringLiteral("other.apn");
    QVERIFY(inventory.settingsSnapshot(QStringLiteral("356938035643802"), changed, QStringLiteral("read"),
                                       at(QStringLiteral("2024-05-01T10:00:05")), &error));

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
    auto values = settings(
        {{QStringLiteral("APN1"), QStringLiteral("a")}, {QStringLiteral("TSIM"), QStringLiteral("1")}});
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")), 10,
                                        QStringLiteral("Done"), VInventory::Outcome::Done, QString(), commandLine(),
                                        &error));
    QVERIFY(inventory.settingsSnapshot(modem, values, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:01")),
                                       &error));
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("write"), at(QStringLiteral("2024-01-02T10:00:00")), 10,
                                        QStringLiteral("Done"), VInventory::Outcome::Done, QString(),
                                        VInventory::Origin::here(VInventory::Origin::Kind::Window), &error));
    values[QStringLiteral("APN1")] = QStringLiteral("b");
    values[QStringLiteral("SWAP")] = QStringLiteral("0");
    QVERIFY(inventory.settingsSnapshot(modem, values, QStringLiteral("verified write"),
                                       at(QStringLiteral("2024-01-02T10:00:01")), &error));
    // The next step often starts in the millisecond the snapshot was
    // taken: it came after the snapshot, not before it.
    QVERIFY(inventory.operationFinished(modem, QStringLiteral("signal"), at(QStringLiteral("2024-01-02T10:00:01")), 10,
                                        QStringLiteral("Done"), VInventory::Outcome::Done, QString(), commandLine(),
                                        &error));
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
    QVERIFY(inventory.settingsSnapshot(QStringLiteral("356938035643800"),
                                       settings({{QStringLiteral("APN1"), QStringLiteral("y")}}),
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
    const auto older = settings(
        {{QStringLiteral("APN1"), QStringLiteral("old.apn")}, {QStringLiteral("PSW1"), QStringLiteral("s3cret;x")}});
    const auto newer = settings({{QStringLiteral("APN1"), QStringLiteral("new \"apn\"")},
                                 {QStringLiteral("PSW1"), QStringLiteral("s3cret;x")},
                                 {QStringLiteral("PIN1"), QStringLiteral("1234")}});
    QVERIFY(inventory.settingsSnapshot(modem, older, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")),
                                       &error));
    QVERIFY(inventory.settingsSnapshot(modem, newer, QStringLiteral("read"), at(QStringLiteral("2024-02-01T10:00:00")),
                                       &error));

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
    done.info = QStringList{QStringLiteral("HARD=0A"), QStringLiteral("SOFT=V2.13"),
                            QStringLiteral("IMEI=356938035643807")};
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
            QVERIFY(inventory.settingsSnapshot(
                QStringLiteral("modem%1").arg(modem), settings({{QStringLiteral("APN1"), QString::number(i)}}),
                QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")).addDays(i), &error));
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
        QSqlDatabase db = QSqlDatabase::addDatabase(
            location.kind == VInventoryLocation::Kind::SQLite ? "QSQLITE" : "QPSQL", QStringLiteral("old"));
        db.setDatabaseName(location.kind == VInventoryLocation::Kind::SQLite ? location.fileName : location.database);
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY2(VInventorySchema::migrate(db, version, &error), qPrintable(error));
        QSqlQuery query(db);
        for (
            const QString &sql : {
                QStringLiteral(
                    "INSERT INTO modems (identity, firmware, last_reached) VALUES ('356938035643801', 'V2.9', '2024-01-01T00:00:00.000Z')"),
                QStringLiteral(
                    "INSERT INTO modems (identity, firmware, last_reached) VALUES ('356938035643802', 'V2.17', '2024-01-01T00:00:00.000Z')"),
                QStringLiteral(
                    "INSERT INTO contents (hash, body) VALUES ('f57fe5de0818307ec6919870e83a31f349a46915f80e4f43af14f9da1eee733d', 'APN1=a\n'), ('5109ea63f664e1170b060b483aaacf43913935ef4400c9b9186f5fdfe096ff25', 'APN1=b\n')"),
                QStringLiteral(
                    "INSERT INTO snapshots (modem_id, taken, why, hash) SELECT id, '2024-01-01T00:00:00.000Z', 'read', 'f57fe5de0818307ec6919870e83a31f349a46915f80e4f43af14f9da1eee733d' FROM modems"),
                QStringLiteral(
                    "INSERT INTO snapshots (modem_id, taken, why, hash) SELECT id, '2024-02-01T00:00:00.000Z', 'read', '5109ea63f664e1170b060b483aaacf43913935ef4400c9b9186f5fdfe096ff25' FROM modems WHERE identity = '356938035643802'"),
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
            QVERIFY2(query.exec(
                         QStringLiteral("UPDATE modems SET last_snapshot_taken = (SELECT MAX(s.taken) FROM snapshots s"
                                        " WHERE s.modem_id = modems.id)")),
                     qPrintable(query.lastError().text()));
            QVERIFY2(query.exec(
                         QStringLiteral("UPDATE modems SET last_snapshot_hash = (SELECT s.hash FROM snapshots s"
                                        " WHERE s.modem_id = modems.id AND s.taken = modems.last_snapshot_taken)")),
                     qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    QCOMPARE(count(inventory, QStringLiteral("SELECT MAX(version) FROM schema_version")),
             VInventorySchema::CurrentVersion);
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
    QVERIFY2(error.contains(QStringLiteral("not an inventory")) || error.contains(QStringLiteral("other tables")),
             qPrintable(error));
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
    QVERIFY(VInventoryLocation::parse(m_server.url(QStringLiteral("postgres"), QStringLiteral("nobody")), &location,
                                      &error));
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
                                             " (SELECT 1 FROM contents c WHERE c.hash = s.hash)")),
             0);
}

void TstInventory::acceptsLongValues()
{
    OPEN_FRESH(inventory);
    // What a hostile or odd modem may answer: texts far longer than any
    // index key PostgreSQL keeps.
    const QString identity = QStringLiteral("tcp:") + QString(3000, QLatin1Char('h')) + QStringLiteral(":7000");
    const QString name = QString(900, QLatin1Char('n'));
    const QString hardware = QString(1000, QLatin1Char('x'));
    QString firmware;
    for (int i = 0; i < 400; ++i)
        firmware += QStringLiteral("%1.").arg(1000000 + i);
    const QDateTime now = at(QStringLiteral("2027-01-03T10:00:00"));
    QString error;
    QVERIFY2(inventory.modemReached(identity, hardware, firmware, QStringLiteral("tcp:x"), now, &error),
             qPrintable(error));
    QVERIFY2(inventory.setModemName(identity, name, &error), qPrintable(error));
    QVERIFY2(inventory.settingsSnapshot(identity, settings({{QStringLiteral("LOG1"), QString(5000, QLatin1Char('l'))}}),
                                        QStringLiteral("read"), now, &error),
             qPrintable(error));
    VInventory::Modem modem;
    QVERIFY2(inventory.find(name, &modem, &error), qPrintable(error));
    QCOMPARE(modem.identity, identity);
    QCOMPARE(modem.hardware, hardware);
    QCOMPARE(modem.firmware, firmware);
    // The same identity is the same modem, however long.
    QVERIFY2(inventory.modemReached(identity, hardware, firmware, QStringLiteral("tcp:y"), now.addSecs(1), &error),
             qPrintable(error));
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM modems")), 1);
    VInventory::Filter below;
    below.firmwareBelow = QStringLiteral("2000000");
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(below, &modems, &error), qPrintable(error));
    QCOMPARE(modems.size(), 1);
}

void TstInventory::nulIsStoredAlikeOnBoth()
{
    OPEN_FRESH(inventory);
    const QString nul(QChar(0));
    const QDateTime now = at(QStringLiteral("2027-01-03T10:00:00"));
    const QMap<QString, QString> values = settings(
        {{QStringLiteral("APN1"), QStringLiteral("a") + nul + QStringLiteral("b")},
         {QStringLiteral("LOG1"), QStringLiteral("back\\0slash")}});
    QString error;
    // One transaction: the NUL costs none of the records beside it.
    const bool written = inventory.batch(
        [&] {
            return inventory.modemReached(QStringLiteral("356938035643809"), QStringLiteral("4A") + nul,
                                          QStringLiteral("2.13"), QStringLiteral("tcp:a"), now, &error)
                   && inventory.settingsSnapshot(QStringLiteral("356938035643809"), values, QStringLiteral("read"), now,
                                                 &error)
                   && inventory.operationFinished(QStringLiteral("356938035643809"), QStringLiteral("read"), now, 5,
                                                  QStringLiteral("done"), VInventory::Outcome::Done,
                                                  QStringLiteral("x") + nul + QStringLiteral("y"), commandLine(),
                                                  &error);
        },
        &error);
    QVERIFY2(written, qPrintable(error));
    VInventory::Snapshot snapshot;
    QVERIFY2(inventory.snapshot(QStringLiteral("356938035643809"), QDateTime(), &snapshot, &error), qPrintable(error));
    // Settings come back byte for byte (their canonical text escapes a NUL
    // as \0); other texts keep U+FFFD in its place.
    QCOMPARE(snapshot.values, values);
    QCOMPARE(snapshot.hash, VInventory::contentHash(VInventory::canonicalText(values)));
    VInventory::Modem modem;
    QVERIFY2(inventory.find(QStringLiteral("356938035643809"), &modem, &error), qPrintable(error));
    QCOMPARE(modem.hardware, QStringLiteral("4A") + QChar(0xFFFD));
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM operations")), 1);
}

void TstInventory::schemaMessages_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("expected");
    // Another program's table of the same name, no inventory beside it.
    // A version above this program's own, as another program's newer table would hold.
    QTest::newRow("another program's newer version")
        << QStringLiteral("foreign %1").arg(VInventorySchema::CurrentVersion + 1)
        << QStringLiteral("not the inventory's tables");
    QTest::newRow("version -5") << QStringLiteral("set -5") << QStringLiteral("\"-5\" is no version");
    QTest::newRow("version 0") << QStringLiteral("set 0") << QStringLiteral("\"0\" is no version");
    QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("schema_version is empty");
    QTest::newRow("newer") << QStringLiteral("set 99") << QStringLiteral("use a newer Brenox");
}

void TstInventory::schemaMessages()
{
    QFETCH(QString, setUp);
    QFETCH(QString, expected);
    FRESH_LOCATION(text);
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(text, &location, &error));
    {
        VInventory inventory;
        QSqlDatabase db;
        if (setUp.startsWith(QStringLiteral("foreign"))) {
            // The inventory is opened only to reach the database; its tables go.
            QVERIFY2(inventory.open(location, &error), qPrintable(error));
            QVERIFY(inventory.connection(&db, &error));
            QSqlQuery query(db);
            for (const char *table : {"signal_readings", "snapshots", "operations", "modems", "contents"})
                QVERIFY2(query.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table))),
                         qPrintable(query.lastError().text()));
            QVERIFY(query.exec(
                QStringLiteral("UPDATE schema_version SET version = %1").arg(setUp.section(QLatin1Char(' '), 1))));
        } else {
            QVERIFY2(inventory.open(location, &error), qPrintable(error));
            QVERIFY(inventory.connection(&db, &error));
            QSqlQuery query(db);
            QVERIFY(query.exec(setUp == QLatin1String("empty")
                                   ? QStringLiteral("DELETE FROM schema_version")
                                   : QStringLiteral("UPDATE schema_version SET version = %1")
                                         .arg(setUp.section(QLatin1Char(' '), 1))));
        }
        db = QSqlDatabase();
    }
    VInventory inventory;
    QVERIFY(!inventory.open(location, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY2(error.contains(location.displayName()), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("newer")) || setUp == QLatin1String("set 99"), qPrintable(error));
}

void TstInventory::prunesByAgeAndTrims()
{
    QFETCH_GLOBAL(QString, backend);
    OPEN_FRESH(inventory);
    QString error;
    const QDateTime old = at(QStringLiteral("2026-01-01T10:00:00"));
    const QDateTime recent = at(QStringLiteral("2027-01-01T10:00:00"));
    const QString big(20000, QLatin1Char('v'));
    // Two modems: one with old and recent snapshots, one with old ones only.
    const bool filled = inventory.batch(
        [&] {
            bool ok = true;
            for (int i = 0; i < 200 && ok; ++i) {
                const QDateTime when = (i < 150 ? old : recent).addSecs(i);
                ok = inventory.settingsSnapshot(QStringLiteral("A"),
                                                settings({{QStringLiteral("LOG1"), big + QString::number(i)}}),
                                                QStringLiteral("read"), when, &error)
                     && inventory.operationFinished(QStringLiteral("A"), QStringLiteral("read"), when, 1, QString(),
                                                    VInventory::Outcome::Done, QString(), commandLine(), &error)
                     && inventory.signalReading(QStringLiteral("A"), 20, -73, QString(), QString(), when, &error);
            }
            for (int i = 0; i < 3 && ok; ++i)
                ok = inventory.settingsSnapshot(QStringLiteral("B"),
                                                settings({{QStringLiteral("LOG1"), QString::number(i)}}),
                                                QStringLiteral("read"), old.addSecs(i), &error);
            return ok;
        },
        &error);
    QVERIFY2(filled, qPrintable(error));
    VInventory::PruneRequest request;
    request.olderThan = at(QStringLiteral("2026-06-01T00:00:00"));
    request.operations = true;
    request.readings = true;
    VInventory::PruneResult result;
    QVERIFY2(inventory.prune(request, &result, &error), qPrintable(error));
    // A's 150 old snapshots go; B keeps its newest although it is old.
    QCOMPARE(result.snapshots, 150 + 2);
    QCOMPARE(result.operations, 150);
    QCOMPARE(result.readings, 150);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM snapshots")), 50 + 1);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM operations")), 50);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM signal_readings")), 50);
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), 50 + 1);
    if (backend == Sqlite) {
        // The space goes back to the file system.
        QVERIFY(result.reclaimed);
        QVERIFY2(result.bytesAfter < result.bytesBefore / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(result.bytesBefore).arg(result.bytesAfter)));
    }
    // --keep and --older-than together: only what both let go.
    request = VInventory::PruneRequest();
    request.keep = 10;
    request.olderThan = recent.addSecs(180);
    QVERIFY2(inventory.prune(request, &result, &error), qPrintable(error));
    QCOMPARE(result.snapshots, 30);
    QVERIFY(!inventory.prune(VInventory::PruneRequest(), &result, &error));
}

void TstInventory::teamRolesShareOneInventory()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Sqlite)
        QSKIP("roles are PostgreSQL's");
    if (!m_serverProblem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(m_serverProblem)));
    // The documented set-up: a group role owns the database, one login
    // role per engineer is a member of it.
    QString why;
    QVERIFY2(m_server.execute(QStringLiteral("postgres"),
                              {QStringLiteral("CREATE ROLE brenox_owner NOLOGIN"),
                               QStringLiteral("CREATE ROLE alice LOGIN"), QStringLiteral("CREATE ROLE bob LOGIN"),
                               QStringLiteral("CREATE ROLE carol LOGIN"),
                               QStringLiteral("GRANT brenox_owner TO alice, bob"),
                               QStringLiteral("CREATE DATABASE team OWNER brenox_owner"),
                               QStringLiteral("CREATE DATABASE early OWNER brenox_owner")},
                              &why),
             qPrintable(why));
    const QDateTime now = at(QStringLiteral("2027-01-03T10:00:00"));
    const auto record = [&](const QString &database, const QString &user, const QString &identity, QString *error) {
        VInventoryLocation location;
        VInventory inventory;
        return VInventoryLocation::parse(m_server.url(database, user), &location, error)
               && inventory.open(location, error)
               && inventory.modemReached(identity, QStringLiteral("4A"), QStringLiteral("2.13"),
                                         QStringLiteral("tcp:a"), now, error)
               && inventory.settingsSnapshot(identity, settings({{QStringLiteral("APN1"), user}}),
                                             QStringLiteral("read"), now, error)
               && inventory.operationFinished(identity, QStringLiteral("read"), now, 1, QString(),
                                              VInventory::Outcome::Done, QString(), commandLine(), error);
    };
    QString error;
    QVERIFY2(record(QStringLiteral("team"), QStringLiteral("alice"), QStringLiteral("1"), &error), qPrintable(error));
    QVERIFY2(record(QStringLiteral("team"), QStringLiteral("bob"), QStringLiteral("2"), &error), qPrintable(error));
    QVERIFY2(record(QStringLiteral("team"), QStringLiteral("bob"), QStringLiteral("1"), &error), qPrintable(error));
    // Not a member: refused, naming the table.
    QVERIFY(!record(QStringLiteral("team"), QStringLiteral("carol"), QStringLiteral("3"), &error));
    QVERIFY2(error.contains(QStringLiteral("permission denied")), qPrintable(error));

    // Tables an earlier version made as alice pass to the team's role with init.
    {
        VInventoryLocation location;
        QVERIFY(VInventoryLocation::parse(m_server.url(QStringLiteral("early"), QStringLiteral("alice")), &location,
                                          &error));
        VInventory inventory;
        QVERIFY2(inventory.open(location, VInventory::OpenMode::Migrate, QStringLiteral("alice"), &error),
                 qPrintable(error));
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE relname = 'modems'"))
                && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("alice"));
    }
    QVERIFY(!record(QStringLiteral("early"), QStringLiteral("bob"), QStringLiteral("2"), &error));
    {
        VInventoryLocation location;
        QVERIFY(VInventoryLocation::parse(m_server.url(QStringLiteral("early"), QStringLiteral("alice")), &location,
                                          &error));
        VInventory inventory;
        QString owner;
        QVERIFY2(inventory.initialize(location, QString(), &owner, &error), qPrintable(error));
        QCOMPARE(owner, QStringLiteral("brenox_owner"));
    }
    QVERIFY2(record(QStringLiteral("early"), QStringLiteral("bob"), QStringLiteral("2"), &error), qPrintable(error));
}

void TstInventory::serverThatStopsAnsweringIsBounded()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Sqlite)
        QSKIP("a server is PostgreSQL's");
    OPEN_FRESH(inventory);
    QSqlDatabase db;
    QString error;
    QVERIFY(inventory.connection(&db, &error));
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next());
    const pid_t serverProcess = static_cast<pid_t>(query.value(0).toLongLong());
    query = QSqlQuery();
    const pid_t postmaster = static_cast<pid_t>(m_server.postmasterPid());
    QVERIFY(postmaster > 0);
    inventory.setWaitLimitMs(1500);
    // The server's processes stop as a machine that hangs does: no error,
    // no answer, the socket open.
    QCOMPARE(::kill(serverProcess, SIGSTOP), 0);
    QCOMPARE(::kill(postmaster, SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    const bool written = inventory.modemReached(QStringLiteral("1"), {}, {}, {}, QDateTime::currentDateTimeUtc(),
                                                &error);
    const qint64 firstMs = clock.elapsed();
    // A program told to end gives up at once, also while connecting again.
    QTimer::singleShot(300, [] { VInventoryStatement::cancelAll(); });
    clock.restart();
    QVector<VInventory::Modem> modems;
    QThread *asker = QThread::create([&] {
        QString why;
        inventory.list(VInventory::Filter(), &modems, &why);
    });
    asker->start();
    while (!asker->wait(20))
        QCoreApplication::processEvents();
    const qint64 secondMs = clock.elapsed();
    delete asker;
    VInventoryStatement::resumeAll();
    ::kill(postmaster, SIGCONT);
    ::kill(serverProcess, SIGCONT);
    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("did not answer")), qPrintable(error));
    QVERIFY2(error.contains(inventory.location().displayName()), qPrintable(error));
    QVERIFY2(firstMs < 5000, qPrintable(QString::number(firstMs)));
    QVERIFY2(secondMs < VInventory::ConnectTimeoutS * 1000 + 1000, qPrintable(QString::number(secondMs)));
    // Once the server answers again, so does the inventory.
    QTRY_VERIFY_WITH_TIMEOUT(
        inventory.modemReached(QStringLiteral("1"), {}, {}, {}, QDateTime::currentDateTimeUtc(), &error), 20000);
}

void TstInventory::secretsStayOutOfTheServerLog()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Sqlite)
        QSKIP("a server log is PostgreSQL's");
    OPEN_FRESH(inventory);
    if (!VInventoryStatement::boundOnPostgreSQL())
        QSKIP("built without libpq's header: statements go through Qt's driver");
    QString error;
    QVERIFY2(inventory.modemReached(QStringLiteral("1"), {}, {}, {}, QDateTime::currentDateTimeUtc(), &error),
             qPrintable(error));
    // Another session holds the table: the statement runs into the lock
    // time-out, and the server logs it.
    VInventoryLocation location = inventory.location();
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
    holder.setDatabaseName(location.database);
    holder.setHostName(location.host);
    holder.setPort(location.port);
    holder.setUserName(location.user);
    QVERIFY(holder.open());
    QVERIFY(holder.transaction());
    QSqlQuery lock(holder);
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE contents IN ACCESS EXCLUSIVE MODE")));
    const QString secret = QStringLiteral("Secret-%1").arg(QDateTime::currentMSecsSinceEpoch());
    const bool written = inventory.settingsSnapshot(QStringLiteral("1"), settings({{QStringLiteral("PSW1"), secret}}),
                                                    QStringLiteral("read"), QDateTime::currentDateTimeUtc(), &error);
    holder.rollback();
    lock = QSqlQuery();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    QVERIFY(!written);
    QVERIFY2(error.contains(QStringLiteral("lock")), qPrintable(error));
    QFile log(m_server.logFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains("INSERT INTO contents"), text.right(2000).constData()); // the statement is logged
    QVERIFY2(!text.contains(secret.toUtf8()), "the secret reached the server's log");
}

void TstInventory::lockedFileWaitIsBounded()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Postgres)
        QSKIP("a file lock is SQLite's");
    OPEN_FRESH(inventory);
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(inventory.location().fileName);
    QVERIFY(holder.open());
    QSqlQuery lock(holder);
    QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    inventory.setWaitLimitMs(800);
    QElapsedTimer clock;
    clock.start();
    QString error;
    QVERIFY(!inventory.modemReached(QStringLiteral("1"), {}, {}, {}, QDateTime::currentDateTimeUtc(), &error));
    const qint64 elapsed = clock.elapsed();
    lock.exec(QStringLiteral("ROLLBACK"));
    lock = QSqlQuery();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    QVERIFY2(error.contains(QStringLiteral("holds the inventory's write lock")), qPrintable(error));
    QVERIFY2(elapsed >= 700 && elapsed < 5000, qPrintable(QString::number(elapsed)));
    QVERIFY2(inventory.modemReached(QStringLiteral("1"), {}, {}, {}, QDateTime::currentDateTimeUtc(), &error),
             qPrintable(error));
}

void TstInventory::fullDiskReadsAndNamesTheCause()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Postgres)
        QSKIP("a full disk under the file is SQLite's");
    if (::geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    QTemporaryDir mountPoint;
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=4m,mode=0700"), QStringLiteral("brenox-full"), mountPoint.path()});
    if (!mount.waitForFinished(20000) || mount.exitCode() != 0)
        QSKIP(qPrintable(
            QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(mount.readAllStandardError()))));
    struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path}); }
    } unmount{mountPoint.path()};
    const QString file = mountPoint.filePath(QStringLiteral("inventory.sqlite"));
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(file, &location, &error));
    {
        VInventory inventory;
        QVERIFY2(inventory.open(location, &error), qPrintable(error));
        QVERIFY2(inventory.modemReached(QStringLiteral("356938035643809"), QStringLiteral("4A"), QStringLiteral("2.13"),
                                        QStringLiteral("tcp:a"), QDateTime::currentDateTimeUtc(), &error),
                 qPrintable(error));
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        QSqlQuery checkpoint(db);
        QVERIFY(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    // The WAL and its index go as when the last program to close the file
    // checkpoints; then the disk fills up.
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    {
        QFile filler(mountPoint.filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
        const QByteArray small(512, 'f');
        while (filler.write(small) == small.size() && filler.flush()) { }
    }
    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    QVERIFY2(inventory.readOnlyReason().contains(QStringLiteral("disk is full")),
             qPrintable(inventory.readOnlyReason()));
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(VInventory::Filter(), &modems, &error), qPrintable(error));
    QCOMPARE(modems.size(), 1);
    QVERIFY(!inventory.modemReached(QStringLiteral("356938035643809"), {}, {}, {}, QDateTime::currentDateTimeUtc(),
                                    &error));
    QVERIFY2(error.contains(QStringLiteral("disk is full")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("not an inventory")), qPrintable(error));
}

void TstInventory::serverWarningsStayOffStderr()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == Sqlite)
        QSKIP("server notices are PostgreSQL's");
    OPEN_FRESH(inventory);
    QSqlDatabase db;
    QString error;
    QVERIFY(inventory.connection(&db, &error));
    QTemporaryFile captured;
    QVERIFY(captured.open());
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(captured.handle(), 2);
    const QString noisy = QStringLiteral(
        "DO $$BEGIN RAISE WARNING 'noisy server'; RAISE NOTICE 'chatty server'; END$$");
    VInventoryStatement statement(db);
    const bool bound = statement.exec(noisy, &error);
    // Qt's driver on the same connection (the migrations use it) too.
    QSqlQuery query(db);
    const bool viaQt = query.exec(noisy);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QVERIFY2(bound, qPrintable(error));
    QVERIFY(viaQt);
    captured.seek(0);
    const QByteArray text = captured.readAll();
    QVERIFY2(!text.contains("server"), text.constData());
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
    QTest::newRow("password option") << "postgresql://fleet@db.example/inventory?password=hunter2" << false
                                     << ".pgpass";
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
    QVERIFY2(inventory.operationFinished(connection, QStringLiteral("backup"),
                                         at(QStringLiteral("2027-01-03T08:00:00")), 300,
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
    QVERIFY(inventory.modemReached(QStringLiteral("356938035643810"), QStringLiteral("3C"), QStringLiteral("V2.13"),
                                   other, at(QStringLiteral("2027-01-03T09:00:00")), &error));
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
        QVERIFY(inventory.modemReached(modem, QStringLiteral("3C"), QStringLiteral("V2.13"),
                                       QStringLiteral("tcp:10.0.0.1:5000"), at(QStringLiteral("2027-01-03T08:00:00")),
                                       &error));
        QVERIFY(inventory.settingsSnapshot(modem, settings({{QStringLiteral("APN1"), modem}}), QStringLiteral("read"),
                                           at(QStringLiteral("2027-01-03T08:00:01")), &error));
        QVERIFY(inventory.operationFinished(modem, QStringLiteral("read"), at(QStringLiteral("2027-01-03T08:00:00")),
                                            900, QStringLiteral("done"), VInventory::Outcome::Done, QString(),
                                            commandLine(), &error));
    }
    QVERIFY(
        inventory.signalReading(b, 20, -73, QString(), QString(), at(QStringLiteral("2027-01-03T10:00:00")), &error));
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
    QTest::newRow("one IMEI, two sites") << "356938035643809"
                                         << "tcp:10.0.0.2:5000";
    QTest::newRow("no IMEI, one address") << "tcp:10.0.0.1:5000"
                                          << "tcp:10.0.0.1:5000";
}

void TstInventory::marksTwoModemsUnderOneIdentity()
{
    QFETCH(QString, identity);
    QFETCH(QString, secondConnection);
    OPEN_FRESH(inventory);
    QString error;
    QVERIFY(inventory.modemReached(identity, QStringLiteral("3C"), QStringLiteral("V2.13"),
                                   QStringLiteral("tcp:10.0.0.1:5000"), at(QStringLiteral("2027-01-03T08:00:00")),
                                   &error));
    // The same modem again, upgraded: no conflict.
    QVERIFY(inventory.modemReached(identity, QStringLiteral("3C"), QStringLiteral("V2.14"),
                                   QStringLiteral("tcp:10.0.0.1:5000"), at(QStringLiteral("2027-01-03T08:30:00")),
                                   &error));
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
        return inventory.operationFinished(imei, kind, now, 0, QStringLiteral("done"), VInventory::Outcome::Done,
                                           QString(), commandLine(), &error);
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
    QVERIFY(inventory.signalReading(imei, 99, QVariant(), QString(), QString(),
                                    at(QStringLiteral("2027-01-03T10:00:00")), &error));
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
                                            QStringLiteral("done"), VInventory::Outcome::Done, QString(), row0,
                                            &error));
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
    const struct
    {
        int index;
        const char *name;
        const char *outcome;
        const char *kind;
    } ended[] = {{1, "m002", "link-failed", "link failed"},
                 {2, "m003", "login-refused", "login refused"},
                 {3, "m004", "refused", "refused"},
                 {4, "m005", "", "failed"}};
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
    if (!VInventoryLocation::parse(QString::fromLocal8Bit(argv[2]), &location, &error)
        || !inventory.open(location, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (int i = 1; i < 1000000; ++i) {
        const QString modem = QStringLiteral("modem%1").arg(i % 50);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (!inventory.operationFinished(modem, QStringLiteral("read"), now, 1, QStringLiteral("Done"),
                                         VInventory::Outcome::Done, QString(),
                                         VInventory::Origin::here(VInventory::Origin::Kind::Batch, i), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%d\n", i);
        std::fflush(stdout);
        inventory.settingsSnapshot(modem, {{QStringLiteral("APN1"), QString::number(i)}}, QStringLiteral("read"), now,
                                   &error);
    }
    return 0;
}

void TstInventory::firmwareKeys_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("key");
    QTest::newRow("runs of digits") << "V2.13 b0412"
                                    << "0000000002.0000000013.0000000412";
    QTest::newRow("no digits") << "beta"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("zeros") << "000"
                           << "0000000000";
    QTest::newRow("digits at both ends") << "7x9"
                                         << "0000000007.0000000009";
    QTest::newRow("longer than ten") << "12345678901234"
                                     << "12345678901234";
    QTest::newRow("other scripts' digits are no numbers") << QString::fromUtf8("V\u0663.12 \uff15") << "0000000012";
    QString many;
    QStringList parts;
    for (int i = 1; i <= 30; ++i) {
        many += QStringLiteral("%1.").arg(i);
        if (i <= VInventorySchema::MaxFirmwareParts)
            parts << QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
    }
    QTest::newRow("the first numbers decide") << many << parts.join('.');
}

void TstInventory::firmwareKeys()
{
    QFETCH(QString, firmware);
    QFETCH(QString, key);
    QCOMPARE(VInventorySchema::firmwareKey(firmware), key);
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

void TstInventory::timeForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: refused
    const QDate day(2027, 1, 3);
    QTest::newRow("a day") << "2027-01-03" << day.startOfDay();
    QTest::newRow("as the tool prints") << "2027-01-03 13:16:25" << QDateTime(day, QTime(13, 16, 25));
    QTest::newRow("printed, minutes") << "2027-01-03 13:16" << QDateTime(day, QTime(13, 16));
    QTest::newRow("ISO local") << "2027-01-03T13:16:25" << QDateTime(day, QTime(13, 16, 25));
    QTest::newRow("ISO UTC with ms") << "2027-01-03T13:16:25.250Z" << QDateTime(day, QTime(13, 16, 25, 250), Qt::UTC);
    QTest::newRow("ISO offset") << "2027-01-03T13:16+03:00" << QDateTime(day, QTime(10, 16), Qt::UTC);
    QTest::newRow("ISO offset, no colon") << "2027-01-03T13:16:00-0130" << QDateTime(day, QTime(14, 46), Qt::UTC);
    QTest::newRow("garbage after a day") << "2027-01-03garbage" << QDateTime();
    QTest::newRow("garbage after a time") << "2027-01-03 13:16:25x" << QDateTime();
    QTest::newRow("no such day") << "2027-02-30" << QDateTime();
    QTest::newRow("no such hour") << "2027-01-03T25:00" << QDateTime();
    QTest::newRow("zone without a time") << "2027-01-03Z" << QDateTime();
    QTest::newRow("day first") << "03.01.2027" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TstInventory::timeForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = VInventoryTime::parse(text);
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(parsed.toUTC(), expected.toUTC());
    QDateTime time;
    QString error;
    QCOMPARE(VInventoryTime::parse(text, QStringLiteral("--at"), &time, &error), expected.isValid());
    if (!expected.isValid())
        QVERIFY2(error.contains(QStringLiteral("--at: \"%1\"").arg(text)), qPrintable(error));
}

// Overwritten pages leave a content that no longer matches its hash: every
// question that reads it fails naming the modem, and the check finds it.
void TstInventory::damagedContentIsAnError()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString modem = QStringLiteral("356938035643809");
    const auto first = settings(
        {{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}, {QStringLiteral("TSIM"), QStringLiteral("1")}});
    auto second = first;
    second[QStringLiteral("NTPZ")] = QStringLiteral("+3");
    QVERIFY(inventory.settingsSnapshot(modem, first, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")),
                                       &error));
    QVERIFY(inventory.settingsSnapshot(modem, second, QStringLiteral("read"), at(QStringLiteral("2024-02-01T10:00:00")),
                                       &error));
    QStringList faults;
    QVERIFY2(inventory.check(&faults, &error), qPrintable(error));
    QCOMPARE(faults, QStringList());

    QSqlDatabase db;
    QVERIFY(inventory.connection(&db, &error));
    QSqlQuery query(db);
    QVERIFY(query.prepare(QStringLiteral("UPDATE contents SET body = ? WHERE hash = ?")));
    query.addBindValue(QStringLiteral("APN1=fleet.apn\n")); // cut short
    query.addBindValue(VInventory::contentHash(VInventory::canonicalText(second)));
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));

    VInventory::Snapshot snapshot;
    QVERIFY(!inventory.snapshot(modem, QDateTime(), &snapshot, &error));
    QVERIFY2(error.contains(modem) && error.contains(QStringLiteral("damaged")), qPrintable(error));
    // The older one is sound and still read.
    QVERIFY2(inventory.snapshot(modem, at(QStringLiteral("2024-01-15T00:00:00")), &snapshot, &error),
             qPrintable(error));
    QCOMPARE(snapshot.values, first);
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY(!inventory.history(modem, &entries, &since, &error));
    QVERIFY2(error.contains(modem) && error.contains(QStringLiteral("damaged")), qPrintable(error));
    VInventory::Filter filter;
    filter.driftTemplate = settings({{QStringLiteral("NTPZ"), QStringLiteral("+3")}});
    QVector<VInventory::Modem> modems;
    QVERIFY(!inventory.list(filter, &modems, &error));
    QVERIFY2(error.contains(modem) && error.contains(QStringLiteral("damaged")), qPrintable(error));
    QVERIFY(inventory.check(&faults, &error));
    QCOMPARE(faults.size(), 1);
    QVERIFY2(faults[0].contains(modem) && faults[0].contains(QStringLiteral("damaged")), qPrintable(faults[0]));
}

namespace {

QString storedBodies(VInventory &inventory)
{
    QSqlDatabase db;
    QString error;
    if (!inventory.connection(&db, &error))
        return error;
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT body FROM contents"));
    QString bodies;
    while (query.next())
        bodies += query.value(0).toString();
    return bodies;
}

} // namespace

// With the team's key: the secrets are stored sealed (nothing of them in
// the database's text), read back as the modem held them; a fleet holding
// one template is still one content. Without the key: left out of the
// values, yet the history and drift still see what changed.
void TstInventory::secretsSealedAtRest()
{
    FRESH_LOCATION(text);
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(text, &location, &error));
    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    QVERIFY(inventory.secretsKey().isValid());
    const QString north = QStringLiteral("356938035643809");
    const QString south = QStringLiteral("356938035643817");
    const auto fleet = settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")},
                                 {QStringLiteral("PSW1"), QStringLiteral("s3cret")},
                                 {QStringLiteral("PIN1"), QStringLiteral("4711")},
                                 {QStringLiteral("PIN2"), QString()}});
    QVERIFY(inventory.settingsSnapshot(north, fleet, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")),
                                       &error));
    QVERIFY(inventory.settingsSnapshot(south, fleet, QStringLiteral("read"), at(QStringLiteral("2024-01-01T11:00:00")),
                                       &error));
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), 1);
    auto changed = fleet;
    changed[QStringLiteral("PSW1")] = QStringLiteral("n3w");
    QVERIFY(inventory.settingsSnapshot(north, changed, QStringLiteral("verified-write"),
                                       at(QStringLiteral("2024-02-01T10:00:00")), &error));
    const QString bodies = storedBodies(inventory);
    QVERIFY2(bodies.contains(QStringLiteral("APN1=fleet.apn")), qPrintable(bodies));
    for (const QString &secret : {QStringLiteral("s3cret"), QStringLiteral("4711"), QStringLiteral("n3w")})
        QVERIFY2(!bodies.contains(secret), qPrintable(bodies));

    VInventory::Snapshot snapshot;
    QVERIFY2(inventory.snapshot(north, QDateTime(), &snapshot, &error), qPrintable(error));
    QCOMPARE(snapshot.values, changed);
    QVERIFY(snapshot.sealed.isEmpty());
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY(inventory.history(north, &entries, &since, &error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].changedKeys, QStringList{"PSW1"});

    // The same database, no key.
    VInventory keyless;
    QVERIFY(keyless.open(location, &error));
    keyless.setSecretsKey(VSecretsKey());
    QVERIFY(keyless.snapshot(north, QDateTime(), &snapshot, &error));
    QCOMPARE(snapshot.values,
             settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}, {QStringLiteral("PIN2"), QString()}}));
    QCOMPARE(snapshot.sealed.keys(), (QStringList{"PIN1", "PSW1"}));
    QVERIFY(keyless.history(north, &entries, &since, &error));
    QCOMPARE(entries[1].changedKeys, QStringList{"PSW1"}); // PIN1 is the same token, PSW1 another
    QVector<VInventoryReports::Change> changes;
    VInventoryReports::Range range;
    range.since = at(QStringLiteral("2024-01-15T00:00:00"));
    QVERIFY2(VInventoryReports::changes(keyless, range, &changes, &error), qPrintable(error));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].key, QStringLiteral("PSW1"));
    QVERIFY(changes[0].sealed);
    QVERIFY(changes[0].before.isEmpty() && changes[0].after.isEmpty());
    // Drift: with the key, a template's secret is judged by its token;
    // without it, left unjudged rather than reported.
    VInventory::Filter filter;
    filter.driftTemplate = settings(
        {{QStringLiteral("PSW1"), QStringLiteral("s3cret")}, {QStringLiteral("APN1"), QStringLiteral("fleet.apn")}});
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(filter, &modems, &error), qPrintable(error));
    QCOMPARE(modems.size(), 1);
    QCOMPARE(modems[0].identity, north);
    QCOMPARE(modems[0].driftKeys, QStringList{"PSW1"});
    QVERIFY(keyless.list(filter, &modems, &error));
    QCOMPARE(modems.size(), 0);
    // Another key opens nothing, and says nothing of the values.
    const QString otherFile = m_folder.filePath(QStringLiteral("other-%1.key").arg(m_databases));
    VSecretsKey other;
    QVERIFY(VSecretsKey::make(otherFile, &error) && VSecretsKey::load(otherFile, &other, &error));
    keyless.setSecretsKey(other);
    QVERIFY(keyless.snapshot(north, QDateTime(), &snapshot, &error));
    QCOMPARE(snapshot.sealed.keys(), (QStringList{"PIN1", "PSW1"}));
}

// No key anywhere: a shared database keeps no secret at all (the keys,
// not the values); an SQLite file makes the user's own key on its first
// secret, 0600 in a 0700 folder, and seals with it.
void TstInventory::secretsWithoutAKey()
{
    QFETCH_GLOBAL(QString, backend);
    const QByteArray team = qgetenv(VSecretsKey::EnvironmentVariable);
    qunsetenv(VSecretsKey::EnvironmentVariable);
    QFile::remove(VSecretsKey::defaultFile());
    const auto restore = qScopeGuard([team] { qputenv(VSecretsKey::EnvironmentVariable, team); });
    OPEN_FRESH(inventory);
    QVERIFY(!inventory.secretsKey().isValid());
    QString error;
    const QString modem = QStringLiteral("356938035643809");
    const auto values = settings(
        {{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}, {QStringLiteral("PSW1"), QStringLiteral("s3cret")}});
    QVERIFY2(inventory.settingsSnapshot(modem, values, QStringLiteral("read"),
                                        at(QStringLiteral("2024-01-01T10:00:00")), &error),
             qPrintable(error));
    QVERIFY(!storedBodies(inventory).contains(QStringLiteral("s3cret")));
    VInventory::Snapshot snapshot;
    QVERIFY(inventory.snapshot(modem, QDateTime(), &snapshot, &error));
    if (backend == Sqlite) {
        const QFileInfo key(VSecretsKey::defaultFile());
        QVERIFY(key.exists());
        struct stat file
        {
        }, folder{};
        QCOMPARE(::stat(QFile::encodeName(key.filePath()).constData(), &file), 0);
        QCOMPARE(::stat(QFile::encodeName(key.path()).constData(), &folder), 0);
        QCOMPARE(int(file.st_mode & 0777), 0600);
        QCOMPARE(int(folder.st_mode & 0077), 0);
        QCOMPARE(snapshot.values, values);
        QFile::remove(VSecretsKey::defaultFile());
    } else {
        QVERIFY(!QFile::exists(VSecretsKey::defaultFile()));
        QCOMPARE(snapshot.values, settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}}));
        QCOMPARE(snapshot.sealed, settings({{QStringLiteral("PSW1"), QString()}}));
    }
}

void TstInventory::secretsKeyFileRules_data()
{
    QTest::addColumn<QString>("content"); // "MADE": a key made by make()
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("problem"); // empty: loads
    QTest::newRow("made") << "MADE" << 0600 << "";
    QTest::newRow("readable by the group") << "MADE" << 0640 << "can be read or written by other users";
    QTest::newRow("readable by all") << "MADE" << 0644 << "can be read or written by other users";
    QTest::newRow("no key in it") << "# nothing\n" << 0600 << "holds no key";
    QTest::newRow("short key") << "c2hvcnQ=\n" << 0600 << "holds no key";
    QTest::newRow("missing") << "" << 0 << "does not exist";
    QTest::newRow("another user's") << "OTHER" << 0600 << "belongs to another user";
}

void TstInventory::secretsKeyFileRules()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != Sqlite)
        QSKIP("a key file is the same for both back ends");
    QFETCH(QString, content);
    QFETCH(int, mode);
    QFETCH(QString, problem);
    const QString file = m_folder.filePath(
        QStringLiteral("rule-%1.key").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QString error;
    if (content == QLatin1String("OTHER")) {
        // Made, then given to nobody: only root can do that here.
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QVERIFY2(VSecretsKey::make(file, &error), qPrintable(error));
        QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
    } else if (content == QLatin1String("MADE")) {
        QVERIFY2(VSecretsKey::make(file, &error), qPrintable(error));
        // Never over an existing file: the old key's secrets would be lost.
        QVERIFY(!VSecretsKey::make(file, &error));
        QVERIFY2(error.contains(QStringLiteral("never replaces")), qPrintable(error));
    } else if (mode) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content.toUtf8());
    }
    if (mode)
        QVERIFY(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode)) == 0);
    VSecretsKey key;
    error.clear();
    QCOMPARE(VSecretsKey::load(file, &key, &error), problem.isEmpty());
    if (problem.isEmpty()) {
        QVERIFY(key.isValid());
        QCOMPARE(key.id().size(), 16);
        // A modem's value may hold a NUL: it comes back whole.
        const QString secret = QStringLiteral("s3") + QChar(0) + QStringLiteral("cret");
        const QString stored = key.seal(QStringLiteral("PSW1"), secret);
        QVERIFY(!stored.contains(QChar(0)));
        QString value;
        QVERIFY(key.open(QStringLiteral("PSW1"), stored, &value));
        QCOMPARE(value, secret);
        // Sealed under another name, or tampered with, it does not open.
        QVERIFY(!key.open(QStringLiteral("PSW2"), stored, &value));
        QString tampered = stored;
        // A character of the box itself (the last four of base64 may carry
        // padding bits that decode to nothing).
        const int at = tampered.size() - 10;
        tampered[at] = tampered[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!key.open(QStringLiteral("PSW1"), tampered, &value));
    } else {
        QVERIFY2(error.contains(problem) && error.contains(file), qPrintable(error));
    }
}

// Every change of every modem since a time, who made it, the keys asked for.
void TstInventory::changesAcrossTheFleet()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString north = QStringLiteral("356938035643809");
    const QString south = QStringLiteral("356938035643817");
    const auto base = settings(
        {{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}, {QStringLiteral("NTPZ"), QStringLiteral("+3")}});
    auto onSite = base;
    onSite[QStringLiteral("APN1")] = QStringLiteral("field.apn");
    auto later = onSite;
    later[QStringLiteral("NTPZ")] = QStringLiteral("+4");
    later.remove(QStringLiteral("APN1"));
    const VInventory::Origin window = VInventory::Origin::here(VInventory::Origin::Kind::Window);
    VInventory::Origin batch = VInventory::Origin::here(VInventory::Origin::Kind::Batch, 4);
    batch.jobList = QStringLiteral("rollout.csv");
    QVERIFY(inventory.settingsSnapshot(north, base, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")),
                                       &error));
    QVERIFY(inventory.settingsSnapshot(south, base, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")),
                                       &error));
    QVERIFY(inventory.operationFinished(north, QStringLiteral("write"), at(QStringLiteral("2024-02-01T10:00:00")), 10,
                                        QStringLiteral("done"), VInventory::Outcome::Done, QString(), window, &error));
    QVERIFY(inventory.settingsSnapshot(north, onSite, QStringLiteral("verified-write"),
                                       at(QStringLiteral("2024-02-01T10:00:01")), &error));
    QVERIFY(inventory.operationFinished(south, QStringLiteral("backup"), at(QStringLiteral("2024-03-01T10:00:00")), 10,
                                        QStringLiteral("done"), VInventory::Outcome::Done, QString(), batch, &error));
    QVERIFY(inventory.settingsSnapshot(south, later, QStringLiteral("backup"),
                                       at(QStringLiteral("2024-03-01T10:00:01")), &error));
    // No change: not listed.
    QVERIFY(inventory.settingsSnapshot(north, onSite, QStringLiteral("read"), at(QStringLiteral("2024-03-02T10:00:00")),
                                       &error));

    VInventoryReports::Range range;
    range.since = at(QStringLiteral("2024-01-15T00:00:00"));
    QVector<VInventoryReports::Change> changes;
    QVERIFY2(VInventoryReports::changes(inventory, range, &changes, &error), qPrintable(error));
    QStringList lines;
    for (const auto &change : qAsConst(changes))
        lines << QStringLiteral("%1 %2 %3>%4 %5 %6")
                     .arg(change.identity.right(2), change.key, change.hadBefore ? change.before : QStringLiteral("-"),
                          change.hasAfter ? change.after : QStringLiteral("-"), change.by.origin)
                     .arg(change.by.jobRow);
    QCOMPARE(lines, (QStringList{"09 APN1 fleet.apn>field.apn window -1", "17 APN1 fleet.apn>- batch 4",
                                 "17 NTPZ +3>+4 batch 4"}));
    QCOMPARE(changes[2].by.jobList, QStringLiteral("rollout.csv"));
    QCOMPARE(changes[0].when, at(QStringLiteral("2024-02-01T10:00:01")));
    // The first snapshot of a modem is where its record starts.
    range.since = QDateTime();
    QVERIFY(VInventoryReports::changes(inventory, range, &changes, &error));
    QCOMPARE(changes.size(), 3);
    range.since = at(QStringLiteral("2024-01-15T00:00:00"));
    range.until = at(QStringLiteral("2024-02-15T00:00:00"));
    QVERIFY(VInventoryReports::changes(inventory, range, &changes, &error));
    QCOMPARE(changes.size(), 1);
    range.until = QDateTime();
    range.keys = QStringList{"ntpz"};
    QVERIFY(VInventoryReports::changes(inventory, range, &changes, &error));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].key, QStringLiteral("NTPZ"));

    // A modem that answers at once: read, snapshot, write, snapshot, all in
    // one millisecond; the change is the write's, by the records' order.
    const QString quick = QStringLiteral("356938035643825");
    const QDateTime now = at(QStringLiteral("2024-04-01T10:00:00"));
    QVERIFY(inventory.operationFinished(quick, QStringLiteral("read"), now, 0, QStringLiteral("done"),
                                        VInventory::Outcome::Done, QString(), commandLine(), &error));
    QVERIFY(inventory.settingsSnapshot(quick, base, QStringLiteral("read"), now, &error));
    QVERIFY(inventory.operationFinished(quick, QStringLiteral("write"), now, 0, QStringLiteral("done"),
                                        VInventory::Outcome::Done, QString(), window, &error));
    QVERIFY(inventory.settingsSnapshot(quick, onSite, QStringLiteral("verified-write"), now, &error));
    range = VInventoryReports::Range();
    range.since = now;
    range.modem = quick;
    QVERIFY2(VInventoryReports::changes(inventory, range, &changes, &error), qPrintable(error));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].key, QStringLiteral("APN1"));
    QCOMPARE(changes[0].by.kind, QStringLiteral("write"));
    QCOMPARE(changes[0].by.origin, QStringLiteral("window"));
}

void TstInventory::auditListsEveryOperation()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString north = QStringLiteral("356938035643809");
    VInventory::Origin alice = VInventory::Origin::here(VInventory::Origin::Kind::CommandLine);
    alice.user = QStringLiteral("alice");
    alice.host = QStringLiteral("bench-1");
    QVERIFY(inventory.setModemName(north, QStringLiteral("north"), &error));
    QVERIFY(inventory.operationFinished(north, QStringLiteral("read"), at(QStringLiteral("2024-01-01T10:00:00")), 10,
                                        QStringLiteral("done"), VInventory::Outcome::Done, QString(), alice, &error));
    QVERIFY(inventory.operationFinished(north, QStringLiteral("write"), at(QStringLiteral("2024-02-01T10:00:00")), 20,
                                        QStringLiteral("login-refused"), VInventory::Outcome::Refused,
                                        QStringLiteral("Login failed"), alice, &error));
    QVERIFY(inventory.operationFinished(QStringLiteral("tcp:10.0.0.1:7000"), QStringLiteral("info"),
                                        at(QStringLiteral("2024-03-01T10:00:00")), 30, QStringLiteral("link-failed"),
                                        VInventory::Outcome::LinkFailed, QStringLiteral("no answer"),
                                        VInventory::Origin::here(VInventory::Origin::Kind::Batch, 2), &error));
    VInventoryReports::Range range;
    range.since = at(QStringLiteral("2024-01-15T00:00:00"));
    QVector<VInventoryReports::AuditEntry> entries;
    QVERIFY2(VInventoryReports::audit(inventory, range, &entries, &error), qPrintable(error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].identity, north);
    QCOMPARE(entries[0].name, QStringLiteral("north"));
    QCOMPARE(entries[0].operation.kind, QStringLiteral("write"));
    QCOMPARE(entries[0].operation.outcome, QStringLiteral("login-refused"));
    QCOMPARE(entries[0].operation.user, QStringLiteral("alice"));
    QCOMPARE(entries[0].operation.host, QStringLiteral("bench-1"));
    QCOMPARE(entries[1].operation.origin, QStringLiteral("batch"));
    QCOMPARE(entries[1].operation.jobRow, 2);
    // The database role the records hold: the server's login, none on SQLite.
    QFETCH_GLOBAL(QString, backend);
    QCOMPARE(entries[0].role.isEmpty(), backend == Sqlite);
    range.until = at(QStringLiteral("2024-02-15T00:00:00"));
    QVERIFY(VInventoryReports::audit(inventory, range, &entries, &error));
    QCOMPARE(entries.size(), 1);
}

// Several programs meeting a new SQLite inventory at once all make the
// user's key: one of them does, and every one reads that whole key.
void TstInventory::secretsKeyMadeOnceByMany()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != Sqlite)
        QSKIP("a key file is the same for both back ends");
    const QString file = m_folder.filePath(QStringLiteral("raced/inventory-secrets.key"));
    constexpr int Makers = 8;
    QAtomicInt made;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < Makers; ++i) {
        threads.emplace_back(QThread::create([&] {
            QString ignored;
            if (VSecretsKey::make(file, &ignored))
                made.fetchAndAddOrdered(1);
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(30000));
    QCOMPARE(made.loadAcquire(), 1);
    VSecretsKey key;
    QString error;
    QVERIFY2(VSecretsKey::load(file, &key, &error), qPrintable(error));
    QCOMPARE(QDir(m_folder.filePath(QStringLiteral("raced"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Secrets that an earlier version kept in the clear are sealed on request:
// the snapshots keep their values (opened with the key), their history and
// the newest snapshot of each modem; the clear text is gone from the
// database (and from an SQLite file's pages).
void TstInventory::plainSecretsOfEarlierVersionsSealed()
{
    OPEN_FRESH(inventory);
    QString error;
    const QString modem = QStringLiteral("356938035643809");
    const auto legacy = settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")},
                                  {QStringLiteral("PSW1"), QStringLiteral("legacy-s3cret")}});
    auto newer = legacy;
    newer[QStringLiteral("APN1")] = QStringLiteral("other.apn");
    {
        // As an earlier version stored them: the canonical text, in the clear.
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        QSqlQuery query(db);
        const QVariantList rows{VInventory::canonicalText(legacy), VInventory::canonicalText(newer)};
        for (const QVariant &text : rows) {
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO contents (hash, body) VALUES (?, ?)")));
            query.addBindValue(VInventory::contentHash(text.toString()));
            query.addBindValue(text);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
    }
    const QString legacyHash = VInventory::contentHash(VInventory::canonicalText(legacy));
    const QString newerHash = VInventory::contentHash(VInventory::canonicalText(newer));
    QVERIFY(inventory.modemReached(modem, QString(), QString(), QString(), at(QStringLiteral("2024-01-01T10:00:00")),
                                   &error));
    {
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        QSqlQuery query(db);
        for (const auto &row : {std::make_pair(QStringLiteral("2024-01-01T10:00:00.000Z"), legacyHash),
                                std::make_pair(QStringLiteral("2024-02-01T10:00:00.000Z"), newerHash)}) {
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO snapshots (modem_id, taken, why, hash)"
                                                 " SELECT id, ?, 'read', ? FROM modems WHERE identity = ?")));
            query.addBindValue(row.first);
            query.addBindValue(row.second);
            query.addBindValue(modem);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        QVERIFY(query.prepare(QStringLiteral("UPDATE modems SET last_snapshot_hash = ?, last_snapshot_taken = ?")));
        query.addBindValue(newerHash);
        query.addBindValue(QStringLiteral("2024-02-01T10:00:00.000Z"));
        QVERIFY(query.exec());
    }
    QVERIFY(storedBodies(inventory).contains(QStringLiteral("legacy-s3cret")));

    int sealed = 0;
    QVERIFY2(inventory.sealPlainSecrets(&sealed, &error), qPrintable(error));
    QCOMPARE(sealed, 2);
    QVERIFY2(!storedBodies(inventory).contains(QStringLiteral("legacy-s3cret")), qPrintable(storedBodies(inventory)));
    QCOMPARE(count(inventory, QStringLiteral("SELECT COUNT(*) FROM contents")), 2);
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(modem, &entries, &since, &error), qPrintable(error));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].snapshot.values, legacy);
    QCOMPARE(entries[1].snapshot.values, newer);
    QCOMPARE(entries[1].changedKeys, QStringList{"APN1"});
    VInventory::Filter filter;
    filter.driftTemplate = settings({{QStringLiteral("APN1"), QStringLiteral("fleet.apn")}});
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(filter, &modems, &error), qPrintable(error));
    QCOMPARE(modems.size(), 1); // found by the newest snapshot's new hash
    QStringList faults;
    QVERIFY(inventory.check(&faults, &error));
    QCOMPARE(faults, QStringList());
    QFETCH_GLOBAL(QString, backend);
    if (backend == Sqlite) {
        for (const QString &name :
             {inventory.location().fileName, inventory.location().fileName + QStringLiteral("-wal")}) {
            QFile raw(name);
            if (raw.open(QIODevice::ReadOnly))
                QVERIFY2(!raw.readAll().contains("legacy-s3cret"), qPrintable(name));
        }
    }
    // Once sealed, nothing more to do; without a key, nothing can be.
    QVERIFY(inventory.sealPlainSecrets(&sealed, &error));
    QCOMPARE(sealed, 0);
    inventory.setSecretsKey(VSecretsKey());
    QVERIFY(!inventory.sealPlainSecrets(&sealed, &error));
    QVERIFY2(error.contains(QStringLiteral("no secrets key")), qPrintable(error));
}
