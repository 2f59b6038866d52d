/*
 * Sorts a run's rows into those still to run and those carried over from an earlier report,
 * matching them by name. The report is first checked as a whole, and only when it passes are its
 * rows taken over; any refusal returns false with its kind.
 */
#include "batch/vbatchresume.h"

#include "batch/vbatchreport.h"

#include <QFileInfo>

bool VBatchResume::prepare(const QString &reportFile, const VBatchRunRecord &run, const QVector<VBatchJob> &rows,
                           const QVector<VBatchJob> &list)
{
    m_refusal = Refusal::None;
    m_detail.clear();
    // Stands as the result when there is no report. It also stays after a refusal, so the return
    // value must be checked before these rows are used.
    m_remaining = rows;
    m_carried.clear();
    m_done.clear();
    m_runId.clear();
    if (!QFileInfo::exists(reportFile))
        return true;
    QVector<VBatchResult> earlier;
    VBatchRunRecord earlierRun;
    QString error;
    if (!VBatchReport::read(reportFile, &earlier, &error, &earlierRun)) {
        m_refusal = Refusal::Unreadable;
        m_detail = error;
        return false;
    }
    // A row is done only for the run that did it: the report of another
    // run (other steps, list, template or firmware) has done nothing of
    // this one.
    if (!earlier.isEmpty() && earlierRun.isEmpty()) {
        m_refusal = Refusal::NoRunRecord;
        return false;
    }
    if (!earlier.isEmpty() && earlierRun != run) {
        m_refusal = Refusal::OtherRun;
        m_detail = run.differencesFrom(earlierRun).join(QStringLiteral("; "));
        return false;
    }
    m_runId = earlierRun.id;
    for (const VBatchResult &row : qAsConst(earlier)) {
        // Without setContinue(), one row left by a halt or a pause refuses the whole report; rows
        // left by the end of a window do not.
        if (row.status == VBatchResult::Status::NotStarted && row.outcome != QLatin1String("window") && !m_continue) {
            m_refusal = Refusal::Stopped;
            m_detail = row.error;
            return false;
        }
    }
    QSet<QString> selected;
    for (const VBatchJob &job : rows)
        selected.insert(job.name);
    QSet<QString> passwordChanged;
    for (VBatchResult row : qAsConst(earlier)) {
        // Noted for rows that will run again, so that their next attempt knows which password the
        // modem has.
        if (!row.isComplete() && row.passwordChanged)
            passwordChanged.insert(row.name);
        if (!row.isComplete())
            continue;
        m_done.insert(row.name);
        // A complete row outside this run's selection, such as one of another shard, keeps its
        // status: done stays done.
        if (selected.contains(row.name))
            row.status = VBatchResult::Status::Skipped;
        m_carried.append(row);
    }
    m_remaining.clear();
    for (VBatchJob job : rows) {
        if (m_done.contains(job.name))
            continue;
        job.passwordChanged = passwordChanged.contains(job.name);
        m_remaining.append(job);
    }
    // The full list is searched, since a carried row may lie outside this run's rows. A name no
    // longer in the list keeps the index the report gave.
    for (VBatchResult &row : m_carried) {
        for (const VBatchJob &job : list) {
            if (job.name == row.name)
                row.index = job.index;
        }
    }
    return true;
}
