#pragma once

#include "batch/vbatchjob.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchprogresssink.h"
#include "batch/vbatchresult.h"
#include "workflow/voutcome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QScopedPointer>

#include <atomic>
#include <memory>

class VCommLog;
class VCommLogFile;
class VModemSession;
class VSettings;

// Takes one modem through the plan's steps, each one a step of its
// VModemSession; the worker adds the batch's own rules (retries after a
// link failure, the password change's resume, the report row). It lives in
// a thread of its own: its session, channel, traffic log and the event loops of their
// waits all run there, and it reports back to the main thread only by
// (queued) signals. Nothing it uses is shared: the job and the plan are its
// own copies; the cancel flag is atomic.
class VBatchWorker : public QObject
{
    Q_OBJECT

public:
    VBatchWorker(const VBatchJob &job, const VBatchPlan &plan, std::shared_ptr<const std::atomic_int> cancelFlag);
    ~VBatchWorker() override;

public slots:
    void run();

signals:
    void stepStarted(int index, int step, int attempt);
    void progressed(int index, double fraction);
    // A link failure: the step is tried again after pauseMs.
    void retrying(int index, int attempt, int pauseMs, const QString &error);
    void finished(int index, const VBatchResult &result);

private:
    VOutcome runStep(VBatchStep::Step step);
    // Opens the link with the resume rule: after a password change (by an
    // earlier run of this row, or earlier in this one) the old password is
    // refused and the new one is the modem's.
    VOutcome openLink();

    VOutcome backup();
    VOutcome firmware();
    VOutcome info();
    VOutcome write();
    VOutcome verify();
    VOutcome passwd();
    // The template with the row's overrides, as the modem is to hold them.
    void fillTarget(VSettings &store) const;

    // Waits ms, processing events; false when cancelled meanwhile.
    bool pause(int ms);
    // Why the row's traffic log cannot be written; empty when it is open
    // (or none was asked for).
    QString openLog();

    VBatchJob m_job;
    VBatchPlan m_plan;
    VBatchProgressSink m_sink;
    VBatchResult m_result;
    // Made in the worker's thread when the run starts.
    VModemSession *m_session = nullptr;
    VCommLog *m_log = nullptr;
    // Made in the worker's thread, like everything the run touches.
    QScopedPointer<QFile> m_logFile;
    QScopedPointer<VCommLogFile> m_logSink;
};
