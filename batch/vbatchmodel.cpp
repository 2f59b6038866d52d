/*
 * Shows a batch run as a table: one row per job, then one per fault of the job list. Setting the
 * jobs builds the rows and the map from job index to row; preparing a run resets their states and
 * stores the steps against which progress is measured. The runner's signals then find their row
 * through that map, change it and announce the change to the views. Counts and summary are worked
 * out afresh from the row states on request, so there is no running tally to keep in step.
 */
#include "batch/vbatchmodel.h"

#include "batch/vbatchrunner.h"

VBatchModel::VBatchModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void VBatchModel::setJobs(const QVector<VBatchJob> &jobs, const QVector<Fault> &faults)
{
    // Jobs, rows and map are replaced inside one reset, because m_jobs and m_rows are read with
    // the same row number and must agree in size whenever a view asks.
    beginResetModel();
    m_jobs = jobs;
    m_faults = faults;
    m_rows = QVector<Row>(jobs.size());
    // Signals carry the job's own index, which need not equal its place in this vector.
    m_rowOfJob.clear();
    for (int i = 0; i < jobs.size(); ++i)
        m_rowOfJob.insert(jobs.at(i).index, i);
    endResetModel();
    emit countsChanged();
}

void VBatchModel::attach(VBatchRunner *runner)
{
    // Each call adds a further set of connections, so attaching the same runner twice would run
    // every slot twice per signal.
    connect(runner, &VBatchRunner::rowStarted, this, &VBatchModel::onRowStarted);
    connect(runner, &VBatchRunner::rowStepStarted, this, &VBatchModel::onRowStepStarted);
    connect(runner, &VBatchRunner::rowProgress, this, &VBatchModel::onRowProgress);
    connect(runner, &VBatchRunner::rowRetrying, this, &VBatchModel::onRowRetrying);
    connect(runner, &VBatchRunner::rowFinished, this, &VBatchModel::onRowFinished);
    connect(runner, &VBatchRunner::finished, this, &VBatchModel::onRunFinished);
}

// Call this before the run starts: the steps stored here give each started step its position. Rows
// are matched with the finished ones by job name, so jobs sharing a name are skipped together.
void VBatchModel::prepareRun(const QList<VBatchStep::Step> &steps, const QSet<QString> &done)
{
    m_steps = steps;
    for (int i = 0; i < m_rows.size(); ++i) {
        // A fresh row drops the error, step and attempt left by an earlier run.
        Row fresh;
        if (done.contains(m_jobs.at(i).name))
            fresh.state = State::Skipped;
        m_rows[i] = fresh;
    }
    // Without rows the last index would be row -1, which is no valid range to announce. Fault rows
    // are left out because a run does not alter them.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, ColumnCount - 1));
    emit countsChanged();
}

void VBatchModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void VBatchModel::onRowStarted(int jobIndex)
{
    const int row = rowOf(jobIndex);
    // A negative row means that the job is not in this table; the signal is then ignored, here and
    // in the slots below.
    if (row < 0)
        return;
    m_rows[row].state = State::Running;
    rowChanged(row);
    emit countsChanged();
}

void VBatchModel::onRowStepStarted(int jobIndex, int step, int attempt)
{
    const int row = rowOf(jobIndex);
    if (row < 0)
        return;
    Row &r = m_rows[row];
    r.state = State::Running;
    // This is the place among the steps of this run, not the step's enum value; it is -1 for a
    // step the run was not prepared with.
    r.stepPosition = m_steps.indexOf(VBatchStep::Step(step));
    r.step = VBatchStep::title(VBatchStep::Step(step));
    r.attempt = attempt;
    r.stepFraction = 0;
    // On a later attempt the error that caused the retry stays visible while the step runs again.
    if (attempt == 1)
        r.error.clear();
    rowChanged(row);
}

void VBatchModel::onRowProgress(int jobIndex, double fraction)
{
    const int row = rowOf(jobIndex);
    if (row < 0)
        return;
    // Clamped so that a step cannot count for more than its own share of the row's progress.
    m_rows[row].stepFraction = qBound(0.0, fraction, 1.0);
    // Only the progress changes; the other cells keep their text.
    const QModelIndex cell = index(row, ProgressColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole, ProgressRole});
}

void VBatchModel::onRowRetrying(int jobIndex, int attempt, int pauseMs, const QString &error)
{
    const int row = rowOf(jobIndex);
    if (row < 0)
        return;
    Row &r = m_rows[row];
    r.state = State::Retrying;
    r.attempt = attempt;
    // Rounded up to whole seconds, so a pause of 200 ms reads 1 s rather than 0 s.
    r.error = tr("%1 (attempt %2 in %3 s)").arg(error).arg(attempt).arg((pauseMs + 999) / 1000);
    rowChanged(row);
}

void VBatchModel::onRowFinished(int jobIndex, const VBatchResult &result)
{
    const int row = rowOf(jobIndex);
    if (row < 0)
        return;
    Row &r = m_rows[row];
    switch (result.status) {
    case VBatchResult::Status::Done:
        r.state = State::Done;
        r.stepFraction = 1;
        r.stepPosition = m_steps.size() - 1;
        break;
    case VBatchResult::Status::Failed:
        // Step position and fraction are left alone, so the progress shows how far the row got;
        // the same holds for a cancelled row.
        r.state = State::Failed;
        break;
    case VBatchResult::Status::Cancelled:
        r.state = State::Cancelled;
        break;
    case VBatchResult::Status::Skipped:
        r.state = State::Skipped;
        break;
    }
    r.error = result.error;
    const int step = VBatchStep::fromName(result.step);
    // A result whose step name is not recognised keeps the title of the step last started.
    if (step >= 0)
        r.step = VBatchStep::title(VBatchStep::Step(step));
    rowChanged(row);
    emit countsChanged();
}

void VBatchModel::onRunFinished()
{
    // Rows that a stopped run never reached.
    for (int row = 0; row < m_rows.size(); ++row) {
        // Only waiting rows are changed; finished and skipped ones keep their state.
        if (m_rows.at(row).state == State::Waiting) {
            m_rows[row].state = State::NotStarted;
            rowChanged(row);
        }
    }
    emit countsChanged();
}

VBatchModel::Counts VBatchModel::counts() const
{
    Counts c;
    for (const Row &row : m_rows) {
        switch (row.state) {
        case State::Waiting:
            ++c.waiting;
            break;
        // A row pausing before its next attempt still counts as running.
        case State::Running:
        case State::Retrying:
            ++c.running;
            break;
        case State::Done:
            ++c.done;
            break;
        case State::Failed:
            ++c.failed;
            break;
        case State::Cancelled:
            ++c.cancelled;
            break;
        case State::Skipped:
            ++c.skipped;
            break;
        case State::NotStarted:
            ++c.notStarted;
            break;
        case State::Faulty:
            ++c.faulty;
            break;
        }
    }
    // Faults of the job list have no entry in m_rows, so the loop above cannot count them.
    c.faulty += m_faults.size();
    return c;
}

QString VBatchModel::summaryText() const
{
    const Counts c = counts();
    QStringList parts{tr("%n done", nullptr, c.done), tr("%n failed", nullptr, c.failed),
                      tr("%n running", nullptr, c.running), tr("%n waiting", nullptr, c.waiting)};
    // The four counts above appear even when zero; from here on a count is named only when there
    // is something to report.
    if (c.cancelled)
        parts << tr("%n cancelled", nullptr, c.cancelled);
    if (c.skipped)
        parts << tr("%n skipped", nullptr, c.skipped);
    if (c.notStarted)
        parts << tr("%n not started", nullptr, c.notStarted);
    if (c.faulty)
        parts << tr("%n with faults", nullptr, c.faulty);
    return parts.join(QStringLiteral(", "));
}

QString VBatchModel::stateText(State state)
{
    switch (state) {
    case State::Waiting:
        return tr("Waiting");
    case State::Running:
        return tr("Running");
    case State::Retrying:
        return tr("Retrying");
    case State::Done:
        return tr("Done");
    case State::Failed:
        return tr("Failed");
    case State::Cancelled:
        return tr("Cancelled");
    case State::Skipped:
        return tr("Skipped (done earlier)");
    case State::NotStarted:
        return tr("Not started");
    case State::Faulty:
        return tr("Fault");
    }
    return QString();
}

// Gives the row's progress from 0 to 1, or -1 when there is nothing to show yet. Each step has an
// equal share, however long it takes.
double VBatchModel::rowFraction(const Row &row) const
{
    if (row.state == State::Done || row.state == State::Skipped)
        return 1.0;
    // A row that has left the waiting state but has no known step position shows 0 instead of an
    // empty cell.
    if (row.stepPosition < 0 || m_steps.isEmpty())
        return row.state == State::Waiting || row.state == State::NotStarted ? -1.0 : 0.0;
    // Halfway through the second of four steps this is (1 + 0.5) / 4 = 0.375, displayed as 38.
    return (row.stepPosition + row.stepFraction) / m_steps.size();
}

int VBatchModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows.size() + m_faults.size();
}

int VBatchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VBatchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    // Fault rows follow the job rows: with 10 jobs, table row 10 is fault 0. This must come before
    // the lookups below, which hold job rows only.
    if (index.row() >= m_rows.size())
        return faultData(m_faults.at(index.row() - m_rows.size()), index.column(), role);
    const Row &row = m_rows.at(index.row());
    const VBatchJob &job = m_jobs.at(index.row());
    if (role == StateRole)
        return int(row.state);
    if (role == ProgressRole)
        return rowFraction(row);
    // A text cut by its column is whole in the tool tip.
    if (role == Qt::ToolTipRole)
        return index.column() == ProgressColumn ? QVariant() : data(index, Qt::DisplayRole);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NameColumn:
        return job.name;
    case ConnectionColumn:
        return job.connection.text();
    case StatusColumn:
        return stateText(row.state);
    case ProgressColumn: {
        const double fraction = rowFraction(row);
        // A negative fraction becomes an empty value, so the cell stays blank instead of showing
        // -100.
        return fraction < 0 ? QVariant() : QVariant(qRound(fraction * 100));
    }
    case StepColumn:
        // The first attempt goes without a number; only repeats are marked.
        if (row.attempt > 1)
            return tr("%1 (attempt %2)").arg(row.step).arg(row.attempt);
        return row.step;
    case ErrorColumn:
        return row.error;
    default:
        return QVariant();
    }
}

QVariant VBatchModel::faultData(const Fault &fault, int column, int role) const
{
    if (role == StateRole)
        return int(State::Faulty);
    if (role == ProgressRole)
        return -1.0; // nothing to be said: it does not run
    // Display and tool tip share the texts below, so a long fault can be read whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (column) {
    case NameColumn:
        return tr("line %1").arg(fault.line);
    case StatusColumn:
        return stateText(State::Faulty);
    case ErrorColumn:
        return fault.text;
    default:
        return QVariant();
    }
}

QVariant VBatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class supplies the row numbers and the other roles.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Name");
    case ConnectionColumn:
        return tr("Connection");
    case StatusColumn:
        return tr("Status");
    case ProgressColumn:
        return tr("Progress");
    case StepColumn:
        return tr("Step");
    case ErrorColumn:
        return tr("Error");
    default:
        return QVariant();
    }
}
