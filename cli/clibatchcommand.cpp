/*
 * Turns a batch command line into one run over many modems. run() takes the request through
 * readOptions(), loadJobs() and, with --resume, resumeRows(); each fills in its part and gives
 * back a status only when it refuses, so a refused batch ends before the runner starts. The runner
 * then works under a local event loop, its signals feed m_counts and the printed lines, and
 * finish() turns the counts and the runner's state into the exit status. interrupt() reaches a run
 * through m_runner and m_inventory, which point at run()'s local objects, and through
 * m_interrupted.
 */
#include "cli/clibatchcommand.h"

#include "cli/cliinventoryoption.h"

#include "batch/vbatchcomeback.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchresume.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>

namespace {
// Caps the faults printed for a bad job list: with 53 of them, 50 are shown and then "... and 3
// more".
constexpr int MaxErrorsShown = 50;
// Taken only when --waves is given without --halt-at; a run without waves has no halt share unless
// the user names one.
constexpr double DefaultHaltPercent = 5;

// Text that is no decimal number gives 0 with ok false, so the caller must look at ok before it
// uses the value. An option not given is no error: it yields fallback with ok true. Ranges are not
// judged here; "-3" parses.
int optionNumber(const QCommandLineParser &parser, const QString &name, int fallback, bool *ok)
{
    if (!parser.isSet(name)) {
        *ok = true;
        return fallback;
    }
    return parser.value(name).toInt(ok, 10);
}
} // namespace

CliBatchCommand::CliBatchCommand(Output output, QObject *parent)
    : QObject(parent)
    , m_output(std::move(output))
{
}

CliBatchCommand::~CliBatchCommand() = default;

QString CliBatchCommand::summary()
{
    return tr("Run steps on many modems from a job list, several at once, with a report");
}

// Only declares the options; which ones need each other is checked in readOptions() and
// readRolloutOptions(). Those look the options up by the same strings, so a name changed here must
// change there too: the compiler does not notice, and the parser would treat the option as not
// given.
void CliBatchCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("steps"),
                      tr("Steps to take on each modem, comma-separated, run in this order whatever order they are "
                         "given in: backup, info, firmware, write, verify, passwd, reset."),
                      tr("list")});
    parser.addOption({QStringLiteral("template"),
                      tr("Settings file written by the write step (with each row's overrides) "
                         "and compared by verify."),
                      tr("file.vcfg")});
    parser.addOption({QStringLiteral("firmware"), tr("Firmware file for the firmware step."), tr("file.vka")});
    parser.addOption(
        {QStringLiteral("backup-dir"),
         tr("Folder for the backup step's files NAME-yyyyMMdd-HHmmss.vcfg (default: the report's folder)."),
         tr("dir")});
    parser.addOption(
        {QStringLiteral("log-dir"), tr("Write each modem's traffic to NAME.log in this folder."), tr("dir")});
    parser.addOption({QStringLiteral("jobs"),
                      tr("How many modems to work on at once (default 1, at most %1).").arg(VBatchPlan::MaxJobs),
                      tr("n")});
    parser.addOption(
        {QStringLiteral("report"), tr("The report, rewritten as each modem finishes: .csv or .json."), tr("file")});
    parser.addOption({QStringLiteral("resume"), tr("Read the report first and skip the rows it has as done.")});
    parser.addOption(
        {QStringLiteral("retries"),
         tr("Further attempts at a step after a link failure, with pauses of 1 s, 2 s, 4 s... (default 2)."), tr("k")});
    parser.addOption({QStringLiteral("waves"),
                      tr("Run the rows in waves, each one only after the one before finished healthy: counts, "
                         "shares of the rows and \"rest\", e.g. 1,10,10%,rest."),
                      tr("list")});
    parser.addOption({QStringLiteral("halt-at"),
                      tr("Halt when more than this share of the modems that were changed failed (default 5% with "
                         "--waves)."),
                      tr("percent")});
    parser.addOption({QStringLiteral("halt-min"),
                      tr("Halt only once at least this many changed modems failed (default 1)."), tr("n")});
    parser.addOption({QStringLiteral("come-back"),
                      tr("After the reset step, wait up to this long (10m, 90s) for each modem to come back on its "
                         "connection, log in and check what was written; a modem that does not is failed."),
                      tr("time")});
    parser.addOption({QStringLiteral("restore-on-failure"),
                      tr("Write a modem's backup back (and verify it) when its write failed part-way, its verify "
                         "differs or it came back with other values; needs the backup step.")});
    parser.addOption({QStringLiteral("pause-after-wave"),
                      tr("Stop after this wave (from 1) with the report, for approval; go on with --resume "
                         "--continue."),
                      tr("n")});
    parser.addOption({QStringLiteral("window"),
                      tr("Start modems only inside this daily maintenance window, e.g. 01:00-05:00 (local time); "
                         "outside it the run waits."),
                      tr("from-to")});
    parser.addOption(
        {QStringLiteral("window-tz"), tr("The time zone of --window, e.g. Europe/Moscow or UTC."), tr("zone")});
    parser.addOption({QStringLiteral("window-end"),
                      tr("When the window ends: wait for the next one (default), or stop with a report that "
                         "--resume goes on with."),
                      tr("wait|stop")});
    parser.addOption({QStringLiteral("continue"), tr("With --resume: go on with a run that halted or paused.")});
    parser.addOption({QStringLiteral("shard"),
                      tr("Run every N-th row starting at row I (from 0), for splitting a "
                         "list between machines."),
                      tr("I/N")});
}

// Prints the reason and hands the status back, so that a refusal is one return statement, both in
// run() and in the helpers that return an optional.
CliExitStatus CliBatchCommand::fail(const QString &text, CliExitStatus status)
{
    m_output.error(text);
    return status;
}

// The flag comes first because the runner and the inventory may not exist yet. run() looks at it
// again after setting each pointer, so an early interrupt is not lost.
void CliBatchCommand::interrupt()
{
    m_interrupted = true;
    if (m_runner)
        m_runner->cancel();
    if (m_inventory)
        m_inventory->interrupt();
}

CliExitStatus CliBatchCommand::run(const QCommandLineParser &parser, const QStringList &arguments)
{
    Request request;
    VJobList list;
    // A value here means the reason is already printed; run() only passes the status on.
    if (const auto refused = readOptions(parser, arguments, &request))
        return *refused;
    if (const auto refused = loadJobs(&request, &list))
        return *refused;

    // Rows an earlier run finished stay in the report as skipped; the rest
    // of what it said is superseded by this run.
    QVector<VBatchResult> carried;
    // The shard is cut after the whole list was loaded and checked, so a fault in a row of another
    // shard refuses this one as well. With --shard 1/3, seven rows leave rows 1 and 4, counted
    // from 0.
    QVector<VBatchJob> rows = VJobList::shard(list.jobs(), request.shardIndex, request.shardCount);
    // Waves are cut from the whole run, so that a resumed run keeps them.
    const QVector<int> waves = request.plan.waves.assign(rows.size());
    // The number is stored in the row itself before resumeRows() drops finished rows; positions
    // shift then, and looking the wave up by index would give wrong answers. at(i) needs assign()
    // to return an entry for each row.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].wave = waves.at(i);
    if (parser.isSet(QStringLiteral("resume"))) {
        if (const auto refused = resumeRows(parser, &request, list, &rows, &carried))
            return *refused;
    }

    // Every row is recorded through one recorder; it is flushed when it
    // goes, after the run.
    QString error;
    // Declared ahead of the runner, so it is destroyed after it: the plan given to the runner
    // holds a pointer to this object's recorder.
    CliInventoryOption inventory;
    if (CliInventoryOption::conflicting(parser))
        return fail(CliInventoryOption::conflictText(), CliExitStatus::Usage);
    if (!inventory.start(parser, m_output.message, &error))
        return fail(error, CliExitStatus::Usage);
    request.plan.recorder = inventory.recorder();
    m_inventory = &inventory;
    // An interrupt that came while m_inventory was still null only set the flag, so it is passed
    // on here.
    if (m_interrupted)
        inventory.interrupt();

    VBatchRunner runner;
    m_runner = &runner;
    QEventLoop loop;
    // The slots connected below add to these counts, so they start from zero before the first
    // signal can come.
    m_counts = Counts();
    m_reportFile = request.reportFile;
    showProgress(&runner, waves);
    const VBatchPlan &plan = request.plan;
    if (plan.window.isSet() && !plan.window.contains(QDateTime::currentDateTime()))
        m_output.message(tr("batch: waiting for the maintenance window %1").arg(plan.window.text()));
    // Connected before start(), as is the progress display, so that nothing emitted during start()
    // is missed.
    connect(&runner, &VBatchRunner::finished, &loop, &QEventLoop::quit);
    if (!runner.start(rows, plan, request.reportFile, carried, &error)) {
        m_runner = nullptr;
        return fail(tr("batch: %1").arg(error), CliExitStatus::Usage);
    }
    // An interrupt before start() could at most cancel a runner with no work yet; it is repeated
    // now that there is a run to cancel.
    if (m_interrupted)
        runner.cancel();
    // The run may already be over by now. Its finished signal would then have called quit() on a
    // loop not yet running, which has no effect, and exec() would wait for a signal that does not
    // come again.
    if (runner.isRunning())
        loop.exec();
    m_runner = nullptr;
    m_inventory = nullptr;

    for (const VBatchResult &row : qAsConst(carried))
        m_counts.skipped += row.status == VBatchResult::Status::Skipped ? 1 : 0;
    // Takes in both the rows reported as NotStarted and those never reached. Carried rows are no
    // longer in rows, so skipped is not subtracted: of 10 rows with 6 done, 1 failed and 1
    // cancelled, 2 were not started.
    m_counts.notStarted = rows.size() - m_counts.done - m_counts.failed - m_counts.cancelled;
    inventory.finish();
    m_inventory = nullptr;
    return finish(runner, plan);
}

// Fills the request and its plan from the options, and returns nullopt when all are acceptable. It
// stops at the first bad option, so the user sees one complaint at a time, unlike the job list,
// whose faults are printed together.
std::optional<CliExitStatus> CliBatchCommand::readOptions(const QCommandLineParser &parser,
                                                          const QStringList &arguments, Request *request)
{
    VBatchPlan &plan = request->plan;
    if (arguments.size() != 1)
        return fail(tr("batch: give one job list"), CliExitStatus::Usage);
    request->listFile = arguments.first();

    QString error;
    if (!parser.isSet(QStringLiteral("steps")))
        return fail(tr("batch: --steps is missing"), CliExitStatus::Usage);
    if (!VBatchStep::parseList(parser.value(QStringLiteral("steps")), &plan.steps, &error))
        return fail(tr("batch: --steps: %1").arg(error), CliExitStatus::Usage);
    request->reportFile = parser.value(QStringLiteral("report"));
    if (request->reportFile.isEmpty())
        return fail(tr("batch: --report is missing"), CliExitStatus::Usage);
    // The format is not kept; the call is made for its check, so that a report name of no known
    // format is refused before the job list is even read.
    VBatchReport::Format format;
    if (!VBatchReport::formatFor(request->reportFile, &format, &error))
        return fail(tr("batch: --report: %1").arg(error), CliExitStatus::Usage);
    bool ok = false;
    plan.jobs = optionNumber(parser, QStringLiteral("jobs"), 1, &ok);
    if (!ok)
        return fail(tr("batch: --jobs: \"%1\" is not a number").arg(parser.value(QStringLiteral("jobs"))),
                    CliExitStatus::Usage);
    // The plan's own default is the fallback, so it is kept in one place and stays in force when
    // --retries is not given.
    plan.retries = optionNumber(parser, QStringLiteral("retries"), plan.retries, &ok);
    if (!ok)
        return fail(tr("batch: --retries: \"%1\" is not a number").arg(parser.value(QStringLiteral("retries"))),
                    CliExitStatus::Usage);
    // Without --shard the request keeps the index and count it was made with.
    if (parser.isSet(QStringLiteral("shard"))
        && !VJobList::parseShard(parser.value(QStringLiteral("shard")), &request->shardIndex, &request->shardCount,
                                 &error))
        return fail(tr("batch: --shard: %1").arg(error), CliExitStatus::Usage);
    plan.templateFile = parser.value(QStringLiteral("template"));
    plan.firmwareFile = parser.value(QStringLiteral("firmware"));
    // Without --backup-dir the backups go beside the report: for "out/run.csv" that is the
    // absolute path of "out". The report name must therefore be read first.
    plan.backupDir = parser.isSet(QStringLiteral("backup-dir")) ? parser.value(QStringLiteral("backup-dir"))
                                                                : QFileInfo(request->reportFile).absolutePath();
    plan.logDir = parser.value(QStringLiteral("log-dir"));
    return readRolloutOptions(parser, plan);
}

// The roll-out's options: waves, the halt rule, the come-back check, the
// pause after a wave, the maintenance window, the restore on failure.
std::optional<CliExitStatus> CliBatchCommand::readRolloutOptions(const QCommandLineParser &parser, VBatchPlan &plan)
{
    QString error;
    bool ok = false;
    if (parser.isSet(QStringLiteral("waves"))
        && !VBatchWavePlan::parse(parser.value(QStringLiteral("waves")), &plan.waves, &error))
        return fail(tr("batch: --waves: %1").arg(error), CliExitStatus::Usage);
    // -1 stands for no halt share. --waves alone gives 5, and --halt-at replaces either value, so
    // it also works without waves.
    double haltAt = plan.waves.isEmpty() ? -1 : DefaultHaltPercent;
    if (parser.isSet(QStringLiteral("halt-at"))
        && !VBatchHaltRule::parsePercent(parser.value(QStringLiteral("halt-at")), &haltAt, &error))
        return fail(tr("batch: --halt-at: %1").arg(error), CliExitStatus::Usage);
    // The fallback 1 passes the check below, so only a value the user typed, such as "0" or "abc",
    // can be refused.
    const int haltMin = optionNumber(parser, QStringLiteral("halt-min"), 1, &ok);
    if (!ok || haltMin < 1)
        return fail(
            tr("batch: --halt-min: \"%1\" is not a number from 1").arg(parser.value(QStringLiteral("halt-min"))),
            CliExitStatus::Usage);
    // haltAt is still negative only when neither option set a share; a minimum number of failures
    // would then have nothing to limit.
    if (parser.isSet(QStringLiteral("halt-min")) && haltAt < 0)
        return fail(tr("batch: --halt-min needs --halt-at or --waves"), CliExitStatus::Usage);
    plan.halt.setThreshold(haltAt, haltMin);
    if (parser.isSet(QStringLiteral("come-back"))) {
        if (!VBatchComeBack::parseTimeout(parser.value(QStringLiteral("come-back")), &plan.comeBackMs, &error))
            return fail(tr("batch: --come-back: %1").arg(error), CliExitStatus::Usage);
        // The wait starts from a modem's restart, so without the reset step there is nothing to
        // come back from.
        if (!plan.has(VBatchStep::Reset))
            return fail(tr("batch: --come-back needs the reset step"), CliExitStatus::Usage);
    }
    plan.pauseAfterWave = optionNumber(parser, QStringLiteral("pause-after-wave"), 0, &ok);
    // 0 inside the plan means no pause, and it is what an absent option gives. A typed 0 is
    // refused by the last condition, since the user counts waves from 1 and would otherwise
    // silently get no pause.
    if (!ok || plan.pauseAfterWave < 0 || (parser.isSet(QStringLiteral("pause-after-wave")) && plan.pauseAfterWave < 1))
        return fail(tr("batch: --pause-after-wave: \"%1\" is not a wave number from 1")
                        .arg(parser.value(QStringLiteral("pause-after-wave"))),
                    CliExitStatus::Usage);
    if (plan.pauseAfterWave > 0 && plan.waves.isEmpty())
        return fail(tr("batch: --pause-after-wave needs --waves"), CliExitStatus::Usage);
    if (parser.isSet(QStringLiteral("window"))
        && !VBatchWindow::parse(parser.value(QStringLiteral("window")), parser.value(QStringLiteral("window-tz")),
                                &plan.window, &error))
        return fail(tr("batch: --window: %1").arg(error), CliExitStatus::Usage);
    // Relies on the window having been parsed just above: a time zone or an end rule without a
    // window would be ignored, so it is refused instead.
    if (!plan.window.isSet()
        && (parser.isSet(QStringLiteral("window-tz")) || parser.isSet(QStringLiteral("window-end"))))
        return fail(tr("batch: --window-tz and --window-end need --window"), CliExitStatus::Usage);
    const QString windowEnd = parser.value(QStringLiteral("window-end"));
    if (!windowEnd.isEmpty() && windowEnd != QLatin1String("wait") && windowEnd != QLatin1String("stop"))
        return fail(tr("batch: --window-end takes wait or stop, not \"%1\"").arg(windowEnd), CliExitStatus::Usage);
    // Both an absent option and "wait" give false; any other word was refused above, so a misspelt
    // "stop" cannot turn into waiting.
    plan.windowEndStops = windowEnd == QLatin1String("stop");
    plan.restoreOnFailure = parser.isSet(QStringLiteral("restore-on-failure"));
    // What is written back is the backup taken by this run, so that step has to be among the
    // steps.
    if (plan.restoreOnFailure && !plan.has(VBatchStep::Backup))
        return fail(tr("batch: --restore-on-failure needs the backup step in the same run"), CliExitStatus::Usage);
    if (parser.isSet(QStringLiteral("continue")) && !parser.isSet(QStringLiteral("resume")))
        return fail(tr("batch: --continue goes with --resume"), CliExitStatus::Usage);
    return std::nullopt;
}

// Three checks in turn: the list's own faults, the plan against the list, and the output files
// against each other and the inputs. Each prints what it found before refusing, so the user can
// mend several faults in one go. It needs the steps and file names that readOptions() put into the
// plan.
std::optional<CliExitStatus> CliBatchCommand::loadJobs(Request *request, VJobList *list)
{
    VBatchPlan &plan = request->plan;
    VJobList::Options listOptions;
    // Set before load(), which judges the rows by it: a new password is demanded only when the
    // passwd step will use it.
    listOptions.newPasswordRequired = plan.has(VBatchStep::Passwd);
    if (!list->load(request->listFile, listOptions)) {
        const auto &errors = list->errors();
        for (int i = 0; i < errors.size() && i < MaxErrorsShown; ++i)
            m_output.error(errors.at(i).toString());
        if (errors.size() > MaxErrorsShown)
            m_output.error(tr("... and %n more", nullptr, errors.size() - MaxErrorsShown));
        return fail(tr("batch: the job list has faults; no modem was touched"), CliExitStatus::Usage);
    }
    const QStringList findings = plan.prepare(*list);
    if (!findings.isEmpty()) {
        for (const QString &finding : findings)
            m_output.error(tr("batch: %1").arg(finding));
        return fail(tr("batch: no modem was touched"), CliExitStatus::Usage);
    }
    // Checked once the list is loaded, because the rows have a say in which files are written, and
    // before the runner starts, while a clash can still be refused without loss.
    const QStringList overwrites = plan.outputProblems(*list, request->reportFile);
    if (!overwrites.isEmpty()) {
        for (const QString &finding : overwrites)
            m_output.error(tr("batch: %1").arg(finding));
        return fail(tr("batch: no modem was touched"), CliExitStatus::Usage);
    }
    return std::nullopt;
}

// Compares the existing report with this run's record, and only on success replaces rows with
// those still to do and fills carried with results to keep. On a refusal both are left as they
// were. The whole list is passed beside the shard's rows.
std::optional<CliExitStatus> CliBatchCommand::resumeRows(const QCommandLineParser &parser, Request *request,
                                                         const VJobList &list, QVector<VBatchJob> *rows,
                                                         QVector<VBatchResult> *carried)
{
    VBatchResume resume;
    // Must come before prepare(), which refuses a run that halted or paused unless the user asked
    // to go on.
    resume.setContinue(parser.isSet(QStringLiteral("continue")));
    if (!resume.prepare(request->reportFile, request->plan.record, *rows, list.jobs())) {
        // The refusals with a remedy get a text that names it; any other is told in the words of
        // detail().
        switch (resume.refusal()) {
        case VBatchResume::Refusal::NoRunRecord:
            return fail(tr("batch: --resume: %1 does not record which run wrote it (an older report, or rows of "
                           "several runs), so it cannot tell what is done; run without --resume or give another "
                           "--report")
                            .arg(request->reportFile),
                        CliExitStatus::Usage);
        case VBatchResume::Refusal::OtherRun:
            return fail(tr("batch: --resume: %1 is the report of another run; not the same: %2. Resume with the "
                           "same steps, job list, template and firmware file, or give another --report")
                            .arg(request->reportFile, resume.detail()),
                        CliExitStatus::Usage);
        case VBatchResume::Refusal::Stopped:
            return fail(tr("batch: --resume: the run of %1 stopped (%2); look at its failed rows, then go on "
                           "with --resume --continue")
                            .arg(request->reportFile, resume.detail()),
                        CliExitStatus::Usage);
        default:
            return fail(tr("batch: --resume: %1").arg(resume.detail()), CliExitStatus::Usage);
        }
    }
    *rows = resume.remaining();
    *carried = resume.carried();
    // The same run goes on: its records keep its name.
    if (!resume.runId().isEmpty())
        request->plan.record.id = resume.runId();
    return std::nullopt;
}

// Connects the runner's signals to the counts and the printed lines; it must be called before
// start(). Passing this as the context makes the slots run in this object's thread, whichever one
// the signal comes from.
void CliBatchCommand::showProgress(VBatchRunner *runner, const QVector<int> &waves)
{
    connect(runner, &VBatchRunner::rowFinished, this, [this](int, const VBatchResult &result) {
        switch (result.status) {
        case VBatchResult::Status::Done:
            ++m_counts.done;
            m_output.result(tr("%1: done (%2 ms)").arg(result.name).arg(result.durationMs));
            break;
        case VBatchResult::Status::NotStarted:
            // Counted with the rows never reached; the reason is told once.
            break;
        case VBatchResult::Status::Cancelled:
            ++m_counts.cancelled;
            m_output.result(tr("%1: cancelled at %2").arg(result.name, result.step));
            break;
        // A status without a case of its own counts as failed, so a new one added to VBatchResult
        // needs a case here if it means anything else.
        default:
            ++m_counts.failed;
            // The three texts go in by one arg() call, so a "%2" inside a modem's name or error is
            // not taken for a place marker.
            m_output.result(tr("%1: failed at %2: %3").arg(result.name, result.step, result.error));
            break;
        }
    });
    connect(runner, &VBatchRunner::waveStarted, this, [this, waves](int wave) {
        // Wave numbers start at 0 and the last row has the highest, so a last number of 0 means a
        // single wave, which is not worth announcing.
        if (waves.isEmpty() || waves.last() == 0)
            return;
        // Counts over the whole run's waves, so after --resume the figure includes rows already
        // done. With waves 0, 1, 1, 1 the signal for wave 1 prints "wave 2 of 2" and 3 modems.
        m_output.message(tr("batch: wave %1 of %2: %n modem(s)", nullptr, int(waves.count(wave)))
                             .arg(wave + 1)
                             .arg(waves.last() + 1));
    });
    connect(runner, &VBatchRunner::halted, this, [this](const QString &reason) {
        m_output.error(tr("batch: %1; the running modems finish, no further modem is started").arg(reason));
    });
}

// Prints the summary whatever the outcome, then picks one exit status. The order of the tests is
// their rank: an interrupt hides all else, a halt outranks an ended window or a pause, and failed
// rows count only when none of these applies.
CliExitStatus CliBatchCommand::finish(const VBatchRunner &runner, const VBatchPlan &plan)
{
    // The report's path goes in last: a "%1" within it would be replaced by a later arg().
    m_output.message(tr("batch: %1 done, %2 failed, %3 cancelled, %4 skipped as done earlier, %5 not started; "
                        "report %6")
                         .arg(m_counts.done)
                         .arg(m_counts.failed)
                         .arg(m_counts.cancelled)
                         .arg(m_counts.skipped)
                         .arg(m_counts.notStarted)
                         .arg(m_reportFile));
    // A single arg() fills both places, since it replaces each occurrence of the lowest marker.
    // After --resume this is the earlier run's id.
    if (plan.recorder)
        m_output.message(tr("batch: recorded in the inventory as run %1 (brenox-cli inventory changes --run %1)")
                             .arg(plan.record.id));
    if (!runner.reportError().isEmpty())
        m_output.error(tr("batch: %1").arg(runner.reportError()));
    // Modems that stayed away after the reset are listed one by one with connection and backup
    // file, as someone has to go to them.
    for (const VBatchResult &row : runner.report().rows()) {
        if (row.needsVisit)
            m_output.error(tr("batch: for a visit (did not come back after reset): %1 at %2, backup %3")
                               .arg(row.name, row.connection, row.backupFile.isEmpty() ? tr("none") : row.backupFile));
    }
    if (m_interrupted)
        return CliExitStatus::Interrupted;
    // When the run also halted, this is passed over: plain --resume would be the wrong advice, as
    // a halted run needs --continue too.
    if (runner.isWindowEnded() && !runner.isHalted()) {
        m_output.message(tr("batch: %1; go on with --resume").arg(runner.haltReason()));
        return CliExitStatus::WindowEnded;
    }
    if (runner.isPaused() && !runner.isHalted()) {
        m_output.message(tr("batch: %1; go on with --resume --continue").arg(runner.haltReason()));
        return CliExitStatus::Paused;
    }
    if (runner.isHalted()) {
        m_output.error(
            tr("batch: %1; go on with --resume --continue once the cause is found").arg(runner.haltReason()));
        return CliExitStatus::Halted;
    }
    // A report that could not be written makes the run SomeFailed even with each row done, because
    // a later --resume depends on it. So does a single cancelled row; rows not started do not.
    return m_counts.failed + m_counts.cancelled > 0 || !runner.reportError().isEmpty() ? CliExitStatus::SomeFailed
                                                                                       : CliExitStatus::Done;
}
