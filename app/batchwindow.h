#pragma once

#include <functional>
#include <memory>

#include <QWidget>

class BatchDecisionBar;
class BatchRolloutBox;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VBatchResume;
class QSpinBox;
class QTableView;
class VBatchModel;
class VBatchRunner;
class VBatchWaveProgress;
class VInventoryRecorder;
class VJobList;
struct VBatchPlan;
struct VBatchRolloutChoices;

// Tools > Batch: runs steps on the modems of a job list, several at once,
// and shows each modem's progress in a table. The work is done by
// VBatchRunner (one thread per running modem); this window only chooses the
// files, steps and roll-out (read by VBatchRolloutChoices) and shows what
// the runner reports: the rows, the waves and their health, and after a
// halt or a pause the decision it waits for.
class BatchWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BatchWindow(QWidget *parent = nullptr);
    ~BatchWindow() override;

    // Loads a job list into the table; false when it has faults (listed in
    // the window). For tests as for the Browse button.
    bool loadJobList(const QString &fileName);
    void setTemplateFile(const QString &fileName);
    void setFirmwareFile(const QString &fileName);
    void setBackupDir(const QString &dir);
    void setReportFile(const QString &fileName);
    void setParallel(int modems);
    void setRetries(int retries);
    void setStepChecked(int step, bool checked);
    // The Roll-out box's fields.
    void setRolloutChoices(const VBatchRolloutChoices &choices);
    VBatchRolloutChoices rolloutChoices() const;

    // Starts the run; false, with the findings shown, when it cannot.
    bool start();
    // Starts the run on the rows the report does not have as done (the
    // report of the same run); false, saying why, when it cannot.
    bool resume();
    // After a halt or a pause: the rows not started run (the window's
    // --resume --continue); false, saying why, when it cannot.
    bool continueRun();
    // After a halt or a pause: the roll-out ends where it stands.
    void endRollout();
    void stop();
    bool isRunning() const;
    bool exportReport(const QString &fileName);

    VBatchModel *model() const { return m_model; }
    VBatchRunner *runner() const { return m_runner; }
    // The recorder of the last run (null before one, and when recording
    // is off): each run records into the inventory, as brenox-cli batch does.
    VInventoryRecorder *inventoryRecorder() const { return m_recorder.get(); }
    QString summaryText() const;
    QString problemsText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Sets a text now and again on every change of language.
    void onRetranslate(std::function<void()> setTexts);
    // A label whose letter moves the focus to its buddy.
    QLabel *label(std::function<QString()> text, QWidget *buddy);
    // A step's check box text.
    static QString stepText(int step);
    // Where a file field's dialog opens: at what it names, else at the
    // kind's last folder.
    static QString startAt(const QLineEdit *field, const char *kind);
    // The constructor's parts, top to bottom.
    // tabOrder: its fields and buttons, as the eye reads them.
    QFormLayout *buildFileRows(QList<QWidget *> *tabOrder);
    QGroupBox *buildStepBoxes();
    QHBoxLayout *buildControls();
    void buildTable();
    // Start: asks before a report of an earlier run is replaced.
    void startAsked();
    // goOn: past a halt or a pause (Continue).
    bool run(bool resuming, bool goOn = false);
    // The plan the fields give, checked against the job list (read again);
    // false with the findings shown.
    bool preparePlan(VBatchPlan *plan, VJobList *list);
    // The rows to run: all of them, or when resuming those the report does
    // not have as done; false when it cannot say (shown), or when a halted
    // or paused run waits for the decision (asked).
    bool prepareRows(bool resuming, bool goOn, const VBatchPlan &plan, const VJobList &list, VBatchResume *resumed);
    void onRunFinished();
    // A halted or paused run waits for Continue or Stop.
    bool awaitingDecision() const;
    void updateWaves();
    static QString resumeRefusal(const VBatchResume &resume, const QString &report);
    void browseJobList();
    void browseTemplate();
    void browseFirmware();
    void browseBackupDir();
    void browseReport();
    void exportReportAs();
    void updateSummary();
    void updateButtons();
    void showProblems(const QStringList &problems);

    VBatchModel *m_model = nullptr;
    VBatchRunner *m_runner = nullptr;
    VBatchWaveProgress *m_waves = nullptr;
    std::unique_ptr<VInventoryRecorder> m_recorder;
    QLineEdit *m_jobListEdit = nullptr;
    QString m_loadedJobList;
    // The backup folder the window chose from the list; a folder the user
    // chose stays.
    QString m_backupDirFromList;
    QLineEdit *m_templateEdit = nullptr;
    QLineEdit *m_firmwareEdit = nullptr;
    QLineEdit *m_backupDirEdit = nullptr;
    QLineEdit *m_reportEdit = nullptr;
    QList<QCheckBox *> m_stepBoxes;
    BatchRolloutBox *m_rollout = nullptr;
    BatchDecisionBar *m_decision = nullptr;
    QLabel *m_waveLabel = nullptr;
    QLabel *m_healthLabel = nullptr;
    QSpinBox *m_parallelSpin = nullptr;
    QSpinBox *m_retriesSpin = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_resumeButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QPlainTextEdit *m_problems = nullptr;
    QList<std::function<void()>> m_retranslations;
};
