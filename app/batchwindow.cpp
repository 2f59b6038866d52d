#include "app/batchwindow.h"

#include "app/savefiledialog.h"

#include "batch/vbatchmodel.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"
#include "workflow/vinventoryrecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
        if (fraction < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = qRound(fraction * 100);
        bar.text = QStringLiteral("%1%").arg(bar.progress);
        bar.textVisible = true;
        bar.state = option.state | QStyle::State_Horizontal;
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

void BatchWindow::onRetranslate(std::function<void()> setTexts)
{
    setTexts();
    m_retranslations.append(std::move(setTexts));
}

QLabel *BatchWindow::label(std::function<QString()> text)
{
    auto *shown = new QLabel(this);
    onRetranslate([shown, text] { shown->setText(text()); });
    return shown;
}

void BatchWindow::changeEvent(QEvent *event)
{
    // Tools > Language in the main window: the texts follow at once.
    if (event->type() == QEvent::LanguageChange) {
        for (const auto &setTexts : qAsConst(m_retranslations))
            setTexts();
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
        updateSummary();
    }
    QWidget::changeEvent(event);
}

BatchWindow::BatchWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    onRetranslate([this] { setWindowTitle(tr("Batch")); });
    setObjectName(QStringLiteral("BatchWindow"));
    m_model = new VBatchModel(this);
    m_runner = new VBatchRunner(this);
    m_model->attach(m_runner);

    m_jobListEdit = new QLineEdit(this);
    m_jobListEdit->setReadOnly(true);
    m_templateEdit = new QLineEdit(this);
    m_firmwareEdit = new QLineEdit(this);
    m_backupDirEdit = new QLineEdit(this);
    m_reportEdit = new QLineEdit(this);
    onRetranslate([this] {
        m_reportEdit->setPlaceholderText(tr("optional: .csv or .json, written as each modem finishes"));
    });
    auto *browseList = new QPushButton(this);
    onRetranslate([browseList] { browseList->setText(tr("Open...")); });
    auto *browseTemplate = new QPushButton(this);
    auto *browseFirmware = new QPushButton(this);
    auto *browseBackup = new QPushButton(this);
    auto *browseReport = new QPushButton(this);
    for (QPushButton *browse : {browseTemplate, browseFirmware, browseBackup, browseReport})
        onRetranslate([browse] { browse->setText(tr("Browse...")); });
    connect(browseList, &QPushButton::clicked, this, &BatchWindow::browseJobList);
    connect(browseTemplate, &QPushButton::clicked, this, &BatchWindow::browseTemplate);
    connect(browseFirmware, &QPushButton::clicked, this, &BatchWindow::browseFirmware);
    connect(browseBackup, &QPushButton::clicked, this, &BatchWindow::browseBackupDir);
    connect(browseReport, &QPushButton::clicked, this, &BatchWindow::browseReport);

    auto *files = new QFormLayout;
    files->addRow(label([] { return tr("Job list:"); }), fileRow(m_jobListEdit, browseList));
    files->addRow(label([] { return tr("Template:"); }), fileRow(m_templateEdit, browseTemplate));
    files->addRow(label([] { return tr("Firmware:"); }), fileRow(m_firmwareEdit, browseFirmware));
    files->addRow(label([] { return tr("Backup folder:"); }), fileRow(m_backupDirEdit, browseBackup));
    files->addRow(label([] { return tr("Report:"); }), fileRow(m_reportEdit, browseReport));

    auto *steps = new QGroupBox(this);
    onRetranslate([steps] { steps->setTitle(tr("Steps")); });
    auto *stepsLayout = new QHBoxLayout(steps);
    for (VBatchStep::Step step : VBatchStep::all()) {
        auto *box = new QCheckBox(steps);
        onRetranslate([box, step] { box->setText(VBatchStep::title(step)); });
        box->setObjectName(QStringLiteral("chk") + VBatchStep::name(step));
        stepsLayout->addWidget(box);
        m_stepBoxes.append(box);
    }
    stepsLayout->addStretch();

    m_parallelSpin = new QSpinBox(this);
    m_parallelSpin->setRange(1, VBatchPlan::MaxJobs);
    m_parallelSpin->setValue(DefaultParallel);
    m_retriesSpin = new QSpinBox(this);
    m_retriesSpin->setRange(0, VBatchPlan::MaxRetries);
    m_retriesSpin->setValue(VBatchPlan().retries);
    m_startButton = new QPushButton(this);
    m_stopButton = new QPushButton(this);
    m_exportButton = new QPushButton(this);
    onRetranslate([this] {
        m_startButton->setText(tr("Start"));
        m_stopButton->setText(tr("Stop"));
        m_exportButton->setText(tr("Export Report..."));
    });
    connect(m_startButton, &QPushButton::clicked, this, &BatchWindow::start);
    connect(m_stopButton, &QPushButton::clicked, this, &BatchWindow::stop);
    connect(m_exportButton, &QPushButton::clicked, this, &BatchWindow::exportReportAs);
    auto *controls = new QHBoxLayout;
    controls->addWidget(label([] { return tr("Modems at once:"); }));
    controls->addWidget(m_parallelSpin);
    controls->addWidget(label([] { return tr("Retries:"); }));
    controls->addWidget(m_retriesSpin);
    controls->addStretch();
    controls->addWidget(m_startButton);
    controls->addWidget(m_stopButton);
    controls->addWidget(m_exportButton);

    m_problems = new QPlainTextEdit(this);
    m_problems->setReadOnly(true);
    m_problems->setMaximumHeight(120);
    m_problems->hide();

    m_table = new QTableView(this);
    m_table->setModel(m_model);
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
    m_table->setColumnWidth(VBatchModel::StepColumn, 120);

    m_summaryLabel = new QLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(steps);
    layout->addLayout(controls);
    layout->addWidget(m_problems);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summaryLabel);
    resize(900, 600);

    connect(m_model, &VBatchModel::countsChanged, this, &BatchWindow::updateSummary);
    connect(m_runner, &VBatchRunner::finished, this, [this] {
        updateButtons();
        if (!m_runner->reportError().isEmpty())
            showProblems({m_runner->reportError()});
    });
    updateSummary();
    updateButtons();
}

BatchWindow::~BatchWindow()
{
    // The workers record through the recorder: they end first.
    delete m_runner;
    m_runner = nullptr;
    m_recorder.reset();
}

void BatchWindow::closeEvent(QCloseEvent *event)
{
    if (m_runner->isRunning()) {
        const auto answer = QMessageBox::question(this, tr("Batch"),
                                                  tr("A batch run is going on. Stop it and close the window?"));
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        stop();
    }
    QWidget::closeEvent(event);
}

bool BatchWindow::loadJobList(const QString &fileName)
{
    // The table follows the running rows; it is not swapped under them.
    if (m_runner->isRunning())
        return false;
    m_jobListEdit->setText(fileName);
    if (m_backupDirEdit->text().isEmpty())
        m_backupDirEdit->setText(QFileInfo(fileName).absolutePath());
    VJobList list;
    const bool ok = list.load(fileName);
    m_model->setJobs(list.jobs());
    QStringList problems;
    for (const VJobList::Error &error : list.errors())
        problems << error.toString();
    showProblems(problems);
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
    m_backupDirEdit->setText(dir);
}

void BatchWindow::setReportFile(const QString &fileName)
{
    m_reportEdit->setText(fileName);
}

void BatchWindow::setParallel(int modems)
{
    m_parallelSpin->setValue(modems);
}

void BatchWindow::setRetries(int retries)
{
    m_retriesSpin->setValue(retries);
}

void BatchWindow::setStepChecked(int step, bool checked)
{
    if (step >= 0 && step < m_stepBoxes.size())
        m_stepBoxes.at(step)->setChecked(checked);
}

bool BatchWindow::isRunning() const
{
    return m_runner->isRunning();
}

bool BatchWindow::start()
{
    if (m_runner->isRunning())
        return false;
    VBatchPlan plan;
    for (int i = 0; i < m_stepBoxes.size(); ++i) {
        if (m_stepBoxes.at(i)->isChecked())
            plan.steps.append(VBatchStep::Step(i));
    }
    plan.templateFile = m_templateEdit->text().trimmed();
    plan.firmwareFile = m_firmwareEdit->text().trimmed();
    plan.backupDir = m_backupDirEdit->text().trimmed();
    plan.jobs = m_parallelSpin->value();
    plan.retries = m_retriesSpin->value();

    // The file is read again: it may have been edited since it was opened,
    // and the passwd step asks more of it.
    VJobList list;
    VJobList::Options options;
    options.newPasswordRequired = plan.has(VBatchStep::Passwd);
    QStringList problems;
    if (m_jobListEdit->text().isEmpty()) {
        problems << tr("Open a job list first.");
    } else if (!list.load(m_jobListEdit->text(), options)) {
        for (const VJobList::Error &error : list.errors())
            problems << error.toString();
    }
    if (problems.isEmpty())
        problems = plan.prepare(list);
    if (!problems.isEmpty()) {
        showProblems(problems << tr("Nothing was sent to any modem."));
        return false;
    }
    showProblems({});
    m_model->setJobs(list.jobs());
    m_model->prepareRun(plan.steps);
    // Each run its own recorder, as on the command line (none when
    // Settings > Record in Inventory is off); the last run's is written
    // out first.
    QString warning;
    m_recorder.reset(VInventoryRecorder::fromLocation(QString(), false, &warning));
    if (!warning.isEmpty())
        showProblems({warning});
    if (m_recorder) {
        connect(m_recorder.get(), &VInventoryRecorder::warning, this,
                [this](const QString &text) { showProblems({text}); }, Qt::QueuedConnection);
    }
    plan.recorder = m_recorder.get();
    QString error;
    if (!m_runner->start(list.jobs(), plan, m_reportEdit->text().trimmed(), {}, &error)) {
        showProblems({error});
        return false;
    }
    updateButtons();
    return true;
}

void BatchWindow::stop()
{
    m_runner->cancel();
    updateButtons();
}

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

void BatchWindow::showProblems(const QStringList &problems)
{
    QStringList shown = problems.mid(0, MaxProblemsShown);
    if (problems.size() > MaxProblemsShown)
        shown << tr("... and %n more", nullptr, problems.size() - MaxProblemsShown);
    m_problems->setPlainText(shown.join(QLatin1Char('\n')));
    m_problems->setVisible(!problems.isEmpty());
}

void BatchWindow::updateSummary()
{
    m_summaryLabel->setText(m_model->summaryText());
    updateButtons();
}

void BatchWindow::updateButtons()
{
    if (!m_runner)
        return;
    const bool running = m_runner->isRunning();
    m_startButton->setEnabled(!running && m_model->rowCount() > 0);
    m_stopButton->setEnabled(running && !m_runner->isCancelled());
    m_exportButton->setEnabled(!m_runner->report().rows().isEmpty());
}

void BatchWindow::browseJobList()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Job List"), m_jobListEdit->text(),
                                                      tr("Job lists (*.csv);;All files (*)"));
    if (!file.isEmpty())
        loadJobList(file);
}

void BatchWindow::browseTemplate()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Template"), m_templateEdit->text(),
                                                      tr("Velkora settings (*.vcfg)"));
    if (!file.isEmpty())
        m_templateEdit->setText(file);
}

void BatchWindow::browseFirmware()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Firmware"), m_firmwareEdit->text(),
                                                      tr("Firmware files (*.vka);;All files (*)"));
    if (!file.isEmpty())
        m_firmwareEdit->setText(file);
}

void BatchWindow::browseBackupDir()
{
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Backup Folder"), m_backupDirEdit->text());
    if (!dir.isEmpty())
        m_backupDirEdit->setText(dir);
}

void BatchWindow::browseReport()
{
    const QString file = SaveFileDialog::ask(this, tr("Report"), m_reportEdit->text(),
                                                {{tr("CSV report (*.csv)"), QStringLiteral("csv")},
                                                 {tr("JSON report (*.json)"), QStringLiteral("json")}});
    if (!file.isEmpty())
        m_reportEdit->setText(file);
}

void BatchWindow::exportReportAs()
{
    const QString file = SaveFileDialog::ask(this, tr("Export Report"), QString(),
                                                {{tr("CSV report (*.csv)"), QStringLiteral("csv")},
                                                 {tr("JSON report (*.json)"), QStringLiteral("json")}});
    if (!file.isEmpty())
        exportReport(file);
}
