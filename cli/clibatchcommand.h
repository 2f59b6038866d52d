#pragma once

#include "batch/vbatchplan.h"
#include "cli/cliexitstatus.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QCommandLineParser;
class VBatchRunner;
class VJobList;
struct VBatchJob;
struct VBatchResult;
class CliInventoryOption;

// The command line's batch run:
//   batch JOBS.csv --steps backup,write,verify [--template T.vcfg]
//         [--firmware F.vka] [--backup-dir DIR] [--log-dir DIR] [--jobs N]
//         --report REPORT.csv|json [--resume] [--retries K] [--shard I/N]
// One line per finished modem on the output, findings on the error stream.
class CliBatchCommand : public QObject
{
    Q_OBJECT

public:
    // Where the words go: a result line per finished modem (for stdout), the
    // closing summary (a message, for stderr) and the faults found (errors).
    struct Output
    {
        std::function<void(const QString &)> result;
        std::function<void(const QString &)> message;
        std::function<void(const QString &)> error;
    };

    struct Counts
    {
        int done = 0;
        int failed = 0;
        int cancelled = 0;
        int skipped = 0; // done in an earlier run (--resume)
        int notStarted = 0; // left by an interrupt
    };

    explicit CliBatchCommand(Output output, QObject *parent = nullptr);
    ~CliBatchCommand() override;

    static void addOptions(QCommandLineParser &parser);
    static QString summary();
    static QString syntax() { return QStringLiteral("JOBS.csv"); }

    // arguments: what follows the command's name (the job list). Done
    // when every row is done (or was in an earlier run); Usage for bad
    // arguments, job list or files (no modem was touched); SomeFailed when
    // the run went through but a row failed or was cancelled; Interrupted
    // when an interrupt stopped it (the report lists what finished).
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments);

    // Starts no further modem and cancels the running ones; run() then
    // returns Interrupted once the report is written. Safe to call at any
    // time, also before run().
    void interrupt();

    // What the last run() did with the rows.
    Counts counts() const { return m_counts; }
    QString reportFile() const { return m_reportFile; }

private:
    // What the options and arguments ask for.
    struct Request
    {
        QString listFile;
        QString reportFile;
        VBatchPlan plan;
        int shardIndex = 0;
        int shardCount = 1;
    };

    CliExitStatus fail(const QString &text, CliExitStatus status);
    // The pieces of run, in its order: the options (the roll-out's among
    // them), the job list with the plan's checks on it, the rows an earlier
    // run left (--resume), a line per finished row while the run goes, the
    // summary and exit status. Those before the run answer the exit status
    // when no modem is to be touched (the fault told), nothing when the
    // run goes on.
    std::optional<CliExitStatus> readOptions(const QCommandLineParser &parser, const QStringList &arguments,
                                             Request *request);
    std::optional<CliExitStatus> readRolloutOptions(const QCommandLineParser &parser, VBatchPlan &plan);
    std::optional<CliExitStatus> loadJobs(Request *request, VJobList *list);
    std::optional<CliExitStatus> resumeRows(const QCommandLineParser &parser, Request *request, const VJobList &list,
                                            QVector<VBatchJob> *rows, QVector<VBatchResult> *carried);
    void showProgress(VBatchRunner *runner, const QVector<int> &waves);
    CliExitStatus finish(const VBatchRunner &runner, const VBatchPlan &plan);

    Output m_output;
    Counts m_counts;
    QString m_reportFile;
    VBatchRunner *m_runner = nullptr;
    CliInventoryOption *m_inventory = nullptr;
    bool m_interrupted = false;
};
