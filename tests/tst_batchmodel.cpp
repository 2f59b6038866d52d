/*
 * Runs real batches against small simulated fleets and checks what the table model and the window
 * show of them. The runner's signals drive the model, so a test attaches the model and prepares
 * the run before the runner starts. The last test needs no fleet: it emits the runner's signals by
 * hand to check a table of a thousand rows.
 */
#include "app/batchwindow.h"
#include "batch/vbatchmodel.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"
#include "support/batchfleet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The batch table's model follows a run against a small fleet row by row;
// the window starts, stops and exports.
class TstBatchModel : public QObject
{
    Q_OBJECT

private:
    // Rows are named m0, m1 and so on, so a row number is also the modem's number in the fleet.
    // Where the password list is too short, "1234" is used.
    QString fleetList(BatchFleet &fleet, const QString &dir, const QStringList &passwords)
    {
        QString text = "name,connection,password\n";
        for (int i = 0; i < fleet.size(); ++i)
            text += QString("m%1,%2,%3\n").arg(i).arg(fleet.connection(i), passwords.value(i, "1234"));
        const QString file = dir + "/jobs.csv";
        return BatchFleet::writeFile(file, text) ? file : QString();
    }

private slots:
    void modelFollowsTheRunRowByRow()
    {
        BatchFleet fleet;
        // The second modem expects 9999 while the list gives it 1234, so row 1 is the one that
        // fails.
        QVERIFY2(fleet.start({{}, {"--password", "9999"}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        VJobList list;
        QVERIFY(list.load(fleetList(fleet, dir.path(), {})));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Backup, VBatchStep::Info};
        plan.backupDir = dir.path();
        plan.jobs = 3;
        QCOMPARE(plan.prepare(list), QStringList());

        VBatchModel model;
        model.setJobs(list.jobs());
        VBatchRunner runner;
        model.attach(&runner);
        model.prepareRun(plan.steps);
        QCOMPARE(model.counts().waiting, 3);
        QCOMPARE(model.data(model.index(0, VBatchModel::StatusColumn)).toString(), QStringLiteral("Waiting"));

        // The spies start after the set-up, so its own changes to the model are not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));

        // A model reset would make a view lose its selection, so a run may only report changed
        // cells.
        QCOMPARE(resets.size(), 0);
        QVERIFY(!changes.isEmpty());
        for (const auto &change : changes) // one row at a time
            QCOMPARE(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row());
        QCOMPARE(model.state(0), VBatchModel::State::Done);
        QCOMPARE(model.state(1), VBatchModel::State::Failed);
        QCOMPARE(model.state(2), VBatchModel::State::Done);
        QCOMPARE(model.data(model.index(1, VBatchModel::ErrorColumn)).toString(), QStringLiteral("Invalid password"));
        // A failed row keeps the step at which it failed.
        QCOMPARE(model.data(model.index(1, VBatchModel::StepColumn)).toString(), QStringLiteral("Backup"));
        QCOMPARE(model.data(model.index(0, VBatchModel::ProgressColumn)).toInt(), 100);
        QCOMPARE(model.data(model.index(2, VBatchModel::ConnectionColumn)).toString(), fleet.connection(2));
        const VBatchModel::Counts counts = model.counts();
        QCOMPARE(counts.done, 2);
        QCOMPARE(counts.failed, 1);
        QCOMPARE(counts.running + counts.waiting, 0);
        QCOMPARE(model.summaryText(), QStringLiteral("2 done, 1 failed, 0 running, 0 waiting"));
    }

    void windowRunsAndStops()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{"--trickle-ms", "5"}, {}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        BatchWindow window;
        // A faulty list is shown with its faults and cannot start.
        const QString bad = dir.filePath("bad.csv");
        QVERIFY(BatchFleet::writeFile(bad, "name,connection,password\nm0,tcp:nowhere,1234\n"));
        QVERIFY(!window.loadJobList(bad));
        QVERIFY2(window.problemsText().contains(bad + ":2:"), qPrintable(window.problemsText()));

        QVERIFY(window.loadJobList(fleetList(fleet, dir.path(), {})));
        QCOMPARE(window.model()->rowCount(), 3);
        QVERIFY(!window.start()); // no step chosen
        QVERIFY2(window.problemsText().contains("no step"), qPrintable(window.problemsText()));
        QCOMPARE(fleet.sim(0).receivedCommands(), QStringList());

        window.setStepChecked(VBatchStep::Backup, true);
        // One row at a time: the other two cannot have started when the stop comes while m0 is
        // running.
        window.setParallel(1);
        window.setReportFile(dir.filePath("report.csv"));
        // The spy is connected before the start, so that it cannot miss the end of the run.
        QSignalSpy finished(window.runner(), &VBatchRunner::finished);
        QVERIFY(window.start());
        QVERIFY(window.isRunning());
        // m0 answers slowly; the stop comes while it runs.
        QTRY_VERIFY_WITH_TIMEOUT(window.model()->state(0) == VBatchModel::State::Running, 10000);
        window.stop();
        // Stopping takes effect later, in the event loop; the states are final only once the
        // runner has finished.
        QVERIFY(finished.wait(30000));
        QCOMPARE(window.model()->state(0), VBatchModel::State::Cancelled);
        QCOMPARE(window.model()->state(1), VBatchModel::State::NotStarted);
        // The first four counts are shown even at zero; cancelled and not started rows are added
        // only when there are some, as the summary of the first test shows.
        QCOMPARE(window.summaryText(), QStringLiteral("0 done, 0 failed, 0 running, 0 waiting, 1 cancelled, "
                                                      "2 not started"));
        QVERIFY(fleet.sim(1).receivedCommands().isEmpty());

        const QString exported = dir.filePath("export.json");
        QVERIFY(window.exportReport(exported));
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(exported, &rows, &error), qPrintable(error));
        // Only m0 is exported: rows that never started have no result.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Cancelled);
    }

    void thousandRowsUpdateOneRowAtATime()
    {
        QVector<VBatchJob> jobs(1000);
        QString error;
        for (int i = 0; i < jobs.size(); ++i) {
            jobs[i].index = i;
            jobs[i].name = QString("m%1").arg(i);
            jobs[i].connection = VConnectionSpec::parse(QString("tcp:127.0.0.1:%1").arg(1 + i), &error);
        }
        VBatchModel model;
        model.setJobs(jobs);
        VBatchRunner runner;
        model.attach(&runner);
        model.prepareRun({VBatchStep::Backup, VBatchStep::Write});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The signals are emitted directly, so no connection is opened to the made-up ports.
        emit runner.rowStepStarted(700, VBatchStep::Write, 1);
        emit runner.rowProgress(700, 0.5);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toModelIndex(), model.index(700, VBatchModel::ProgressColumn));
        // The bar covers the whole run: Write is the second of two steps, so half of it gives (1 +
        // 0.5) / 2 = 0.75.
        QCOMPARE(model.data(model.index(700, VBatchModel::ProgressColumn), VBatchModel::ProgressRole).toDouble(), 0.75);
        QCOMPARE(model.data(model.index(699, VBatchModel::ProgressColumn)), QVariant());
    }
};

// The window needs a GUI application object, which the guiless variant would not create.
QTEST_MAIN(TstBatchModel)
#include "tst_batchmodel.moc"
