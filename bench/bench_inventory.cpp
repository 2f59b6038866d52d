// The fleet inventory at the size of a large fleet: 100,000 modems with 10
// snapshots and 30 operations each, on SQLite and on PostgreSQL (a server of
// its own, as the tests start it). Times the questions a service team asks:
// the list with a firmware filter, one modem's history, and which modems
// differ from a template. Goals: list < 300 ms, history < 30 ms, drift over
// the whole fleet < 3 s. Also reports the database's size per snapshot.
//
//   bench_inventory [--modems N] [--sqlite-only] [--sqlite-file FILE]

#include "inventory/vinventory.h"
#include "inventory/vinventoryschema.h"
#include "support/pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int SnapshotsPerModem = 10;
constexpr int OperationsPerModem = 30;
constexpr int DistinctContents = 2000;
constexpr int KeysPerContent = 60;

QString imei(int modem)
{
    return QStringLiteral("3569380%1").arg(modem, 8, 10, QLatin1Char('0'));
}

QMap<QString, QString> content(int index)
{
    QMap<QString, QString> values;
    for (int key = 0; key < KeysPerContent; ++key)
        values.insert(QStringLiteral("K%1").arg(key, 3, 10, QLatin1Char('0')), QStringLiteral("value%1").arg(key));
    // Each content differs from the first in a few keys.
    if (index > 0) {
        values[QStringLiteral("K%1").arg(index % KeysPerContent, 3, 10, QLatin1Char('0'))] = QStringLiteral("v%1").arg(index);
        values[QStringLiteral("APN1")] = index % 7 == 0 ? QStringLiteral("other.apn") : QStringLiteral("fleet.apn");
    } else {
        values[QStringLiteral("APN1")] = QStringLiteral("fleet.apn");
    }
    return values;
}

QString quoted(const QString &text)
{
    QString copy = text;
    copy.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + copy + QLatin1Char('\'');
}

// Rows in multi-row INSERTs of a few hundred, in transactions of many
// thousands: the fill is not what is measured.
class Bulk
{
public:
    Bulk(QSqlDatabase &db, const QString &head) : m_db(db), m_head(head) {}
    ~Bulk() { flush(); }
    void add(const QString &row)
    {
        m_rows << row;
        if (m_rows.size() >= 500)
            flush();
    }
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        QSqlQuery query(m_db);
        if (!query.exec(m_head + m_rows.join(QLatin1Char(','))))
            qFatal("fill: %s", qPrintable(query.lastError().text()));
        m_rows.clear();
    }

private:
    QSqlDatabase &m_db;
    QString m_head;
    QStringList m_rows;
};

void exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

void fill(VInventory &inventory, int modems)
{
    QSqlDatabase db;
    QString error;
    if (!inventory.connection(&db, &error))
        qFatal("%s", qPrintable(error));
    QElapsedTimer timer;
    timer.start();
    const QDateTime base = QDateTime::fromString(QStringLiteral("2023-01-01T00:00:00Z"), Qt::ISODate);
    QVector<QString> hashes;
    exec(db, QStringLiteral("BEGIN"));
    {
        Bulk bulk(db, QStringLiteral("INSERT INTO contents (hash, body) VALUES "));
        for (int i = 0; i < DistinctContents; ++i) {
            const QString text = VInventory::canonicalText(content(i));
            hashes << VInventory::contentHash(text);
            bulk.add(QStringLiteral("(%1,%2)").arg(quoted(hashes.last()), quoted(text)));
        }
    }
    exec(db, QStringLiteral("COMMIT"));
    const int chunk = 5000;
    for (int first = 1; first <= modems; first += chunk) {
        const int last = std::min(modems, first + chunk - 1);
        exec(db, QStringLiteral("BEGIN"));
        {
            Bulk bulk(db, QStringLiteral("INSERT INTO modems (id, identity, name, hardware, firmware, firmware_key, first_reached,"
                                         " last_reached, last_connection, last_outcome, last_outcome_kind, last_outcome_time,"
                                         " last_signal_dbm, last_snapshot_hash, last_snapshot_taken) VALUES "));
            for (int m = first; m <= last; ++m) {
                const QString firmware = QStringLiteral("V2.%1 build 0412").arg(9 + m % 12);
                const QString reached = VInventory::timeText(base.addSecs(m * 60 + SnapshotsPerModem * 86400));
                const QString hash = hashes[(m * SnapshotsPerModem + SnapshotsPerModem - 1) % DistinctContents];
                bulk.add(QStringLiteral("(%1,'%2','site%1','0A','%3','%4','%5','%6','tcp:10.%7.%8.%9:7000','Done',%10,'%6',%11,'%12','%6')")
                             .arg(m).arg(imei(m), firmware, VInventorySchema::firmwareKey(firmware),
                                         VInventory::timeText(base.addSecs(m * 60)), reached)
                             .arg(m / 65536).arg((m / 256) % 256).arg(m % 256)
                             .arg(m % 50 == 0 ? QStringLiteral("'refused'") : QStringLiteral("'done'"))
                             .arg(-60 - m % 40).arg(hash));
            }
        }
        {
            Bulk bulk(db, QStringLiteral("INSERT INTO snapshots (modem_id, taken, why, hash) VALUES "));
            for (int m = first; m <= last; ++m) {
                for (int s = 0; s < SnapshotsPerModem; ++s) {
                    bulk.add(QStringLiteral("(%1,'%2','read','%3')")
                                 .arg(m).arg(VInventory::timeText(base.addSecs(m * 60 + s * 86400 + 30)),
                                             hashes[(m * SnapshotsPerModem + s) % DistinctContents]));
                }
            }
        }
        {
            Bulk bulk(db, QStringLiteral("INSERT INTO operations (modem_id, kind, started, duration_ms, outcome, outcome_kind,"
                                         " error, origin, job_row, local_user, host) VALUES "));
            for (int m = first; m <= last; ++m) {
                for (int o = 0; o < OperationsPerModem; ++o) {
                    bulk.add(QStringLiteral("(%1,'%2','%3',%4,'Done','done',NULL,'batch',%5,'engineer','laptop')")
                                 .arg(m).arg(o % 3 == 0 ? QStringLiteral("read") : QStringLiteral("write"),
                                             VInventory::timeText(base.addSecs(m * 60 + (o / 3) * 86400 + o)))
                                 .arg(1000 + o).arg(m));
                }
            }
        }
        exec(db, QStringLiteral("COMMIT"));
        std::fprintf(stderr, "\r  filled %d of %d modems", last, modems);
    }
    if (db.driverName() == QLatin1String("QPSQL")) {
        exec(db, QStringLiteral("SELECT setval('modems_id_seq', (SELECT MAX(id) FROM modems))"));
        exec(db, QStringLiteral("VACUUM ANALYZE"));
    } else {
        exec(db, QStringLiteral("ANALYZE"));
    }
    std::fprintf(stderr, " in %.1f s\n", timer.elapsed() / 1000.0);
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The best of a few runs: its wall time, and the processor time of this
// thread (what the wall time would be on a machine of its own; the server's
// share is not in it on PostgreSQL).
struct Best {
    double wallMs = 1e99;
    double cpuMs = 1e99;
};

template<typename F>
Best bestOf(int runs, F f)
{
    Best best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu = threadCpuMs();
        timer.start();
        f();
        best.wallMs = std::min(best.wallMs, timer.nsecsElapsed() / 1e6);
        best.cpuMs = std::min(best.cpuMs, threadCpuMs() - cpu);
    }
    return best;
}

void measure(const char *backend, VInventory &inventory, int modems, qint64 bytes)
{
    QString error;
    int listed = 0;
    const Best list = bestOf(5, [&] {
        VInventory::Filter filter;
        filter.firmwareBelow = QStringLiteral("2.13");
        QVector<VInventory::Modem> found;
        if (!inventory.list(filter, &found, &error))
            qFatal("%s", qPrintable(error));
        listed = found.size();
    });
    int entries = 0;
    const Best history = bestOf(5, [&] {
        QVector<VInventory::HistoryEntry> found;
        QVector<VInventory::Operation> since;
        if (!inventory.history(imei(modems / 2), &found, &since, &error))
            qFatal("%s", qPrintable(error));
        entries = found.size();
    });
    int drifting = 0;
    const Best drift = bestOf(3, [&] {
        VInventory::Filter filter;
        // A template names only some keys.
        const auto all = content(0);
        for (const QString &key : {QStringLiteral("APN1"), QStringLiteral("K000"), QStringLiteral("K001")})
            filter.driftTemplate.insert(key, all.value(key));
        QVector<VInventory::Modem> found;
        if (!inventory.list(filter, &found, &error))
            qFatal("%s", qPrintable(error));
        drifting = found.size();
    });
    const qint64 snapshots = qint64(modems) * SnapshotsPerModem;
    std::printf("%-10s list --firmware-below 2.13: %8.1f ms, cpu %6.1f ms (%d modems; goal < 300 ms)\n", backend,
                list.wallMs, list.cpuMs, listed);
    std::printf("%-10s history of one modem:       %8.1f ms, cpu %6.1f ms (%d snapshots; goal < 30 ms)\n", backend,
                history.wallMs, history.cpuMs, entries);
    std::printf("%-10s --drift over %d:       %8.1f ms, cpu %6.1f ms (%d differ; goal < 3000 ms)\n", backend, modems,
                drift.wallMs, drift.cpuMs, drifting);
    std::printf("%-10s database size:              %8.1f MB, %.0f bytes per snapshot (with its share of the operations)\n",
                backend, bytes / 1e6, double(bytes) / snapshots);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int modems = 100000;
    const int at = arguments.indexOf(QStringLiteral("--modems"));
    if (at > 0 && at + 1 < arguments.size())
        modems = arguments.at(at + 1).toInt();
    std::printf("%d modems, %d snapshots and %d operations each\n", modems, SnapshotsPerModem, OperationsPerModem);

    QTemporaryDir folder;
    {
        // --sqlite-file FILE keeps the filled SQLite inventory (and takes
        // one filled before as it is), to look into its query plans.
        const int kept = arguments.indexOf(QStringLiteral("--sqlite-file"));
        const QString fileName = kept > 0 && kept + 1 < arguments.size() ? arguments.at(kept + 1)
                                                                          : folder.filePath(QStringLiteral("inventory.sqlite"));
        const bool filled = QFileInfo::exists(fileName);
        VInventoryLocation location;
        QString error;
        VInventoryLocation::parse(fileName, &location, &error);
        VInventory inventory;
        if (!inventory.open(location, &error))
            qFatal("%s", qPrintable(error));
        if (!filled)
            fill(inventory, modems);
        QSqlDatabase db;
        inventory.connection(&db, &error);
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        measure("SQLite", inventory, modems, QFileInfo(location.fileName).size());
    }
    if (arguments.contains(QStringLiteral("--sqlite-only")))
        return 0;

    PgServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("bench"), &why)) {
        std::printf("PostgreSQL skipped: %s\n", qPrintable(why));
        return 0;
    }
    VInventoryLocation location;
    VInventoryLocation::parse(server.url(QStringLiteral("bench")), &location, &why);
    VInventory inventory;
    if (!inventory.open(location, &why))
        qFatal("%s", qPrintable(why));
    fill(inventory, modems);
    QSqlDatabase db;
    inventory.connection(&db, &why);
    QSqlQuery size(db);
    size.exec(QStringLiteral("SELECT pg_database_size(current_database())"));
    size.next();
    measure("PostgreSQL", inventory, modems, size.value(0).toLongLong());
    return 0;
}
