/*
 * Follows the batch model from loaded jobs to the final summary, first with a real runner against
 * three simulated modems, then with runner signals emitted by hand for a list of a thousand jobs.
 * In both tests the model gets its jobs, is attached to the runner and is prepared with the steps
 * before the spies are set up, so the spies see only what the run itself causes. The point is that
 * a run changes single rows and never resets the model, which would cost a view its selection and
 * scroll position.
 */
#include "batch/vbatchmodel.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"
#include "support/batchfleet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The batch table's model follows a run against a small fleet row by row,
// and a thousand rows one row at a time; the window is tst_batchmodel's.
class TstVBatchModel : public QObject
{
    Q_OBJECT

private slots:
    void modelFollowsTheRunRowByRow()
    {
        BatchFleet fleet;
        // The second modem expects 9999, so its job is the one that fails, while its neighbours
        // must finish regardless.
        QVERIFY2(fleet.start({{}, {"--password", "9999"}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        VJobList list;
        QVERIFY(list.load(fleet.writeJobList(dir.path())));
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

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));

        QCOMPARE(resets.size(), 0);
        QVERIFY(!changes.isEmpty());
        for (const auto &change : changes) // one row at a time
            QCOMPARE(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row());
        QCOMPARE(model.state(0), VBatchModel::State::Done);
        QCOMPARE(model.state(1), VBatchModel::State::Failed);
        QCOMPARE(model.state(2), VBatchModel::State::Done);
        QCOMPARE(model.data(model.index(1, VBatchModel::ErrorColumn)).toString(), QStringLiteral("Invalid password"));
        // A failed row keeps the step at which it stopped.
        QCOMPARE(model.data(model.index(1, VBatchModel::StepColumn)).toString(), QStringLiteral("Backup"));
        QCOMPARE(model.data(model.index(0, VBatchModel::ProgressColumn)).toInt(), 100);
        QCOMPARE(model.data(model.index(2, VBatchModel::ConnectionColumn)).toString(), fleet.connection(2));
        const VBatchModel::Counts counts = model.counts();
        QCOMPARE(counts.done, 2);
        QCOMPARE(counts.failed, 1);
        // Once the run has ended, no row may be left in an unfinished state.
        QCOMPARE(counts.running + counts.waiting, 0);
        QCOMPARE(model.summaryText(), QStringLiteral("2 done, 1 failed, 0 running, 0 waiting"));
    }

    void thousandRowsUpdateOneRowAtATime()
    {
        // The ports serve only to give each job its own valid connection; no run is started, so
        // nothing connects to them.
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
        // Row 700 is at its second step of two (index 1) and half way through it, so the overall
        // progress is (1 + 0.5) / 2 = 0.75.
        emit runner.rowStepStarted(700, VBatchStep::Write, 1);
        emit runner.rowProgress(700, 0.5);
        QCOMPARE(changes.size(), 2);
        // The first cell reported as changed is the progress cell, so a progress signal does not
        // touch the columns before it.
        QCOMPARE(changes.at(1).at(0).toModelIndex(), model.index(700, VBatchModel::ProgressColumn));
        QCOMPARE(model.data(model.index(700, VBatchModel::ProgressColumn), VBatchModel::ProgressRole).toDouble(), 0.75);
        // A neighbour that got no signal has no progress at all, which is an invalid QVariant and
        // not 0.
        QCOMPARE(model.data(model.index(699, VBatchModel::ProgressColumn)), QVariant());
    }
};

QTEST_MAIN(TstVBatchModel)
#include "tst_vbatchmodel.moc"
