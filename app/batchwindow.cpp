/*
 * Takes a job list, the steps and the roll-out choices from its fields, runs them through a
 * VBatchRunner and shows the progress. start(), resume() and continueRun() all pass through run(),
 * where preparePlan() checks the fields and prepareRows() works out the rows to do; either can end
 * the attempt before the runner starts. News of the run comes back by signals from the model, the
 * wave progress and the runner, which refresh labels and buttons. Whether the decision bar is
 * hidden is state the methods share: it decides what Resume and Stop do.
 */
#include "app/batchwindow.h"
#include "app/batchdecisionbar.h"
#include "app/batchrolloutbox.h"
#include "app/lastfolder.h"
#include "app/messageboxtexts.h"

#include "app/savefiledialog.h"

#include "batch/vbatchmodel.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchresume.h"
#include "batch/vbatchrolloutchoices.h"
#include "batch/vbatchrunner.h"
#include "batch/vbatchwaveprogress.h"
#include "batch/vjoblist.h"
#include "workflow/vinventoryrecorder.h"

#include <QShortcut>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int DefaultParallel = 8;
constexpr int MaxProblemsShown = 200;

// Paints the model's progress fraction as a progress bar; nothing for a
// row that has not started.
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const double fraction = index.data(VBatchModel::ProgressRole).toDouble();
        // A negative fraction stands for a row without a bar; the base class still paints the
        // cell's background and selection.
        if (fraction < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        // A fraction of 0.426 becomes 42.6, is rounded to 43 and reads "43%".
        bar.progress = qRound(fraction * 100);
        bar.text = QStringLiteral("%1%").arg(bar.progress);
        bar.textVisible = true;
        bar.state = option.state | QStyle::State_Horizontal;
        // The option may come without a widget; then the application's style draws the bar.
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }
};

QHBoxLayout *fileRow(QLineEdit *edit, QPushButton *browse)
{
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
}

} // namespace

// Runs the function at once, which sets the first text, and keeps it for changeEvent(). The
// functions hold plain pointers to widgets, so these must live as long as the window. They run
// again in the order they were added, which matters where one measures what another has set.
void BatchWindow::onRetranslate(std::function<void()> setTexts)
{
    setTexts();
    m_retranslations.append(std::move(setTexts));
}

// Takes a function and not a string, because tr() has to be called again after the language
// changed. The buddy makes the label's letter move the focus to the field.
QLabel *BatchWindow::label(std::function<QString()> text, QWidget *buddy)
{
    auto *shown = new QLabel(this);
    shown->setBuddy(buddy);
    onRetranslate([shown, text] { shown->setText(text()); });
    return shown;
}

QString BatchWindow::stepText(int step)
{
    // The window's own texts, with the letters of this window; the step's
    // title stays as the table and the command line show it.
    switch (step) {
    case VBatchStep::Backup:
        return tr("&Backup");
    case VBatchStep::Info:
        return tr("&Info");
    case VBatchStep::Firmware:
        return tr("&Firmware");
    case VBatchStep::Write:
        return tr("&Write");
    case VBatchStep::Verify:
        return tr("&Verify");
    case VBatchStep::Passwd:
        return tr("P&assword");
    case VBatchStep::Reset:
        return tr("&Reset");
    }
    // Reached by a step without a text of its own above, which then shows its common title without
    // a letter.
    return VBatchStep::title(VBatchStep::Step(step));
}

void BatchWindow::changeEvent(QEvent *event)
{
    // Tools > Language in the main window: the texts follow at once.
    if (event->type() == QEvent::LanguageChange) {
        for (const auto &setTexts : qAsConst(m_retranslations))
            setTexts();
        // The header view keeps showing the old titles until told that they changed, so the signal
        // is emitted on the model's behalf for its first to last column.
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
        // These texts depend on the state of the run and are not among the stored functions.
        // updateSummary() also calls updateButtons(), which renews Resume or Continue.
        updateSummary();
        updateWaves();
    }
    QWidget::changeEvent(event);
}

BatchWindow::BatchWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    onRetranslate([this] { setWindowTitle(tr("Batch")); });
    // Escape closes it as it closes a dialog (a run in progress is asked about).
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    setObjectName(QStringLiteral("BatchWindow"));
    // Model and wave progress are attached before anything can start a run, so they are there for
    // its first signal. buildTable() below needs m_model.
    m_model = new VBatchModel(this);
    m_runner = new VBatchRunner(this);
    m_model->attach(m_runner);
    m_waves = new VBatchWaveProgress(this);
    m_waves->attach(m_runner);

    // Collects the widgets in Tab order while the window is built; buildFileRows() puts in the
    // first ten.
    QList<QWidget *> order;
    QFormLayout *files = buildFileRows(&order);
    QGroupBox *steps = buildStepBoxes();
    m_rollout = new BatchRolloutBox(this);
    QHBoxLayout *controls = buildControls();
    m_decision = new BatchDecisionBar(this);
    m_problems = new QPlainTextEdit(this);
    m_problems->setReadOnly(true);
    m_problems->setMaximumHeight(120);
    m_problems->hide();
    buildTable();
    m_summaryLabel = new QLabel(this);
    m_waveLabel = new QLabel(this);
    m_waveLabel->setObjectName(QStringLiteral("lblWave"));
    m_healthLabel = new QLabel(this);
    m_healthLabel->setObjectName(QStringLiteral("lblHealth"));
    // Hidden until run() finds a plan with waves or a halt rule.
    m_healthLabel->hide();
    // The counts, then the wave and the run's health, each on its own line.
    auto *status = new QVBoxLayout;
    status->setSpacing(2);
    status->addWidget(m_summaryLabel);
    status->addWidget(m_waveLabel);
    status->addWidget(m_healthLabel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(steps);
    layout->addWidget(m_rollout);
    layout->addLayout(controls);
    layout->addWidget(m_decision);
    layout->addWidget(m_problems);
    layout->addWidget(m_table, 1);
    layout->addLayout(status);
    resize(900, 700);

    // Tab goes as the eye reads: each file and its button, the steps, the
    // roll-out, the counts, the buttons, the findings and the table.
    for (QCheckBox *box : qAsConst(m_stepBoxes))
        order << box;
    order << m_rollout->fieldsInOrder();
    order << m_parallelSpin << m_retriesSpin << m_startButton << m_resumeButton << m_stopButton << m_exportButton
          << m_problems << m_table;
    // setTabOrder() links two widgets at a time: for A, B and C it is called with A, B and then
    // with B, C. A new control has to be put into the list at its place, or Tab reaches it out of
    // turn.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Connected last, since the slots use the labels and buttons made above. The calls after the
    // connections give the empty window its first texts and button states.
    connect(m_model, &VBatchModel::countsChanged, this, &BatchWindow::updateSummary);
    connect(m_waves, &VBatchWaveProgress::changed, this, &BatchWindow::updateWaves);
    connect(m_runner, &VBatchRunner::finished, this, &BatchWindow::onRunFinished);
    updateSummary();
    updateWaves();
    updateButtons();
}

// Makes the five file fields with their buttons and appends them to tabOrder, each field followed
// by its button.
QFormLayout *BatchWindow::buildFileRows(QList<QWidget *> *tabOrder)
{
    // Typed or pasted like the other files; Enter or leaving it opens it.
    m_jobListEdit = new QLineEdit(this);
    connect(m_jobListEdit, &QLineEdit::editingFinished, this, [this] {
        // Enter and then leaving the field signal twice for one text. Comparing with
        // m_loadedJobList keeps the second from reading the file again and resetting the table. A
        // list that loaded with faults counts as loaded too; the Open button reads it again.
        const QString typed = m_jobListEdit->text().trimmed();
        if (!typed.isEmpty() && typed != m_loadedJobList)
            loadJobList(typed);
    });
    m_templateEdit = new QLineEdit(this);
    m_firmwareEdit = new QLineEdit(this);
    m_backupDirEdit = new QLineEdit(this);
    m_reportEdit = new QLineEdit(this);
    onRetranslate(
        [this] { m_reportEdit->setPlaceholderText(tr("optional: .csv or .json, written as each modem finishes")); });
    auto *browseList = new QPushButton(this);
    browseList->setObjectName(QStringLiteral("btnOpenJobList"));
    onRetranslate([browseList] { browseList->setText(tr("&Open...")); });
    // Each button its own text and letter: a shared "Browse..." could not
    // be told apart from the keyboard.
    auto *browseTemplate = new QPushButton(this);
    browseTemplate->setObjectName(QStringLiteral("btnChooseTemplate"));
    auto *browseFirmware = new QPushButton(this);
    browseFirmware->setObjectName(QStringLiteral("btnChooseFirmware"));
    auto *browseBackup = new QPushButton(this);
    browseBackup->setObjectName(QStringLiteral("btnChooseBackupDir"));
    auto *browseReport = new QPushButton(this);
    browseReport->setObjectName(QStringLiteral("btnChooseReport"));
    onRetranslate([browseTemplate, browseFirmware, browseBackup, browseReport] {
        browseTemplate->setText(tr("&Choose Template..."));
        browseFirmware->setText(tr("C&hoose Firmware..."));
        browseBackup->setText(tr("Choose Fol&der..."));
        browseReport->setText(tr("Chan&ge Report..."));
    });
    // One width for the column of buttons, whatever their texts: the
    // fields beside them line up.
    onRetranslate([browseList, browseTemplate, browseFirmware, browseBackup, browseReport] {
        // Added after the functions that set the buttons' texts, so that it measures the new texts
        // on each change of language. With hints of 90, 140 and 120 pixels, all get a minimum of
        // 140.
        const QList<QPushButton *> column{browseList, browseTemplate, browseFirmware, browseBackup, browseReport};
        int width = 0;
        for (QPushButton *button : column) {
            button->setMinimumWidth(0);
            width = qMax(width, button->sizeHint().width());
        }
        for (QPushButton *button : column)
            button->setMinimumWidth(width);
    });
    connect(browseList, &QPushButton::clicked, this, &BatchWindow::browseJobList);
    connect(browseTemplate, &QPushButton::clicked, this, &BatchWindow::browseTemplate);
    connect(browseFirmware, &QPushButton::clicked, this, &BatchWindow::browseFirmware);
    connect(browseBackup, &QPushButton::clicked, this, &BatchWindow::browseBackupDir);
    connect(browseReport, &QPushButton::clicked, this, &BatchWindow::browseReport);

    auto *files = new QFormLayout;
    files->addRow(label([] { return tr("&Job list:"); }, m_jobListEdit), fileRow(m_jobListEdit, browseList));
    files->addRow(label([] { return tr("Temp&late:"); }, m_templateEdit), fileRow(m_templateEdit, browseTemplate));
    files->addRow(label([] { return tr("Fir&mware:"); }, m_firmwareEdit), fileRow(m_firmwareEdit, browseFirmware));
    files->addRow(label([] { return tr("Bac&kup folder:"); }, m_backupDirEdit), fileRow(m_backupDirEdit, browseBackup));
    files->addRow(label([] { return tr("Re&port:"); }, m_reportEdit), fileRow(m_reportEdit, browseReport));
    *tabOrder << m_jobListEdit << browseList << m_templateEdit << browseTemplate << m_firmwareEdit << browseFirmware
              << m_backupDirEdit << browseBackup << m_reportEdit << browseReport;
    return files;
}

QGroupBox *BatchWindow::buildStepBoxes()
{
    auto *steps = new QGroupBox(this);
    onRetranslate([steps] { steps->setTitle(tr("Steps")); });
    auto *stepsLayout = new QHBoxLayout(steps);
    // The position in m_stepBoxes is the step's number: preparePlan() turns index i into Step(i),
    // and setStepChecked() goes the other way. This holds as long as VBatchStep::all() lists the
    // steps by value, from 0 and without gaps.
    for (VBatchStep::Step step : VBatchStep::all()) {
        auto *box = new QCheckBox(steps);
        onRetranslate([box, step] { box->setText(stepText(step)); });
        box->setObjectName(QStringLiteral("chk") + VBatchStep::name(step));
        stepsLayout->addWidget(box);
        m_stepBoxes.append(box);
    }
    stepsLayout->addStretch();
    return steps;
}

QHBoxLayout *BatchWindow::buildControls()
{
    m_parallelSpin = new QSpinBox(this);
    m_parallelSpin->setRange(1, VBatchPlan::MaxJobs);
    m_parallelSpin->setValue(DefaultParallel);
    m_retriesSpin = new QSpinBox(this);
    m_retriesSpin->setRange(0, VBatchPlan::MaxRetries);
    // Taken from a fresh plan, so that the window starts with the plan's own default and the two
    // cannot drift apart.
    m_retriesSpin->setValue(VBatchPlan().retries);
    m_startButton = new QPushButton(this);
    // Gets no text here: updateButtons() names it Resume or Continue according to the state.
    m_resumeButton = new QPushButton(this);
    m_resumeButton->setObjectName(QStringLiteral("btnResume"));
    m_stopButton = new QPushButton(this);
    m_stopButton->setObjectName(QStringLiteral("btnStop"));
    m_exportButton = new QPushButton(this);
    onRetranslate([this] {
        m_startButton->setText(tr("&Start"));
        m_stopButton->setText(tr("S&top"));
        m_exportButton->setText(tr("E&xport Report..."));
    });
    // The button goes through startAsked(), which asks before replacing a report; start() itself
    // does not ask.
    connect(m_startButton, &QPushButton::clicked, this, &BatchWindow::startAsked);
    // After a halt or a pause Resume is Continue, and Stop ends the roll-out
    // where it stands.
    connect(m_resumeButton, &QPushButton::clicked, this, [this] { awaitingDecision() ? continueRun() : resume(); });
    // The state is looked up at the click, so one connection serves both meanings. While a run is
    // going on the bar is hidden, because run() hides it, and Stop cancels.
    connect(m_stopButton, &QPushButton::clicked, this, [this] { awaitingDecision() ? endRollout() : stop(); });
    connect(m_exportButton, &QPushButton::clicked, this, &BatchWindow::exportReportAs);
    auto *controls = new QHBoxLayout;
    controls->addWidget(label([] { return tr("Modems at o&nce:"); }, m_parallelSpin));
    controls->addWidget(m_parallelSpin);
    controls->addWidget(label([] { return tr("R&etries:"); }, m_retriesSpin));
    controls->addWidget(m_retriesSpin);
    controls->addStretch();
    controls->addWidget(m_startButton);
    controls->addWidget(m_resumeButton);
    controls->addWidget(m_stopButton);
    controls->addWidget(m_exportButton);
    return controls;
}

void BatchWindow::buildTable()
{
    m_table = new QTableView(this);
    // Tab leaves the table; the arrows go from row to row.
    m_table->setTabKeyNavigation(false);
    m_table->setModel(m_model);
    // The view does not take ownership of a delegate, so the table is made its parent and deletes
    // it.
    m_table->setItemDelegateForColumn(VBatchModel::ProgressColumn, new ProgressDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Fixed row heights and no sizing to contents: a thousand rows stay
    // quick to lay out and to update.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(VBatchModel::NameColumn, 140);
    m_table->setColumnWidth(VBatchModel::ConnectionColumn, 180);
    m_table->setColumnWidth(VBatchModel::StatusColumn, 110);
    m_table->setColumnWidth(VBatchModel::ProgressColumn, 120);
    // Room for "Backup (attempt 2)" in either language; a longer text is
    // whole in its tool tip.
    m_table->setColumnWidth(VBatchModel::StepColumn, 190);
}

// The order is set by hand. Left to themselves, the window's members would go before its child
// objects, and the recorder would be gone while the runner still used it.
BatchWindow::~BatchWindow()
{
    // Leaving the job-list field as the window goes would open the list
    // in a window half gone.
    disconnect(m_jobListEdit, &QLineEdit::editingFinished, this, nullptr);
    // The workers record through the recorder: they end first.
    delete m_runner;
    // updateButtons() tests for this null and returns, should a signal still reach it while the
    // window goes.
    m_runner = nullptr;
    m_recorder.reset();
}

void BatchWindow::closeEvent(QCloseEvent *event)
{
    if (m_runner->isRunning()) {
        QMessageBox question(QMessageBox::Question, tr("Batch"),
                             tr("A batch run is going on. Stop it and close the window?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        MessageBoxTexts::apply(question);
        // No and Escape both end here: the close is ignored and the run goes on.
        if (question.exec() != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        stop();
    }
    QWidget::closeEvent(event);
}

// Opens a list and shows its rows, including faulty ones. False means that a run is going on and
// nothing was changed, or that the list has faults; in the second case the table, the field and
// the backup folder have changed all the same.
bool BatchWindow::loadJobList(const QString &fileName)
{
    // The table follows the running rows; it is not swapped under them.
    if (m_runner->isRunning())
        return false;
    m_jobListEdit->setText(fileName);
    m_loadedJobList = fileName;
    // The backup folder follows the list until the user chooses one.
    if (m_backupDirEdit->text().isEmpty() || m_backupDirEdit->text() == m_backupDirFromList) {
        // Opening /lists/a.csv puts /lists into an empty field. Opening /north/b.csv next changes
        // it to /north, as the field still holds what the list had put there; a folder typed in
        // between would stay.
        m_backupDirFromList = QFileInfo(fileName).absolutePath();
        m_backupDirEdit->setText(m_backupDirFromList);
    }
    VJobList list;
    const bool ok = list.load(fileName);
    // A row with faults stays in the table, after the others, its faults
    // beside it: a list of four rows shows four.
    QStringList problems;
    // Sorted by line, so the faulty rows follow each other as in the file. Several faults of one
    // line are gathered into one row.
    QMap<int, QStringList> faultsOfLine;
    for (const VJobList::Error &error : list.errors()) {
        problems << error.toString();
        // An error without a line number belongs to no row and appears only among the problems.
        if (error.line > 0)
            faultsOfLine[error.line] << error.text;
    }
    QVector<VBatchModel::Fault> faults;
    for (auto it = faultsOfLine.cbegin(); it != faultsOfLine.cend(); ++it)
        faults.append({it.key(), it.value().join(QStringLiteral("; "))});
    m_model->setJobs(list.jobs(), faults);
    showProblems(problems);
    // After setJobs(), because Start and Resume are enabled only when the table has rows.
    updateButtons();
    return ok;
}

void BatchWindow::setTemplateFile(const QString &fileName)
{
    m_templateEdit->setText(fileName);
}

void BatchWindow::setFirmwareFile(const QString &fileName)
{
    m_firmwareEdit->setText(fileName);
}

void BatchWindow::setBackupDir(const QString &dir)
{
    // A folder set here that differs from the one taken from the list is kept when another list is
    // opened.
    m_backupDirEdit->setText(dir);
}

void BatchWindow::setReportFile(const QString &fileName)
{
    m_reportEdit->setText(fileName);
}

void BatchWindow::setParallel(int modems)
{
    // The spin box keeps the number within 1 and VBatchPlan::MaxJobs; a value outside becomes the
    // nearer limit.
    m_parallelSpin->setValue(modems);
}

void BatchWindow::setRetries(int retries)
{
    m_retriesSpin->setValue(retries);
}

void BatchWindow::setStepChecked(int step, bool checked)
{
    // A number without a box is ignored.
    if (step >= 0 && step < m_stepBoxes.size())
        m_stepBoxes.at(step)->setChecked(checked);
}

void BatchWindow::setRolloutChoices(const VBatchRolloutChoices &choices)
{
    m_rollout->setChoices(choices);
}

VBatchRolloutChoices BatchWindow::rolloutChoices() const
{
    return m_rollout->choices();
}

bool BatchWindow::isRunning() const
{
    return m_runner->isRunning();
}

// Starts anew from the whole list without asking about an existing report; startAsked() is the way
// that asks.
bool BatchWindow::start()
{
    return run(false);
}

// Goes on from the report in the Report field. If the earlier run was halted or paused, this only
// brings up the question and returns false; continueRun() is the answer to it.
bool BatchWindow::resume()
{
    return run(true);
}

bool BatchWindow::continueRun()
{
    return run(true, true);
}

// The one way into a run. resuming reads the earlier report, and goOn says that the user has
// decided to go on after a halt or a pause. Returns true only once the runner has started; false
// leaves the reason in the problems field or the decision bar, except when a run is already going
// on.
bool BatchWindow::run(bool resuming, bool goOn)
{
    if (m_runner->isRunning())
        return false;
    // Pressing any of the buttons settles the last question; prepareRows() shows the bar again if
    // the decision is still open.
    m_decision->hide();
    VBatchPlan plan;
    VJobList list;
    VBatchResume resumed;
    // The order matters: prepareRows() works on the plan and the list that preparePlan() has
    // filled, and is not called when that fails.
    if (!preparePlan(&plan, &list) || !prepareRows(resuming, goOn, plan, list, &resumed))
        return false;
    // A resumed run goes on as the same run: its records keep its name.
    if (!resumed.runId().isEmpty())
        plan.record.id = resumed.runId();
    showProblems({});
    // The list just read replaces the table's rows. prepareRun() comes after it, as it marks the
    // steps and the rows already done on these new rows.
    m_model->setJobs(list.jobs());
    m_model->prepareRun(plan.steps, resumed.done());
    // Only the rows still to do are followed, but each carries the wave it was given from the
    // whole list.
    m_waves->setRows(resumed.remaining());
    m_healthLabel->setVisible(plan.halt.isActive() || !plan.waves.isEmpty());
    // Each run its own recorder, as on the command line (none when
    // Settings > Record in Inventory is off); the last run's is written
    // out first.
    QString warning;
    m_recorder.reset(VInventoryRecorder::fromLocation(QString(), false, &warning));
    if (!warning.isEmpty())
        showProblems({warning});
    if (m_recorder) {
        // Queued, so that the text is shown from the window's own event loop, whichever thread the
        // recorder emits from.
        connect(
            m_recorder.get(), &VInventoryRecorder::warning, this, [this](const QString &text) { showProblems({text}); },
            Qt::QueuedConnection);
    }
    // The plan only borrows the recorder. m_recorder keeps it until the next run() replaces it,
    // which the check at the top allows only when no run is going on.
    plan.recorder = m_recorder.get();
    QString error;
    // Gets the rows to do, the report's path, which may be empty, and what prepareRows() carried
    // over from the earlier report. On a refusal the error text is shown and the window stays
    // ready for another try.
    if (!m_runner->start(resumed.remaining(), plan, m_reportEdit->text().trimmed(), resumed.carried(), &error)) {
        showProblems({error});
        return false;
    }
    updateButtons();
    return true;
}

// Fills plan and list from the fields and gathers what is wrong with them, so that the user sees
// several findings at once. Returns false after showing them; nothing has been sent by then.
bool BatchWindow::preparePlan(VBatchPlan *plan, VJobList *list)
{
    for (int i = 0; i < m_stepBoxes.size(); ++i) {
        // The box's index is the step's number, see buildStepBoxes(); the steps therefore go into
        // the plan in the order of the boxes.
        if (m_stepBoxes.at(i)->isChecked())
            plan->steps.append(VBatchStep::Step(i));
    }
    plan->templateFile = m_templateEdit->text().trimmed();
    plan->firmwareFile = m_firmwareEdit->text().trimmed();
    plan->backupDir = m_backupDirEdit->text().trimmed();
    plan->jobs = m_parallelSpin->value();
    plan->retries = m_retriesSpin->value();

    // The file is read again: it may have been edited since it was opened,
    // and the passwd step asks more of it.
    VJobList::Options options;
    options.newPasswordRequired = plan->has(VBatchStep::Passwd);
    QStringList problems;
    if (m_jobListEdit->text().isEmpty()) {
        problems << tr("Open a job list first.");
    } else if (!list->load(m_jobListEdit->text(), options)) {
        for (const VJobList::Error &error : list->errors())
            problems << error.toString();
    }
    const VBatchRolloutChoices rollout = m_rollout->choices();
    // The plan is checked only against a list that loaded; otherwise its findings would mix with
    // the faults of the list itself.
    if (problems.isEmpty()) {
        problems = plan->prepare(*list) + rollout.applyTo(plan);
        // A halted or paused run goes on from what its report says is done.
        if (m_reportEdit->text().trimmed().isEmpty() && rollout.mayStopEarly())
            problems << tr("A roll-out that may halt or pause goes on from its report: choose a report.");
    }
    if (!problems.isEmpty()) {
        showProblems(problems << tr("Nothing was sent to any modem."));
        return false;
    }
    return true;
}

// Decides which rows the run gets and leaves the answer in resumed. False means that no run may
// start now, either because the report was refused or because the user has to decide first.
bool BatchWindow::prepareRows(bool resuming, bool goOn, const VBatchPlan &plan, const VJobList &list,
                              VBatchResume *resumed)
{
    // Waves are cut from the whole list, so that a resumed run keeps them.
    QVector<VBatchJob> rows = list.jobs();
    // With ten modems and the waves "1,rest", modem 5 is in the second wave. If the first four are
    // done and only the rest were cut, modem 5 would become the first wave of a resumed run.
    plan.assignWaves(&rows);
    // Set before prepare(), whose answer for a halted or paused run depends on it.
    resumed->setContinue(goOn);
    if (!resuming) {
        // A new run reads no earlier report, even if the file named in the field exists.
        resumed->prepare(QString(), plan.record, rows, list.jobs());
        return true;
    }
    const QString report = m_reportEdit->text().trimmed();
    QString refusal;
    if (report.isEmpty() || !QFileInfo::exists(report)) {
        refusal = tr("Resume continues the report of the earlier run: choose it under Report.");
    } else if (!resumed->prepare(report, plan.record, rows, list.jobs())) {
        // Going on after a halt or a pause is a decision: the window asks for it.
        if (resumed->refusal() == VBatchResume::Refusal::Stopped) {
            // Not an error, so old findings are cleared and the bar gives the reason.
            // updateButtons() then turns Resume into Continue, and the next press comes back here
            // with goOn set.
            showProblems({});
            m_decision->ask(resumed->detail());
            updateButtons();
            return false;
        }
        refusal = resumeRefusal(*resumed, report);
    }
    if (refusal.isEmpty())
        return true;
    // Reached for a missing or refused report; both get the assurance that no modem was touched.
    showProblems({refusal, tr("Nothing was sent to any modem.")});
    return false;
}

// Turns a refusal into a sentence that says what to do next. Refusal::Stopped does not get here,
// as prepareRows() asks for a decision instead.
QString BatchWindow::resumeRefusal(const VBatchResume &resume, const QString &report)
{
    const QString shown = QDir::toNativeSeparators(report);
    switch (resume.refusal()) {
    case VBatchResume::Refusal::NoRunRecord:
        return tr("%1 does not record which run wrote it (an older report, or rows of several runs), so it cannot "
                  "tell what is done; press Start, or choose another report.")
            .arg(shown);
    case VBatchResume::Refusal::OtherRun:
        // Both texts go in with one arg() call. With two calls, a "%2" inside the file's path
        // would be taken for the second place.
        return tr("%1 is the report of another run; not the same: %2. Resume with the same steps, job list, "
                  "template and firmware file, or choose another report.")
            .arg(shown, resume.detail());
    default:
        return tr("The report %1 cannot be read: %2").arg(shown, resume.detail());
    }
}

void BatchWindow::startAsked()
{
    // A report from an earlier run is not overwritten unasked.
    const QString report = m_reportEdit->text().trimmed();
    if (!report.isEmpty() && QFileInfo(report).exists()) {
        QMessageBox box(QMessageBox::Question, tr("Batch"),
                        tr("The report %1 exists already. Replace it with this run's report?")
                            .arg(QDir::toNativeSeparators(report)),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("questionReplaceReport"));
        // Enter pressed without reading keeps the old report.
        box.setDefaultButton(QMessageBox::No);
        MessageBoxTexts::apply(box);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    start();
}

bool BatchWindow::awaitingDecision() const
{
    // isHidden() tells whether the bar itself was hidden, whatever the window's state. isVisible()
    // would also be false while the window is not shown, and an open decision would seem settled.
    return !m_decision->isHidden();
}

// The run has already ended when this is called, so there is nothing to cancel: hiding the bar is
// what drops the decision, and the buttons go back to Resume and a disabled Stop.
void BatchWindow::endRollout()
{
    // The rows not started stay so, in the report as in the table.
    m_decision->hide();
    updateButtons();
}

void BatchWindow::stop()
{
    // Asks the runner to cancel; once it reports itself cancelled, updateButtons() disables Stop,
    // so it is not pressed twice. The end of the run arrives through onRunFinished().
    m_runner->cancel();
    updateButtons();
}

// Writes the runner's current report to a file of the user's choice, apart from the one named in
// the Report field. Returns false with the error shown if it cannot be written.
bool BatchWindow::exportReport(const QString &fileName)
{
    QString error;
    if (m_runner->report().writeTo(fileName, &error))
        return true;
    showProblems({error});
    return false;
}

QString BatchWindow::summaryText() const
{
    return m_summaryLabel->text();
}

QString BatchWindow::problemsText() const
{
    return m_problems->isVisible() || !m_problems->toPlainText().isEmpty() ? m_problems->toPlainText() : QString();
}

// Replaces what was shown before; an empty list clears the field and hides it.
void BatchWindow::showProblems(const QStringList &problems)
{
    // Of 250 problems the first 200 are shown, followed by "... and 50 more", so a long faulty
    // list does not flood the field.
    QStringList shown = problems.mid(0, MaxProblemsShown);
    if (problems.size() > MaxProblemsShown)
        shown << tr("... and %n more", nullptr, problems.size() - MaxProblemsShown);
    m_problems->setPlainText(shown.join(QLatin1Char('\n')));
    m_problems->setVisible(!problems.isEmpty());
}

// Gathers what the user has to know after a run: a failed report, modems to visit, and why the run
// stopped early. A halt or a pause goes to the decision bar, the rest to the problems field.
void BatchWindow::onRunFinished()
{
    updateButtons();
    QStringList problems;
    if (!m_runner->reportError().isEmpty())
        problems << m_runner->reportError();
    // Those the run could not restore, to be visited, as brenox-cli lists them.
    for (const VBatchResult &row : m_runner->report().rows()) {
        if (row.needsVisit)
            problems << tr("For a visit (did not come back after reset): %1 at %2, backup %3")
                            .arg(row.name, row.connection,
                                 row.backupFile.isEmpty() ? tr("none") : QDir::toNativeSeparators(row.backupFile));
    }
    // After a cancel the user has already decided, so no question follows.
    if (!m_runner->isCancelled()) {
        // After a halt or a pause the run waits for a decision; the end of
        // a maintenance window only for Resume.
        if (m_runner->isHalted() || m_runner->isPaused()) {
            m_decision->ask(m_runner->haltReason());
            // Called again because the bar has appeared since the call above; only now do the
            // buttons become Continue and Stop.
            updateButtons();
        } else if (m_runner->isWindowEnded())
            problems
                << tr("The run stopped: %1. Resume goes on with the modems not started.").arg(m_runner->haltReason());
    }
    // With nothing to report the field is left alone, so a recorder's warning shown during the run
    // stays readable.
    if (!problems.isEmpty())
        showProblems(problems);
}

void BatchWindow::updateWaves()
{
    const QString wave = m_waves->waveText();
    m_waveLabel->setText(wave);
    m_waveLabel->setVisible(!wave.isEmpty());
    // Only the text is set; run() decides whether this line is visible.
    m_healthLabel->setText(m_waves->healthText());
}

void BatchWindow::updateSummary()
{
    m_summaryLabel->setText(m_model->summaryText());
    updateButtons();
}

// The one place that sets the state of the buttons, called after each change to the run, the rows
// or the decision bar.
void BatchWindow::updateButtons()
{
    if (!m_runner)
        return;
    const bool running = m_runner->isRunning();
    // A decision counts only between runs; while one is going on, Stop means cancel.
    const bool deciding = !running && awaitingDecision();
    m_startButton->setEnabled(!running && m_model->rowCount() > 0);
    m_resumeButton->setEnabled(!running && m_model->rowCount() > 0);
    // Enabled during a run until it is cancelled, and again while a decision is open, when it ends
    // the roll-out.
    m_stopButton->setEnabled((running && !m_runner->isCancelled()) || deciding);
    if (deciding) {
        // Set here and not through onRetranslate(), because the text depends on the state. A
        // change of language gets here through updateSummary().
        m_resumeButton->setText(tr("Contin&ue"));
        m_resumeButton->setToolTip(tr("Starts the modems not started, from the report (as brenox-cli batch --resume "
                                      "--continue); none that was done runs again"));
    } else {
        m_resumeButton->setText(tr("Res&ume"));
        m_resumeButton->setToolTip(tr("Runs the rows the report does not have as done, with the same steps, "
                                      "job list, template and firmware file"));
    }
    // The report is exported once the run has ended.
    m_exportButton->setEnabled(!running && !m_runner->report().rows().isEmpty());
}

// kind has to be the same word the browse method passes to LastFolder::remember(), or the folder
// remembered would not be found again.
QString BatchWindow::startAt(const QLineEdit *field, const char *kind)
{
    // What the field names, else the kind's last folder.
    return field->text().isEmpty() ? LastFolder::start(QLatin1String(kind)) : field->text();
}

void BatchWindow::browseJobList()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Job List"), startAt(m_jobListEdit, "joblists"),
                                                      tr("Job lists (*.csv);;All files (*)"));
    // A cancelled dialog gives an empty name; the field, the table and the remembered folder then
    // stay as they are. The other browse methods do likewise.
    if (file.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("joblists"), file);
    loadJobList(file);
}

void BatchWindow::browseTemplate()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Template"), startAt(m_templateEdit, "settings"),
                                                      tr("Velkora settings (*.vcfg)"));
    if (file.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("settings"), file);
    m_templateEdit->setText(file);
}

void BatchWindow::browseFirmware()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Firmware"), startAt(m_firmwareEdit, "firmware"),
                                                      tr("Firmware files (*.vka);;All files (*)"));
    if (file.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("firmware"), file);
    m_firmwareEdit->setText(file);
}

void BatchWindow::browseBackupDir()
{
    // Starts from the field alone, without a remembered folder. A folder other than the one taken
    // from the list stops following the list.
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Backup Folder"), m_backupDirEdit->text());
    if (!dir.isEmpty())
        m_backupDirEdit->setText(dir);
}

void BatchWindow::browseReport()
{
    const QString file = SaveFileDialog::ask(this, tr("Report"), startAt(m_reportEdit, "reports"),
                                             {{tr("CSV report (*.csv)"), QStringLiteral("csv")},
                                              {tr("JSON report (*.json)"), QStringLiteral("json")}});
    if (file.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("reports"), file);
    // Only names the file; it is handed to the runner at the next start, and Resume reads it.
    m_reportEdit->setText(file);
}

void BatchWindow::exportReportAs()
{
    // The reports' folder, never the job list's.
    const QString file = SaveFileDialog::ask(this, tr("Export Report"), LastFolder::start(QStringLiteral("reports")),
                                             {{tr("CSV report (*.csv)"), QStringLiteral("csv")},
                                              {tr("JSON report (*.json)"), QStringLiteral("json")}});
    if (file.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("reports"), file);
    // The Report field is left unchanged, so Resume still goes by the report named there and not
    // by this copy.
    exportReport(file);
}
