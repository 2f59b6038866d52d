// The fleet inventory at the size of a large fleet: 100,000 modems with 10
// snapshots and 30 operations each, on SQLite and on PostgreSQL (a server of
// its own, as the tests start it). Times the questions a service team asks:
// the list with a firmware filter, one modem's history, and which modems
// differ from a template. Goals: list < 300 ms, history < 30 ms, drift over
// the whole fleet < 3 s. Also reports the database's size per snapshot.
//
// Then what recording costs a batch run: a batch of 2,000 simulated modems
// (modemsim --fleet, as bench_fleet runs it: backup, write and verify) at 64
// jobs, once without recording and once recording into each back end.
// Goal: recording costs < 10% of the batch's wall time.
//
//   bench_inventory [--modems N] [--sqlite-only] [--sqlite-file FILE]
//                   [--no-batch | --batch-only] [--batch-modems N] [--jobs J]
//                   [--latency MS] [--steps LIST] [--modemsim PATH]

#include "batch/vbatchreport.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryschema.h"
#include "settings/vsettings.h"
#include "support/pgserver.h"
#include "workflow/vinventoryrecorder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Fills an inventory with generated rows by plain SQL, times VInventory's answers on it, then runs
// one batch with and without a recorder and prints the difference. fill and measure share an
// arithmetic: modem numbers, content indexes and firmware versions follow from the loop counters,
// so the rows a question should find can be worked out. The batch part starts one simulated fleet
// and keeps it for all runs, so what one run writes is still on the modems in the next and the
// order of the runs matters. Figures go to standard output and progress to standard error; a
// failed database call mostly ends the process through qFatal.
constexpr int SnapshotsPerModem = 10;
constexpr int OperationsPerModem = 30;
// Snapshots share their contents: 100,000 modems with 10 snapshots make 1,000,000 snapshot rows
// that point to only 2,000 bodies. Raising this number makes the contents table, and with it the
// bytes per snapshot, larger.
constexpr int DistinctContents = 2000;
constexpr int KeysPerContent = 60;

// Seven fixed digits and the modem's number padded to eight give 15 digits, so modem 1 is
// 356938000000001. The length holds up to modem 99,999,999. fill writes this identity and measure
// builds it again to ask for one modem, so both must go through here.
QString imei(int modem)
{
    return QStringLiteral("3569380%1").arg(modem, 8, 10, QLatin1Char('0'));
}

// Builds the settings of one distinct content: K000 to K059 and APN1, 61 keys in all. The result
// depends on the index alone, which lets measure take its drift template from content(0) without
// reading the database.
QMap<QString, QString> content(int index)
{
    QMap<QString, QString> values;
    for (int key = 0; key < KeysPerContent; ++key)
        values.insert(QStringLiteral("K%1").arg(key, 3, 10, QLatin1Char('0')), QStringLiteral("value%1").arg(key));
    // Each content differs from the first in a few keys.
    if (index > 0) {
        // The index is part of the value, so no two contents are equal and no hash is inserted
        // twice. Index 61, for example, sets K001 (61 % 60) to v61, while index 1 sets the same
        // key to v1.
        values[QStringLiteral("K%1").arg(index % KeysPerContent, 3, 10, QLatin1Char('0'))] = QStringLiteral("v%1").arg(
            index);
        // Every seventh index gets the other access point, which is what the drift question finds.
        values[QStringLiteral("APN1")] = index % 7 == 0 ? QStringLiteral("other.apn") : QStringLiteral("fleet.apn");
    } else {
        values[QStringLiteral("APN1")] = QStringLiteral("fleet.apn");
    }
    return values;
}

// Makes an SQL string literal by doubling the single quotes inside, so it's turns into 'it''s'.
// Only the contents go through here; the other rows have their quotes in the row pattern, as their
// generated values hold none.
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
    Bulk(QSqlDatabase &db, const QString &head)
        : m_db(db)
        , m_head(head)
    {
    }
    // The rows short of a full 500 are written here. That is why each Bulk in fill lives in a
    // block of its own that closes before COMMIT: ended later, its last rows would fall outside
    // the transaction.
    ~Bulk() { flush(); }
    void add(const QString &row)
    {
        m_rows << row;
        if (m_rows.size() >= 500)
            flush();
    }
    void flush()
    {
        // Without rows the statement would end after VALUES, which is not valid SQL. This happens
        // in the destructor when the number of rows added is a multiple of 500, as with the 2,000
        // contents.
        if (m_rows.isEmpty())
            return;
        QSqlQuery query(m_db);
        if (!query.exec(m_head + m_rows.join(QLatin1Char(','))))
            qFatal("fill: %s", qPrintable(query.lastError().text()));
        m_rows.clear();
    }

private:
    // A reference, not a copy: the connection must outlive the Bulk, which still uses it in its
    // destructor.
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

// Writes the contents first, then the modems in chunks with their snapshots and operations, and
// last brings the database's statistics up to date. Modems get the ids 1 to N from here, so the
// snapshot and operation rows can name their modem without reading an id back. It expects an
// inventory with no modems in it.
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
            // Both strings go into one arg() call, which replaces the markers in a single pass.
            // With two chained calls, a percent sign and digit inside the first string could be
            // taken for a marker by the second.
            bulk.add(QStringLiteral("(%1,%2)").arg(quoted(hashes.last()), quoted(text)));
        }
    }
    exec(db, QStringLiteral("COMMIT"));
    // One transaction covers 5,000 modems, which is 5,000 modem rows, 50,000 snapshots and 150,000
    // operations. The last chunk may be shorter: 12,000 modems give 1 to 5,000, 5,001 to 10,000
    // and 10,001 to 12,000.
    const int chunk = 5000;
    for (int first = 1; first <= modems; first += chunk) {
        const int last = std::min(modems, first + chunk - 1);
        exec(db, QStringLiteral("BEGIN"));
        {
            Bulk bulk(db, QStringLiteral(
                              "INSERT INTO modems (id, identity, name, hardware, firmware, firmware_key, first_reached,"
                              " last_reached, last_connection, last_outcome, last_outcome_kind, last_outcome_time,"
                              " last_signal_dbm, last_snapshot_hash, last_snapshot_taken) VALUES "));
            for (int m = first; m <= last; ++m) {
                // Versions run from V2.9 to V2.20. Compared as plain text, 2.9 would sort after
                // 2.13, so the mix puts the version order of the firmware key to the test.
                const QString firmware = QStringLiteral("V2.%1 build 0412").arg(9 + m % 12);
                const QString reached = VInventory::timeText(base.addSecs(m * 60 + SnapshotsPerModem * 86400));
                // The same formula as for the snapshots below with s at its last value, so the
                // modem row names the hash of its newest snapshot. Modem 1 gets index 19. The two
                // formulas must change together.
                const QString hash = hashes[(m * SnapshotsPerModem + SnapshotsPerModem - 1) % DistinctContents];
                // Each arg() call fills the lowest-numbered markers still left, so the calls must
                // stay in the order of the markers: the five strings take %2 to %6, and the
                // numbers after them %7 onwards. The three numbers of the connection text are the
                // modem's number in base 256, so each modem has its own up to 16,777,215.
                bulk.add(
                    QStringLiteral(
                        "(%1,'%2','site%1','0A','%3','%4','%5','%6','tcp:10.%7.%8.%9:7000','Done',%10,'%6',%11,'%12','%6')")
                        .arg(m)
                        .arg(imei(m), firmware, VInventorySchema::firmwareKey(firmware),
                             VInventory::timeText(base.addSecs(m * 60)), reached)
                        .arg(m / 65536)
                        .arg((m / 256) % 256)
                        .arg(m % 256)
                        .arg(m % 50 == 0 ? QStringLiteral("'refused'") : QStringLiteral("'done'"))
                        .arg(-60 - m % 40)
                        .arg(hash));
            }
        }
        {
            Bulk bulk(db, QStringLiteral("INSERT INTO snapshots (modem_id, taken, why, hash) VALUES "));
            for (int m = first; m <= last; ++m) {
                // One snapshot a day, 30 seconds after the modem's own offset. The content index
                // moves on by one each time, so neighbouring snapshots of a modem differ, and
                // modems 200 apart, such as 1 and 201, go through the same ten contents.
                for (int s = 0; s < SnapshotsPerModem; ++s) {
                    bulk.add(QStringLiteral("(%1,'%2','read','%3')")
                                 .arg(m)
                                 .arg(VInventory::timeText(base.addSecs(m * 60 + s * 86400 + 30)),
                                      hashes[(m * SnapshotsPerModem + s) % DistinctContents]));
                }
            }
        }
        {
            Bulk bulk(db, QStringLiteral(
                              "INSERT INTO operations (modem_id, kind, started, duration_ms, outcome, outcome_kind,"
                              " error, origin, job_row, local_user, host) VALUES "));
            for (int m = first; m <= last; ++m) {
                // Three operations a day over ten days, one read and two writes. Operation 29
                // starts on the tenth day at second 29, so even the last one comes before that
                // day's snapshot at second 30.
                for (int o = 0; o < OperationsPerModem; ++o) {
                    bulk.add(QStringLiteral("(%1,'%2','%3',%4,'Done','done',NULL,'batch',%5,'engineer','laptop')")
                                 .arg(m)
                                 .arg(o % 3 == 0 ? QStringLiteral("read") : QStringLiteral("write"),
                                      VInventory::timeText(base.addSecs(m * 60 + (o / 3) * 86400 + o)))
                                 .arg(1000 + o)
                                 .arg(m));
                }
            }
        }
        exec(db, QStringLiteral("COMMIT"));
        std::fprintf(stderr, "\r  filled %d of %d modems", last, modems);
    }
    if (db.driverName() == QLatin1String("QPSQL")) {
        // Inserting explicit ids does not move a PostgreSQL sequence. Left alone it would hand out
        // 1 for the next modem added, an id that is already taken.
        exec(db, QStringLiteral("SELECT setval('modems_id_seq', (SELECT MAX(id) FROM modems))"));
        // PostgreSQL refuses VACUUM inside a transaction, so this has to come after the last
        // COMMIT. The statistics matter to the timing: without them the planner would choose its
        // plans for tables it knows nothing about.
        exec(db, QStringLiteral("VACUUM ANALYZE"));
    } else {
        exec(db, QStringLiteral("ANALYZE"));
    }
    std::fprintf(stderr, " in %.1f s\n", timer.elapsed() / 1000.0);
}

// Milliseconds of processor time used so far by the calling thread; only the difference of two
// readings means anything. SQLite does its work in the calling thread, so a query's cost shows
// here.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The best of a few runs: its wall time, and the processor time of this
// thread (what the wall time would be on a machine of its own; the server's
// share is not in it on PostgreSQL).
struct Best
{
    // Larger than any real time, so the first run always replaces it. The two minima are kept
    // apart and may come from different runs.
    double wallMs = 1e99;
    double cpuMs = 1e99;
};

// Calls f the given number of times and keeps the smallest times. The first call may have to read
// from disk what later calls find in memory, so the result stands for a warm database. What f
// creates is also destroyed within the measured time.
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

// Times the three questions and prints them beside their goals. The caller passes the size, as
// each back end has its own way to tell it. The number of modems must be the one the inventory was
// filled with, since it picks the modem for the history and divides the size.
void measure(const char *backend, VInventory &inventory, int modems, qint64 bytes)
{
    QString error;
    int listed = 0;
    const Best list = bestOf(5, [&] {
        VInventory::Filter filter;
        // Versions 2.9 to 2.12 lie below this, which are the modems with m % 12 from 0 to 3:
        // 33,335 of 100,000. So the question has to build a long list, not just find a few rows.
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
        // A modem's last content has an index ending in 9, where K000 and K001 keep the template's
        // values, so only APN1 can differ there. Modem 4 has index 49, a multiple of 7, and
        // differs; in all these are 28 of every 200 modems, or 14,000 of 100,000.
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
    std::printf(
        "%-10s database size:              %8.1f MB, %.0f bytes per snapshot (with its share of the operations)\n",
        backend, bytes / 1e6, double(bytes) / snapshots);
    std::fflush(stdout);
}


// --- what recording costs a batch run ------------------------------------------

struct Fleet
{
    // A QProcess cannot be copied, so startFleet fills a Fleet that the caller owns. Its
    // destructor kills a simulator that still runs, which covers the early return from main.
    QProcess sim;
    QVector<VBatchJob> jobs;
    VBatchPlan plan;
    QString folder;
};

// Starts the simulator, loads the job list it writes and prepares the plan that each run copies.
// False means the reason is already on standard error and the fleet must not be used.
bool startFleet(Fleet *fleet, const QString &folder, int modems, int latencyMs, const QString &modemsim,
                const QString &stepList)
{
    fleet->folder = folder;
    const QString csv = QDir(folder).filePath(QStringLiteral("fleet.csv"));
    // Kept out of the pipe, as nobody here reads it and QProcess would hold it all in memory.
    fleet->sim.setStandardErrorFile(QProcess::nullDevice());
    fleet->sim.start(modemsim, {QStringLiteral("--fleet"), QString::number(modems), QStringLiteral("--fleet-csv"), csv,
                                QStringLiteral("--latency"), QString::number(latencyMs)});
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    // The output is collected over all reads, so a READY split between two of them is still found.
    // The state check ends the wait at once when the simulator could not be started or has died,
    // instead of after 120 seconds.
    while (!out.contains("READY") && clock.elapsed() < 120000 && fleet->sim.state() != QProcess::NotRunning) {
        fleet->sim.waitForReadyRead(200);
        out += fleet->sim.readAllStandardOutput();
    }
    if (!out.contains("READY")) {
        std::fprintf(stderr, "modemsim --fleet did not come up\n");
        return false;
    }
    VJobList list;
    if (!list.load(csv)) {
        std::fprintf(stderr, "%s\n", qPrintable(list.errors().value(0).toString()));
        return false;
    }
    fleet->jobs = list.jobs();
    VSettings templ;
    templ.setValue(QStringLiteral("APN1"), QStringLiteral("fleet.apn"));
    templ.setValue(QStringLiteral("LOG1"), QStringLiteral("fleet"));
    templ.setValue(QStringLiteral("MPSZ"), QStringLiteral("512"));
    templ.setValue(QStringLiteral("TRDT"), QStringLiteral("100"));
    const QString templateFile = QDir(folder).filePath(QStringLiteral("template.vcfg"));
    templ.save(templateFile);
    QList<VBatchStep::Step> steps;
    QString error;
    if (!VBatchStep::parseList(stepList, &steps, &error)) {
        std::fprintf(stderr, "--steps: %s\n", qPrintable(error));
        return false;
    }
    fleet->plan.steps = steps;
    fleet->plan.templateFile = templateFile;
    fleet->plan.backupDir = QDir(folder).filePath(QStringLiteral("backups"));
    const QStringList findings = fleet->plan.prepare(list);
    if (!findings.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(findings.join(QLatin1Char('\n'))));
        return false;
    }
    return true;
}

struct BatchFigures
{
    qint64 ms = 0;
    int done = 0;
    int written = 0; // records
    int failed = 0;
    QString warning;
};

// One run over the whole fleet; with a location, recorded there. The wall
// time ends when the report is written and, when recording, every record
// is in the database (as a brenox-cli batch run ends).
BatchFigures runBatch(Fleet &fleet, int jobs, const QString &location, const char *label)
{
    BatchFigures figures;
    // A copy, so the recorder set below does not stay in the fleet's plan for the next run, when
    // it would be a pointer to a deleted object.
    VBatchPlan plan = fleet.plan;
    plan.jobs = jobs;
    std::unique_ptr<VInventoryRecorder> recorder;
    QElapsedTimer clock;
    clock.start();
    if (!location.isEmpty()) {
        VInventoryLocation where;
        QString error;
        if (!VInventoryLocation::parse(location, &where, &error))
            qFatal("%s", qPrintable(error));
        {
            // The inventory in use already, as a team's is: making its
            // tables is not the run's cost.
            VInventory inventory;
            if (!inventory.open(where, &error))
                qFatal("%s", qPrintable(error));
        }
        // Starts the clock afresh after the tables are made, but before the recorder is, so
        // setting up the recorder counts as a cost of recording.
        clock.restart();
        recorder = std::make_unique<VInventoryRecorder>(where);
        // The plan holds a bare pointer; this function keeps the recorder and lets go of it only
        // after the event loop has ended.
        plan.recorder = recorder.get();
    }
    VBatchRunner runner;
    QEventLoop loop;
    QObject::connect(&runner, &VBatchRunner::finished, &loop, &QEventLoop::quit);
    int finished = 0;
    const int rows = fleet.jobs.size();
    QObject::connect(&runner, &VBatchRunner::rowFinished, &runner, [&](int, const VBatchResult &result) {
        ++finished;
        figures.done += result.status == VBatchResult::Status::Done ? 1 : 0;
        if (finished % 250 == 0 || finished == rows)
            std::fprintf(stderr, "\r  %s: %d/%d", label, finished, rows);
    });
    QString error;
    const QString report = QDir(fleet.folder).filePath(QStringLiteral("report-%1.csv").arg(QLatin1String(label)));
    // The label "off" is used twice when PostgreSQL is measured too, so the second run would
    // otherwise find the first one's report in its place.
    QFile::remove(report);
    if (!runner.start(fleet.jobs, plan, report, {}, &error))
        qFatal("cannot start the batch: %s", qPrintable(error));
    loop.exec();
    const qint64 rowsMs = clock.elapsed();
    if (recorder) {
        // The last row can finish while records still wait to be written. The counts are read
        // after this wait, and before the recorder is gone. A wait that runs out is only reported,
        // and the figures then show what was written so far.
        if (!recorder->flush())
            std::fprintf(stderr, "\n  the recorder did not finish in time");
        figures.written = recorder->writtenCount();
        figures.failed = recorder->failedCount();
        figures.warning = recorder->warningText();
        recorder.reset();
    }
    // Taken after the recorder is destroyed, so closing down counts as well. The gap to rowsMs is
    // the time recording needed after the last row.
    figures.ms = clock.elapsed();
    std::fprintf(stderr, " in %.1f s (the last row after %.1f s)\n", figures.ms / 1000.0, rowsMs / 1000.0);
    return figures;
}

void reportOverhead(const char *backend, const BatchFigures &off, const BatchFigures &on, int rows, int jobs,
                    qint64 bytes, int snapshots)
{
    // Relative to the run without recording: 200 s without and 210 s with give +5.0%. A small
    // negative figure is possible when the two runs vary by more than recording costs.
    const double cost = off.ms > 0 ? 100.0 * double(on.ms - off.ms) / double(off.ms) : 0;
    std::printf("%-10s batch of %d at %d jobs: %.1f s without recording, %.1f s recording = %+.1f%% (goal < 10%%);"
                " done %d / %d\n",
                backend, rows, jobs, off.ms / 1000.0, on.ms / 1000.0, cost, off.done, on.done);
    std::printf("%-10s recorded %d records (%d not), %d snapshots, %.2f MB = %.0f bytes per snapshot%s%s\n", backend,
                on.written, on.failed, snapshots, bytes / 1e6, snapshots > 0 ? double(bytes) / snapshots : 0.0,
                on.warning.isEmpty() ? "" : "; warning: ", qPrintable(on.warning));
    std::fflush(stdout);
}

// Runs a query that yields one number on a connection of its own, after the recorder has closed.
// Returns -1 when the inventory cannot be opened or the query fails; reportOverhead then prints 0
// bytes per snapshot instead of dividing by it.
int countOf(const QString &location, const QString &sql)
{
    VInventoryLocation where;
    QString error;
    VInventoryLocation::parse(location, &where, &error);
    VInventory inventory;
    QSqlDatabase db;
    if (!inventory.open(where, &error) || !inventory.connection(&db, &error))
        return -1;
    QSqlQuery query(db);
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The options are understood before anything runs: --help, or a
    // mistyped option, must not start a benchmark of many minutes.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The fleet inventory at the size of a large fleet: the questions on SQLite and PostgreSQL, then what "
        "recording costs a batch run."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("modems"), QStringLiteral("Modems to fill the inventory with (default 100000)."),
         QStringLiteral("N")},
        {QStringLiteral("sqlite-only"), QStringLiteral("Leave PostgreSQL out.")},
        {QStringLiteral("sqlite-file"),
         QStringLiteral("Keep the filled SQLite inventory in FILE (or take one filled before)."),
         QStringLiteral("FILE")},
        {QStringLiteral("no-batch"), QStringLiteral("Only the questions.")},
        {QStringLiteral("batch-only"), QStringLiteral("Only the batch runs.")},
        {QStringLiteral("batch-modems"), QStringLiteral("Simulated modems of the batch run (default 2000)."),
         QStringLiteral("N")},
        {QStringLiteral("jobs"), QStringLiteral("Modems at a time (default 64)."), QStringLiteral("J")},
        {QStringLiteral("latency"), QStringLiteral("The simulated modems' answer latency (default 300)."),
         QStringLiteral("MS")},
        {QStringLiteral("steps"), QStringLiteral("The batch's steps (default backup,write,verify)."),
         QStringLiteral("LIST")},
        {QStringLiteral("modemsim"), QStringLiteral("The simulator to run."), QStringLiteral("PATH")},
    });
    parser.process(app);
    // Callers name an option with its dashes, while the parser knows it without, so the first two
    // characters are dropped. Text that is not a number comes out as 0, not as the fallback.
    const auto number = [&parser](const char *option, int fallback) {
        const QString name = QLatin1String(option).mid(2);
        return parser.isSet(name) ? parser.value(name).toInt() : fallback;
    };
    const auto text = [&parser](const char *option, const QString &fallback) {
        const QString name = QLatin1String(option).mid(2);
        return parser.isSet(name) ? parser.value(name) : fallback;
    };
    const int modems = number("--modems", 100000);
    const int batchModems = number("--batch-modems", 2000);
    const int jobs = number("--jobs", 64);
    const int latencyMs = number("--latency", 300);
    const bool sqliteOnly = parser.isSet(QStringLiteral("sqlite-only"));
    const bool questions = !parser.isSet(QStringLiteral("batch-only"));
    const bool batch = !parser.isSet(QStringLiteral("no-batch"));

    QTemporaryDir folder;
    if (questions) {
        std::printf("%d modems, %d snapshots and %d operations each\n", modems, SnapshotsPerModem, OperationsPerModem);
        // --sqlite-file FILE keeps the filled SQLite inventory (and takes
        // one filled before as it is), to look into its query plans.
        const QString fileName = text("--sqlite-file", folder.filePath(QStringLiteral("inventory.sqlite")));
        // Asked before the inventory is opened, because opening creates a missing SQLite file and
        // it would then look filled. A file filled earlier is taken as it is, so --modems must be
        // the number it was filled with.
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
        // Moves what is still in the write-ahead log into the database file and empties the log.
        // Only the main file's size is read next, so pages left in the log would be missing from
        // it.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        measure("SQLite", inventory, modems, QFileInfo(location.fileName).size());
    }

    PgServer server;
    QString why;
    // Started even with --batch-only, as the batch part records into this server too. With
    // --sqlite-only the start is not even tried.
    const bool postgres = !sqliteOnly && server.start(&why);
    if (!sqliteOnly && !postgres)
        std::printf("PostgreSQL skipped: %s\n", qPrintable(why));
    if (postgres && questions) {
        if (!server.createDatabase(QStringLiteral("bench"), &why))
            qFatal("%s", qPrintable(why));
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
    }
    if (!batch)
        return 0;

    Fleet fleet;
    const QString steps = text("--steps", QStringLiteral("backup,write,verify"));
    if (!startFleet(&fleet, folder.path(), batchModems, latencyMs, text("--modemsim", QStringLiteral(MODEMSIM_PATH)),
                    steps))
        return 1;
    std::printf("batch: %d simulated modems (latency %d ms), steps %s, %d at a time\n", batchModems, latencyMs,
                qPrintable(steps), jobs);
    std::fflush(stdout);
    // The first run brings every modem to the template, so that the runs
    // measured all find the fleet alike; each recording run is measured
    // against a run without recording right before it.
    runBatch(fleet, jobs, QString(), "warm-up");
    const QString snapshots = QStringLiteral("SELECT COUNT(*) FROM snapshots");
    {
        const BatchFigures off = runBatch(fleet, jobs, QString(), "off");
        const QString file = folder.filePath(QStringLiteral("recorded.sqlite"));
        const BatchFigures on = runBatch(fleet, jobs, file, "SQLite");
        reportOverhead("SQLite", off, on, batchModems, jobs, QFileInfo(file).size(), countOf(file, snapshots));
    }
    if (postgres) {
        const QString name = QStringLiteral("recorded");
        if (!server.createDatabase(name, &why))
            qFatal("%s", qPrintable(why));
        const QString url = server.url(name);
        // Asks from the postgres database, so the one being measured needs no connection for it.
        // Returns -1 when the server cannot be asked.
        const auto databaseSize = [&server, &name]() -> qint64 {
            VInventoryLocation where;
            QString error;
            VInventoryLocation::parse(server.url(QStringLiteral("postgres")), &where, &error);
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("size"));
            db.setHostName(where.host);
            db.setPort(where.port);
            db.setUserName(where.user);
            db.setDatabaseName(QStringLiteral("postgres"));
            qint64 bytes = -1;
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("SELECT pg_database_size('%1')").arg(name)) && query.next())
                    bytes = query.value(0).toLongLong();
                db.close();
            }
            // Qt wants no QSqlDatabase object left on a connection when it is removed, so the
            // handle is cleared first. The name has to be free again because this lambda is called
            // twice.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("size"));
            return bytes;
        };
        // An empty database already takes some megabytes: only the growth
        // is the recording's.
        const qint64 empty = databaseSize();
        // The size of the empty database must be read before the recording run below, which
        // creates the tables; they then count as growth.
        const BatchFigures off = runBatch(fleet, jobs, QString(), "off");
        const BatchFigures on = runBatch(fleet, jobs, url, "PostgreSQL");
        reportOverhead("PostgreSQL", off, on, batchModems, jobs, databaseSize() - empty, countOf(url, snapshots));
    }
    // Asks the simulator to end and gives it five seconds; one that is still running after that is
    // killed when the fleet goes out of scope.
    fleet.sim.terminate();
    fleet.sim.waitForFinished(5000);
    // A missed goal does not change the exit code; the goals are only printed beside the figures.
    return 0;
}
