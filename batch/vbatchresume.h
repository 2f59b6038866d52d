#pragma once

#include "batch/vbatchjob.h"
#include "batch/vbatchresult.h"
#include "batch/vbatchrunrecord.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// Resuming a batch run from its report: the rows the report has as done
// (by the same run: steps, job list, template and firmware) are skipped and
// kept in the new report as skipped; the others run, a row whose password
// an earlier attempt changed with the new one. The command line's --resume
// and the batch window's Resume both ask here.
class VBatchResume
{
public:
    enum class Refusal {
        None,
        Unreadable, // the report cannot be read (detail: why)
        NoRunRecord, // an older report, or rows of several runs: it cannot tell what is done
        OtherRun, // the report of another run (detail: what differs)
        Stopped, // a run that halted or paused, without setContinue (detail: why it stopped)
    };

    // A run that halted (too many changed modems failed) or paused for
    // approval goes on only by a decision: the command line's --continue.
    // A run that a maintenance window ended goes on without it.
    void setContinue(bool goOn) { m_continue = goOn; }

    // rows: the rows this run would run (a shard of the list's); list: all
    // of the job list's rows, which number the carried ones. A report that
    // does not exist resumes nothing (every row runs). False, with the
    // refusal and its detail, when the report cannot tell what is done.
    bool prepare(const QString &reportFile, const VBatchRunRecord &run, const QVector<VBatchJob> &rows,
                 const QVector<VBatchJob> &list);

    Refusal refusal() const { return m_refusal; }
    QString detail() const { return m_detail; }
    // The rows still to run.
    const QVector<VBatchJob> &remaining() const { return m_remaining; }
    // Rows of the earlier report that stay in the new one (those of this
    // run's rows as skipped).
    const QVector<VBatchResult> &carried() const { return m_carried; }
    // The names of the rows the report has as done.
    const QSet<QString> &done() const { return m_done; }
    // The id of the run the report is of (VBatchRunRecord::id), which the
    // resumed run goes on under; empty when it names none.
    QString runId() const { return m_runId; }

private:
    bool m_continue = false;
    Refusal m_refusal = Refusal::None;
    QString m_detail;
    QVector<VBatchJob> m_remaining;
    QVector<VBatchResult> m_carried;
    QSet<QString> m_done;
    QString m_runId;
};
