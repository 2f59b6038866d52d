// The batch window's roll-out against a simulated fleet: the same choices
// as brenox-cli batch (waves, halt threshold, come-back time, restore,
// pause, window), the waves and their health while it runs, and Continue
// and Stop after a pause or a halt.

#include "app/batchwindow.h"
#include "batch/vbatchmodel.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchrolloutchoices.h"
#include "batch/vbatchrunner.h"
#include "settings/vtranslations.h"
#include "support/batchfleet.h"
#include "support/modemsim.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
// Come-back waits and a fleet's run take their time under load.
constexpr int RunLimitMs = 120000;

// Wave 1, then the rest, halting when the first wave fails; each modem has
// comeBack to come back after its reset.
VBatchRolloutChoices haltingWaves(const char *comeBack)
{
    VBatchRolloutChoices choices;
    choices.waves = "1,rest";
    choices.halt = true;
    choices.comeBack = comeBack;
    return choices;
}
} // namespace

class TstBatchWindow : public QObject
{
    Q_OBJECT

private slots:
    // English plural forms, as the main window loads them.
    void initTestCase()
    {
        QVERIFY(m_english.load(VTranslations::directory() + QStringLiteral("/app_en")));
        QVERIFY(QCoreApplication::installTranslator(&m_english));
    }

    void init()
    {
        m_work.reset(new QTemporaryDir);
        m_sim.reset(new ModemSim);
    }

    // A template whose APN the network does not know: the first wave's
    // modem does not come back after its reset, the run halts, the window
    // says why and offers Continue and Stop; no other modem got a PUT.
    // Stop ends the roll-out there, with its report.
    void haltOffersContinueAndStop()
    {
        QVERIFY(startFleet(6, "internet.unknown"));
        BatchWindow window;
        setUp(window, {VBatchStep::Backup, VBatchStep::Write, VBatchStep::Verify, VBatchStep::Reset});
        VBatchRolloutChoices choices = haltingWaves("3s");
        window.setRolloutChoices(choices);
        QVERIFY2(window.start(), qPrintable(window.problemsText()));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunLimitMs);

        QVERIFY(window.runner()->isHalted());
        QVERIFY(!decisionBar(window)->isHidden());
        const QString reason = "halted after wave 1: 1 of 1 changed modems failed, 100 % > 5 %";
        QVERIFY2(child<QLabel>(window, "lblDecision")->text().contains(reason),
                 qPrintable(child<QLabel>(window, "lblDecision")->text()));
        // Resume is Continue now, and Stop ends the roll-out.
        QCOMPARE(child<QPushButton>(window, "btnResume")->text(), QStringLiteral("Contin&ue"));
        QVERIFY(child<QPushButton>(window, "btnResume")->isEnabled());
        QVERIFY(child<QPushButton>(window, "btnStop")->isEnabled());
        QVERIFY2(child<QLabel>(window, "lblHealth")->text().startsWith("1 of 1 changed modem failed (100 %)"),
                 qPrintable(child<QLabel>(window, "lblHealth")->text()));
        QCOMPARE(window.model()->state(0), VBatchModel::State::Failed);
        for (int i = 1; i < 6; ++i) {
            QCOMPARE(window.model()->state(i), VBatchModel::State::NotStarted);
            QCOMPARE(puts(i), 0);
        }
        QVERIFY(puts(0) > 0);
        const QVector<VBatchResult> report = readReport();
        QCOMPARE(report.size(), 6);
        QCOMPARE(report.at(0).error, QStringLiteral("did not come back within 3 s after reset"));
        QCOMPARE(report.at(5).error, reason);
        // It cannot be restored: the window lists it for a visit with its backup.
        QVERIFY2(window.problemsText().contains("For a visit (did not come back after reset): m001 at "
                                                + report.at(0).connection + ", backup " + path("backups/m001-")),
                 qPrintable(window.problemsText()));

        QTest::mouseClick(child<QPushButton>(window, "btnStop"), Qt::LeftButton);
        QVERIFY(decisionBar(window)->isHidden());
        QVERIFY(!window.isRunning());
        QVERIFY(!child<QPushButton>(window, "btnStop")->isEnabled());
        QVERIFY(child<QPushButton>(window, "btnResume")->text() != QStringLiteral("Contin&ue"));
        QCOMPARE(readReport().size(), 6);
        for (int i = 1; i < 6; ++i)
            QCOMPARE(puts(i), 0);
    }

    // A pause after wave 1: the window shows the waves as they go, stops
    // after the first for approval, and Continue runs the rest; every modem
    // is written once and comes back with it.
    void pauseThenContinue()
    {
        QVERIFY(startFleet(5, "internet.rollout"));
        BatchWindow window;
        setUp(window, {VBatchStep::Write, VBatchStep::Verify, VBatchStep::Reset});
        VBatchRolloutChoices choices = haltingWaves("30s");
        choices.pauseAfterWave = 1;
        window.setRolloutChoices(choices);
        QCOMPARE(window.rolloutChoices().waves, QStringLiteral("1,rest"));
        QCOMPARE(window.rolloutChoices().pauseAfterWave, 1);
        QVERIFY2(window.start(), qPrintable(window.problemsText()));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunLimitMs);

        QVERIFY(window.runner()->isPaused());
        QVERIFY(!decisionBar(window)->isHidden());
        QVERIFY2(child<QLabel>(window, "lblDecision")->text().contains("paused after wave 1 for approval"),
                 qPrintable(child<QLabel>(window, "lblDecision")->text()));
        QCOMPARE(child<QLabel>(window, "lblWave")->text(),
                 QStringLiteral("Wave 1 of 2: 1 of 1 modem finished, 0 failed"));
        QCOMPARE(puts(0), 1);
        for (int i = 1; i < 5; ++i)
            QCOMPARE(puts(i), 0);

        const QString runId = window.runner()->report().runRecord().id;
        QVERIFY(!runId.isEmpty());
        QSignalSpy waves(window.runner(), &VBatchRunner::waveStarted);
        QTest::mouseClick(child<QPushButton>(window, "btnResume"), Qt::LeftButton);
        QVERIFY(decisionBar(window)->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunLimitMs);
        QCOMPARE(waves.size(), 1);
        QCOMPARE(waves.first().first().toInt(), 1);
        // The same run goes on: its records keep its name.
        QCOMPARE(window.runner()->report().runRecord().id, runId);
        QVERIFY(decisionBar(window)->isHidden());
        QCOMPARE(child<QLabel>(window, "lblWave")->text(),
                 QStringLiteral("Wave 2 of 2: 4 of 4 modems finished, 0 failed"));
        const QVector<VBatchResult> report = readReport();
        QCOMPARE(report.size(), 5);
        for (const VBatchResult &row : report)
            QVERIFY2(row.status == VBatchResult::Status::Done || row.status == VBatchResult::Status::Skipped,
                     qPrintable(row.name + ": " + row.error));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(puts(i), 1);
            QCOMPARE(state(i).value("APN1"), QStringLiteral("internet.rollout"));
            QCOMPARE(state(i).value("#resets"), QStringLiteral("1"));
        }
    }

    // A report of a halted run chosen again: Resume does not go on by
    // itself, the window offers the decision instead.
    void resumeOfAHaltedRunAsksForTheDecision()
    {
        QVERIFY(startFleet(3, "internet.unknown"));
        {
            BatchWindow window;
            setUp(window, {VBatchStep::Write, VBatchStep::Reset});
            VBatchRolloutChoices choices = haltingWaves("2s");
            window.setRolloutChoices(choices);
            QVERIFY(window.start());
            QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunLimitMs);
            QVERIFY(window.runner()->isHalted());
        }
        BatchWindow window;
        setUp(window, {VBatchStep::Write, VBatchStep::Reset});
        VBatchRolloutChoices choices = haltingWaves("2s");
        window.setRolloutChoices(choices);
        QVERIFY(decisionBar(window)->isHidden());
        QVERIFY(!window.resume());
        QVERIFY(!decisionBar(window)->isHidden());
        QVERIFY2(child<QLabel>(window, "lblDecision")->text().contains("halted after wave 1"),
                 qPrintable(child<QLabel>(window, "lblDecision")->text()));
        QCOMPARE(puts(1), 0);
    }

    // Outside its maintenance window the run starts no modem and waits;
    // Stop ends it with every row not started.
    void closedMaintenanceWindowWaits()
    {
        QVERIFY(startFleet(3, "internet.rollout"));
        BatchWindow window;
        setUp(window, {VBatchStep::Write});
        VBatchRolloutChoices choices;
        const QTime now = QTime::currentTime();
        choices.window = now.addSecs(3600).toString("HH:mm") + "-" + now.addSecs(7200).toString("HH:mm");
        window.setRolloutChoices(choices);
        QVERIFY2(window.start(), qPrintable(window.problemsText()));
        QVERIFY(window.isRunning());
        QCOMPARE(window.runner()->runningCount(), 0);
        QCOMPARE(window.runner()->waitingCount(), 3);
        window.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), RunLimitMs);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(window.model()->state(i), VBatchModel::State::NotStarted);
            QCOMPARE(puts(i), 0);
        }
        QVERIFY(m_sim->logged("m001 RX").isEmpty());
    }

    // Choices that cannot go together are refused before any modem is
    // contacted, each naming what is wrong.
    void choicesRefused_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("waves");
        QTest::addColumn<QString>("comeBack");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("pauseAfter");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("finding");
        const QList<int> write{VBatchStep::Write};
        QTest::newRow("bad waves") << write << "1,10x"
                                   << "" << false << 0 << "" << true << "Waves: ";
        QTest::newRow("come-back without reset")
            << write << ""
            << "10m" << false << 0 << "" << true << "the come-back check needs the reset step";
        QTest::newRow("restore without backup")
            << write << ""
            << "" << true << 0 << "" << true << "restore on failure needs the backup step in the same run";
        QTest::newRow("pause without waves") << write << ""
                                             << "" << false << 1 << "" << true << "a pause after a wave needs waves";
        QTest::newRow("bad window") << write << ""
                                    << "" << false << 0 << "late" << true << "Maintenance window: ";
        QTest::newRow("pause without report") << write << "1,rest"
                                              << "" << false << 1 << "" << false << "choose a report";
    }

    void choicesRefused()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QString, waves);
        QFETCH(QString, comeBack);
        QFETCH(bool, restore);
        QFETCH(int, pauseAfter);
        QFETCH(QString, window);
        QFETCH(bool, report);
        QFETCH(QString, finding);
        QVERIFY(startFleet(2, "internet.rollout"));
        BatchWindow batch;
        setUp(batch, steps);
        if (!report)
            batch.setReportFile(QString());
        VBatchRolloutChoices choices;
        choices.waves = waves;
        choices.comeBack = comeBack;
        choices.restoreOnFailure = restore;
        choices.pauseAfterWave = pauseAfter;
        choices.window = window;
        batch.setRolloutChoices(choices);
        QVERIFY(!batch.start());
        QVERIFY2(batch.problemsText().contains(finding), qPrintable(batch.problemsText()));
        QVERIFY(batch.problemsText().contains("Nothing was sent to any modem."));
        QVERIFY(!batch.isRunning());
        QVERIFY(m_sim->logged("m001 RX").isEmpty());
    }

    // The roll-out's texts in Russian, and back in English.
    void rolloutInRussian()
    {
        QTranslator translator;
        const QString qm = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/app_ru.qm");
        QVERIFY2(translator.load(qm), qPrintable(qm));
        BatchWindow window;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QTRY_COMPARE(child<QGroupBox>(window, "grpRollout")->title(), QStringLiteral("Развёртывание"));
        QCOMPARE(child<QDoubleSpinBox>(window, "spinHaltPercent")->specialValueText(), QStringLiteral("никогда"));
        QCOMPARE(child<QComboBox>(window, "cmbOnFailure")->itemText(1), QStringLiteral("восстановить его копию"));
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(child<QGroupBox>(window, "grpRollout")->title(), QStringLiteral("Roll-out"));
    }

private:
    template<typename T>
    T *child(QWidget &window, const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no %s in the batch window", name);
        return found;
    }
    QWidget *decisionBar(QWidget &window) { return child<QWidget>(window, "barDecision"); }

    QString path(const QString &name) const { return m_work->filePath(name); }

    // A fleet of modems away 200 ms after a reset, on a network that knows
    // one APN; the template sets apn.
    bool startFleet(int size, const QString &apn)
    {
        QDir().mkpath(path("state"));
        m_sim->setReadyTimeout(30000);
        if (!m_sim->start({"--fleet", QString::number(size), "--fleet-csv", path("fleet.csv"), "--fleet-state-dir",
                           path("state"), "--reset-ms", "200", "--network-apn", "internet.rollout"},
                          false)) {
            qWarning() << m_sim->errorString();
            return false;
        }
        return BatchFleet::writeFile(path("t.vcfg"), "[General]\nAPN1=" + apn + "\nLOG1=rollout\n");
    }

    void setUp(BatchWindow &window, const QList<int> &steps)
    {
        QVERIFY(window.loadJobList(path("fleet.csv")));
        window.setTemplateFile(path("t.vcfg"));
        window.setBackupDir(path("backups"));
        window.setReportFile(path("r.csv"));
        window.setParallel(2);
        window.setRetries(0);
        for (int step : steps)
            window.setStepChecked(step, true);
    }

    QVector<VBatchResult> readReport() const
    {
        QVector<VBatchResult> rows;
        QString error;
        if (!VBatchReport::read(path("r.csv"), &rows, &error))
            qWarning() << error;
        return rows;
    }

    QMap<QString, QString> state(int modem) const
    {
        return ModemSim::readStateFile(path(QStringLiteral("state/m%1.state").arg(modem + 1, 3, 10, QLatin1Char('0'))));
    }
    int puts(int modem) const { return state(modem).value("#puts").toInt(); }

    QTranslator m_english;
    QScopedPointer<QTemporaryDir> m_work;
    QScopedPointer<ModemSim> m_sim;
};

QTEST_MAIN(TstBatchWindow)
#include "tst_batchwindow.moc"
