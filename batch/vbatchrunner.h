#pragma once

#include "batch/vbatchjob.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchresult.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <memory>

class QThread;

// Runs a plan on many modems: up to plan.jobs at once, each in a worker
// thread of its own (VBatchWorker), never two rows on one serial port or
// TCP endpoint at once. Results come back as queued signals; the report is
// written here, on the main thread, each time a row finishes.
class VBatchRunner : public QObject
{
    Q_OBJECT

public:
    explicit VBatchRunner(QObject *parent = nullptr);
    // Cancels what still runs and waits for the workers to close their links.
    ~VBatchRunner() override;

    // rows: the rows to run (a shard, without those a resumed report has as
    // done). carried: rows of an earlier report that stay in the new one.
    // The report file may be empty: then nothing is written.
    // False, with the reason, when a run is going on already or the report
    // cannot be written.
    bool start(const QVector<VBatchJob> &rows, const VBatchPlan &plan, const QString &reportFile,
               const QVector<VBatchResult> &carried = {}, QString *error = nullptr);
    // Starts no further row and cancels the running ones; finished() follows
    // once they have closed their links. A second call cancels the closing
    // too.
    void cancel();

    bool isRunning() const { return m_running; }
    // The halt rule tripped: no new row started, the rows not started are
    // in the report as not-started with haltReason().
    bool isHalted() const { return m_halted; }
    // Stopped after the plan's pauseAfterWave for approval; the rows not
    // started are not-started with haltReason() too.
    bool isPaused() const { return m_paused; }
    // The maintenance window closed and the plan says stop: the rows not
    // started are not-started, and a plain resume goes on with them.
    bool isWindowEnded() const { return m_windowEnded; }
    QString haltReason() const { return m_haltReason; }
    // The run's health so far: changed modems and those of them that failed.
    const VBatchHaltRule &health() const { return m_health; }
    // The wave running now (from 0).
    int currentWave() const { return m_wave; }
    bool isCancelled() const { return m_cancelFlag && m_cancelFlag->load() > 0; }
    int runningCount() const { return m_active.size(); }
    int waitingCount() const { return m_pending.size(); }
    const VBatchReport &report() const { return m_report; }
    // The last report write that failed; empty when all went well.
    QString reportError() const { return m_reportError; }

signals:
    void rowStarted(int index);
    void rowStepStarted(int index, int step, int attempt);
    void rowProgress(int index, double fraction);
    void rowRetrying(int index, int attempt, int pauseMs, const QString &error);
    void rowFinished(int index, const VBatchResult &result);
    // A wave's first row is about to start (wave from 0).
    void waveStarted(int wave);
    // The halt rule tripped (the reason as the report gives it).
    void halted(const QString &reason);
    // Every row has an outcome, or the run was cancelled and the running
    // rows have ended. The report is written.
    void finished();

private:
    void scheduleRows();
    // Once the running wave is over (every row of it has its outcome), the
    // next wave with waiting rows begins.
    void advanceWave();
    // The rows never started of a halted run, as not-started rows.
    void reportNotStarted();
    // The halt as an operation of the run, on the modem of the row that
    // tripped it.
    void recordHalt(const VBatchResult &result);
    QString m_stopOutcome; // "halted", "paused", "window" for the not-started rows
    void startRow(int position, const QStringList &resources);
    void onWorkerFinished(int index, const VBatchResult &result);
    // The row's result into the report and out as rowFinished.
    void completeRow(int index, const VBatchResult &result);
    // Completes the rows whose records are kept by now.
    void checkRecorded();
    void writeReport();
    void finishIfIdle();
    // Host names of TCP rows are looked up (without blocking) before their
    // rows can start, so that one modem under two names is one endpoint.
    void lookUpHosts();
    // The endpoints a row occupies; false while its host name is being
    // looked up.
    bool rowResources(int position, QStringList *keys) const;

    QVector<VBatchJob> m_rows;
    VBatchPlan m_plan;
    VBatchReport m_report;
    QString m_reportError;
    QVector<int> m_pending; // positions in m_rows, in order
    QHash<int, QStringList> m_active; // job index -> resource keys
    QSet<QString> m_busyResources;
    QHash<QString, QList<QHostAddress>> m_resolved; // host name (lower case) -> addresses
    QSet<QString> m_lookingUp;
    // Every worker thread not yet deleted: a thread lives on briefly after
    // its row's result has come, and must be waited for before it goes.
    QList<QPointer<QThread>> m_threads;
    // Rows that have ended but whose records the recorder has not yet
    // written: a row counts as finished (report, rowFinished) only once
    // they are in the inventory, so that a run killed at any moment has
    // every row it showed as finished there. The modems are not kept
    // waiting for it: the row's endpoints are free and the next rows run.
    struct AwaitingRecords
    {
        quint64 mark = 0;
        int index = -1;
        VBatchResult result;
        QElapsedTimer since;
    };
    QList<AwaitingRecords> m_awaitingRecords;
    QTimer m_recordsTimer;
    // A recorder that does not get on (a database that hangs) holds up no
    // row longer than this; the row's records stay queued.
    static constexpr int MaxRecordsWaitMs = 30000;
    std::shared_ptr<std::atomic_int> m_cancelFlag;
    bool m_running = false;
    bool m_writePending = false;
    int m_wave = -1;
    VBatchHaltRule m_health;
    bool m_halted = false;
    bool m_paused = false;
    bool m_windowEnded = false;
    bool m_windowWasOpen = false;
    QTimer m_windowTimer;
    // False while the maintenance window is shut: a timer looks again.
    bool windowAllows();
    QString m_haltReason;
};
