/*
 * Takes one batch window through a faulty job list, a start refused for want of a step, and a
 * backup run stopped midway. The stages share the same window and three simulated modems, so their
 * order matters. The window's own state is checked against the commands the simulators received
 * and the exported report read back.
 */
#include "app/batchwindow.h"
#include "batch/vbatchmodel.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchrunner.h"
#include "support/batchfleet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The batch window starts, stops and exports; its table's model is
// tst_vbatchmodel's.
class TstBatchModel : public QObject
{
    Q_OBJECT

private slots:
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

        QVERIFY(window.loadJobList(fleet.writeJobList(dir.path())));
        QCOMPARE(window.model()->rowCount(), 3);
        QVERIFY(!window.start()); // no step chosen
        QVERIFY2(window.problemsText().contains("no step"), qPrintable(window.problemsText()));
        QCOMPARE(fleet.sim(0).receivedCommands(), QStringList());

        window.setStepChecked(VBatchStep::Backup, true);
        // One modem at a time keeps the other two waiting while m0 runs; with more, they could
        // start before the stop and spoil the counts below.
        window.setParallel(1);
        window.setReportFile(dir.filePath("report.csv"));
        QSignalSpy finished(window.runner(), &VBatchRunner::finished);
        QVERIFY(window.start());
        QVERIFY(window.isRunning());
        // m0 answers slowly; the stop comes while it runs.
        QTRY_VERIFY_WITH_TIMEOUT(window.model()->state(0) == VBatchModel::State::Running, 10000);
        window.stop();
        // wait() needs a signal emitted after it is called, so this relies on stop() returning
        // before the run finishes.
        QVERIFY(finished.wait(30000));
        QCOMPARE(window.model()->state(0), VBatchModel::State::Cancelled);
        QCOMPARE(window.model()->state(1), VBatchModel::State::NotStarted);
        QCOMPARE(window.summaryText(), QStringLiteral("0 done, 0 failed, 0 running, 0 waiting, 1 cancelled, "
                                                      "2 not started"));
        QVERIFY(fleet.sim(1).receivedCommands().isEmpty());

        const QString exported = dir.filePath("export.json");
        QVERIFY(window.exportReport(exported));
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(exported, &rows, &error), qPrintable(error));
        // Of three jobs only the cancelled one has a row; the two not started leave none.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Cancelled);
    }
};

QTEST_MAIN(TstBatchModel)
#include "tst_batchmodel.moc"
