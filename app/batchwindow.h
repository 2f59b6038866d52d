#pragma once

#include <functional>
#include <memory>

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VBatchResume;
class QSpinBox;
class QTableView;
class VBatchModel;
class VBatchRunner;
class VInventoryRecorder;

// Tools > Batch: runs steps on the modems of a job list, several at once,
// and shows each modem's progress in a table. The work is done by
// VBatchRunner (one thread per running modem); this window only chooses the
// files and steps and shows what the runner reports.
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

    // Starts the run; false, with the findings shown, when it cannot.
    bool start();
    // Starts the run on the rows the report does not have as done (the
    // report of the same run); false, saying why, when it cannot.
    bool resume();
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
    // Start: asks before a report of an earlier run is replaced.
    void startAsked();
    bool run(bool resuming);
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
