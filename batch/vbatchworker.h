#pragma once

#include "batch/vbatchjob.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchprogresssink.h"
#include "batch/vbatchresult.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QScopedPointer>

#include <atomic>
#include <memory>

class VChannel;
class VCommLog;
class VCommLogFile;
class VProtocol;

// Takes one modem through the plan's steps. It lives in a thread of its
// own: its channel, operations, traffic log and the event loops of their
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
    enum class Outcome { Ok, LinkFailure, Refused, Cancelled };

    Outcome runStep(VBatchStep::Step step, QString *error);
    Outcome openLink(QString *error);
    // After an operation failed: what kind of failure, by whether the channel
    // itself gave up while it ran.
    Outcome classify(quint64 channelFailuresBefore) const;
    Outcome runOperation(VProtocol &operation, QString *error);

    Outcome backup(QString *error);
    Outcome info(QString *error);
    Outcome firmware(QString *error);
    Outcome write(QString *error);
    Outcome verify(QString *error);
    Outcome passwd(QString *error);
    Outcome reset(QString *error);

    // Waits ms, processing events; false when cancelled meanwhile.
    bool pause(int ms);
    void closeLink();
    void openLog();

    VBatchJob m_job;
    VBatchPlan m_plan;
    VBatchProgressSink m_sink;
    VBatchResult m_result;
    VChannel *m_channel = nullptr;
    VCommLog *m_log = nullptr;
    // Made in the worker's thread, like everything the run touches.
    QScopedPointer<QFile> m_logFile;
    QScopedPointer<VCommLogFile> m_logSink;
};
