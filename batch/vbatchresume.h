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
        Unreadable,  // the report cannot be read (detail: why)
        NoRunRecord, // an older report, or rows of several runs: it cannot tell what is done
        OtherRun,    // the report of another run (detail: what differs)
    };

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

private:
    Refusal m_refusal = Refusal::None;
    QString m_detail;
    QVector<VBatchJob> m_remaining;
    QVector<VBatchResult> m_carried;
    QSet<QString> m_done;
};
