// brenox-cli batch as a user runs it: the real binary against a simulated
// fleet (modemsim --fleet), every modem on its own loopback port.

#include "batch/vbatchreport.h"
#include "support/batchfleet.h"
#include "support/clirun.h"
#include "support/modemsim.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

QMap<QString, QString> readState(const QString &fileName)
{
    return ModemSim::readStateFile(fileName);
}

} // namespace

// Each test runs the real binary against four simulated modems. The order inside a test matters:
// startFleet() fills m_fleetRows and m_faults, jobList() builds on those rows, and only then is
// the binary run on the resulting file.
class TstBatchCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip every test of the class, so nothing runs with an
        // environment built on a directory that does not exist.
        QVERIFY(m_dir.isValid());
        m_environment = cliUserEnvironment(m_dir.path());
    }

    // Called before each test function and again before each of its data rows, so reports, state
    // files and the simulator's log never carry over from one row to the next.
    void init()
    {
        m_work.reset(new QTemporaryDir);
        m_sim.reset(new ModemSim);
    }

    void fleetRunWithAFaultyModem()
    {
        QVERIFY(startFleet({"--fleet-faults", "badpass=1"}));
        // Each modem gets an APN of its own over the template's.
        const QString jobs = jobList("APN1", [](const QString &name) { return "apn." + name; });
        // APN1 is also a column of the job list and LOG1 is not, so the checks below show both
        // that a row's own value wins and that the template fills in the rest.
        BatchFleet::writeFile(path("t.vcfg"), "[General]\nAPN1=fleet.apn\nLOG1=fleet\n");
        const CliRun run = runCli({"batch", jobs, "--steps", "backup,write,verify", "--template", path("t.vcfg"),
                                   "--backup-dir", path("backups"), "--jobs", "4", "--report", path("r.json"),
                                   "--json"});
        // One failed row of four makes the whole run end with 6, although the other three are
        // done. The JSON on standard output has to carry the same number.
        QCOMPARE(run.exitCode, 6);
        // Rows starting at once in threads of their own print nothing of Qt's.
        QVERIFY2(!run.err.contains("Type conversion"), qPrintable(run.err));
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(result.value("exitStatus").toInt(), 6);
        QCOMPARE(result.value("rows").toObject().value("done").toInt(), 3);
        QCOMPARE(result.value("rows").toObject().value("failed").toInt(), 1);

        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(path("r.json"), &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 4);
        // The simulator picks which modem gets the fault, so its name comes from the fleet list.
        // firstKey() needs a map that is not empty, which badpass=1 provides.
        const QString faulty = m_faults.firstKey();
        for (const VBatchResult &row : rows) {
            const QMap<QString, QString> state = readState(path("state/" + row.name + ".state"));
            if (row.name == faulty) {
                QCOMPARE(row.status, VBatchResult::Status::Failed);
                QCOMPARE(row.error, QStringLiteral("Invalid password"));
                // The modem still holds an APN that neither the template nor the job list
                // contains, so the refused password kept the write step from changing it.
                QCOMPARE(state.value("APN1"), "internet." + row.name);
            } else {
                QCOMPARE(row.status, VBatchResult::Status::Done);
                QCOMPARE(state.value("APN1"), "apn." + row.name);
                QCOMPARE(state.value("LOG1"), QStringLiteral("fleet"));
                QVERIFY(QFile::exists(row.backupFile));
            }
        }
    }

    void faultyListTouchesNoModem_data()
    {
        QTest::addColumn<QStringList>("args"); // after the job list; %R is the report
        QTest::addColumn<QString>("what");
        QTest::newRow("bad value") << QStringList{"--steps", "write"} << "jobs.csv:3:";
        QTest::newRow("no report") << QStringList{"--steps", "write"} << "--report";
        QTest::newRow("report kind") << QStringList{"--steps", "write", "--report", "r.txt"} << ".csv or .json";
        QTest::newRow("connection option")
            << QStringList{"--steps", "write", "--tcp", "127.0.0.1:1"} << "--tcp does not apply";
        // Shards count from zero: with N = 2 only 0 and 1 exist.
        QTest::newRow("shard") << QStringList{"--steps", "write", "--shard", "2/2"} << "0 <= I < N";
    }

    void faultyListTouchesNoModem()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, what);
        QVERIFY(startFleet());
        // The second row asks for a port number out of range.
        const QString jobs = jobList("PTSR", [](const QString &name) { return name == "m002" ? "70000" : "9000"; });
        QStringList all{"batch", jobs};
        all += args;
        // Rows that are not about the report get a valid one, so its absence cannot be what fails
        // them. "no report" expects the text --report and gets none; "report kind" brings its own
        // r.txt.
        if (!args.contains("--report") && what != "--report")
            all << "--report" << path("r.csv");
        const CliRun run = runCli(all);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(what), qPrintable(run.err));
        // An exit code of 2 alone would not show that the list was checked before connecting; an
        // empty RX log for each modem does.
        for (const QString &name : m_sim->fleetPorts().keys())
            QVERIFY2(m_sim->logged(name + " RX").isEmpty(), qPrintable(name));
    }

    void interruptThenResume()
    {
        // Slow modems, one at a time: Ctrl+C after the first is done.
        QVERIFY(startFleet({"--latency", "150"}));
        // The null function is never called: with an empty column name jobList() leaves the value
        // out. With a column name it would throw std::bad_function_call.
        const QString jobs = jobList(QString(), nullptr);
        // --resume is there from the start, when no report exists yet, so the same arguments serve
        // both runs.
        const QStringList args{"batch",   jobs,       "--steps",     "backup",  "--backup-dir",
                               path("b"), "--report", path("r.csv"), "--resume"};
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(BRENOXCLI_PATH, args);
        QVERIFY(process.waitForStarted());
        QString out;
        QElapsedTimer clock;
        clock.start();
        // Output may arrive in pieces, so it is collected and searched as a whole. The 20 second
        // limit ends the loop if the line never comes, and the check after it then shows what was
        // printed.
        while (!out.contains("m001: done") && clock.elapsed() < 20000) {
            process.waitForReadyRead(50);
            out += QString::fromUtf8(process.readAllStandardOutput());
        }
        QVERIFY2(out.contains("m001: done"), qPrintable(out));
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // 130 is the shell's 128 + SIGINT (2). Together with NormalExit it means the program
        // handled the signal and returned the code itself instead of being killed by it.
        QCOMPARE(process.exitCode(), 130);

        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(path("r.csv"), &rows, &error), qPrintable(error));
        // How far the run got depends on timing, so one to three rows are accepted. A cancelled
        // row does not go into the done set and therefore has to run again.
        QVERIFY(rows.size() >= 1 && rows.size() < 4);
        QCOMPARE(rows.at(0).name, QStringLiteral("m001"));
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Done);
        QSet<QString> done;
        for (const VBatchResult &row : rows) {
            QVERIFY(row.status == VBatchResult::Status::Done || row.status == VBatchResult::Status::Cancelled);
            if (row.status == VBatchResult::Status::Done)
                done << row.name;
        }

        // The rest, and only the rest, on the second run.
        const QMap<QString, int> before = commandCounts();
        const CliRun rerun = runCli(args);
        QCOMPARE(rerun.exitCode, 0);
        const QMap<QString, int> after = commandCounts();
        // A modem's count must change exactly when it was not done before. For m001, which is
        // done, both sides are false; one received command would make the left side true.
        for (const QString &name : after.keys())
            QCOMPARE(after.value(name) != before.value(name), !done.contains(name));
        // The vector still holds the rows of the first run, so a size of four also requires read()
        // to replace them and not append.
        QVERIFY(VBatchReport::read(path("r.csv"), &rows, &error));
        QCOMPARE(rows.size(), 4);
        for (const VBatchResult &row : rows)
            QCOMPARE(row.status, done.contains(row.name) ? VBatchResult::Status::Skipped : VBatchResult::Status::Done);
    }

private:
    QString path(const QString &name) const { return m_work->filePath(name); }

    bool startFleet(const QStringList &extra = {})
    {
        QDir().mkpath(path("state"));
        if (!m_sim->start(
                QStringList{"--fleet", "4", "--fleet-csv", path("fleet.csv"), "--fleet-state-dir", path("state")}
                + extra)) {
            qWarning() << m_sim->errorString();
            return false;
        }
        if (!BatchFleet::readFleetList(path("fleet.csv"), &m_fleetRows, &m_faults))
            return false;
        // The header and one row for each of the four modems; another --fleet number needs another
        // count here.
        return m_fleetRows.size() == 5;
    }

    // The fleet's job list with one more column, filled per modem.
    QString jobList(const QString &column, const std::function<QString(const QString &)> &value)
    {
        // Needs a successful startFleet(), as first() must not be called on an empty list. Values
        // are joined without quoting, so one with a comma would shift the columns. With column
        // PTSR the row of m002 ends in ",70000".
        QString text = m_fleetRows.first() + (column.isEmpty() ? "" : "," + column) + "\n";
        for (const QString &row : m_fleetRows.mid(1))
            text += row + (column.isEmpty() ? "" : "," + value(row.section(',', 0, 0))) + "\n";
        const QString file = path("jobs.csv");
        return BatchFleet::writeFile(file, text) ? file : QString();
    }

    // Only the difference between two calls is of use, since the log keeps growing while the
    // simulator runs.
    QMap<QString, int> commandCounts() const
    {
        QMap<QString, int> counts;
        for (const QString &name : m_sim->fleetPorts().keys())
            counts.insert(name, m_sim->logged(name + " RX").size());
        return counts;
    }

    CliRun runCli(const QStringList &args) { return runBrenoxCli(args, m_environment, m_work->path()); }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    QScopedPointer<QTemporaryDir> m_work;
    QScopedPointer<ModemSim> m_sim;
    // The header is at index 0 and the modems follow, which is why jobList() treats the first
    // entry apart.
    QStringList m_fleetRows;
    QMap<QString, QString> m_faults;
};

QTEST_GUILESS_MAIN(TstBatchCli)
#include "tst_batchcli.moc"
