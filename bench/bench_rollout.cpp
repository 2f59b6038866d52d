// A roll-out over a large simulated fleet: backup, write, verify and reset
// with the come-back check on every modem, once in one wave and once in
// waves, in this process with the batch runner, against fresh simulators
// each time (a simulator plays at most 5,000 modems: larger fleets are
// split over several, their job lists joined).
//
//   bench_rollout [--modems N] [--jobs J] [--waves LIST] [--latency MS]
//                 [--reset-ms MS] [--come-back TIME] [--cli] [--keep DIR]
//                 [--modemsim PATH]
//
// With --cli each run is a whole brenox-cli batch process instead,
// recording into an SQLite inventory of its own, its peak memory taken by
// /usr/bin/time.
//
// Prints each run's wall time, the ratio of the run in waves to the run
// without, the peak resident memory of each run, the rows lost (a row of
// the job list missing from the report, or one not done) and, per wave,
// where its time went: its rows, how long it ran, and how long its tail
// kept fewer than J modems busy while the next wave waited (the barrier).
// Goals: the run in waves within 1.15 x the run without, under 250 MB
// resident, no row lost and every modem done and back.

#include "batch/vbatchcomeback.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchrunner.h"
#include "batch/vbatchwaveplan.h"
#include "batch/vjoblist.h"
#include "settings/vsettings.h"
#include "support/modemsim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int ModemsPerSimulator = 5000;
const char *const NetworkApn = "fleet.apn";

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Each run's peak on its own: the kernel starts the peak over at "5".
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The simulators of one run, and the job list of all their modems (each
// simulator names its modems m0001...; the names get the simulator's
// letter in front so that they stay unique).
struct Fleet
{
    std::vector<std::unique_ptr<ModemSim>> simulators;
    QString jobList;
    bool start(int modems, const QCommandLineParser &parser, const QString &dir)
    {
        QByteArray joined;
        for (int first = 0, part = 0; first < modems; first += ModemsPerSimulator, ++part) {
            const int count = qMin(ModemsPerSimulator, modems - first);
            const QString csv = QDir(dir).filePath(QStringLiteral("fleet-%1.csv").arg(part));
            auto sim = std::make_unique<ModemSim>();
            sim->setProgram(parser.value("modemsim"));
            sim->setReadyTimeout(120000);
            sim->setUnrecorded(QProcess::nullDevice());
            if (!sim->start({"--fleet", QString::number(count), "--fleet-csv", csv, "--latency",
                             parser.value("latency"), "--reset-ms", parser.value("reset-ms"), "--network-apn",
                             NetworkApn, "--seed", QString::number(7 + part), "--quiet"},
                            false)) {
                std::fprintf(stderr, "modemsim --fleet did not come up: %s\n", qPrintable(sim->errorString()));
                return false;
            }
            simulators.push_back(std::move(sim));
            QFile file(csv);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QList<QByteArray> lines = file.readAll().split('\n');
            for (int i = 0; i < lines.size(); ++i) {
                if (lines.at(i).isEmpty() || (i == 0 && part > 0))
                    continue;
                joined += (i == 0 ? QByteArray() : QByteArray(1, char('a' + part)) + '-') + lines.at(i) + '\n';
            }
        }
        jobList = QDir(dir).filePath(QStringLiteral("fleet.csv"));
        QFile out(jobList);
        return out.open(QIODevice::WriteOnly) && out.write(joined) == joined.size();
    }
};

struct WaveFigures
{
    int rows = 0;
    qint64 startMs = -1;
    qint64 endMs = 0;
    // From the moment this wave had no row left to start and a modem of
    // the run free until its last row finished: the barrier's cost.
    qint64 tailFromMs = -1;
    qint64 slowestRowMs = 0;
};

struct RunFigures
{
    qint64 ms = 0;
    qint64 rssKb = 0;
    int lost = 0;
    int notDone = 0;
    QVector<WaveFigures> waves;
    QString firstProblem;
};

RunFigures runBatch(QVector<VBatchJob> jobs, VBatchPlan plan, const VBatchWavePlan &waves, const QString &report)
{
    plan.waves = waves;
    plan.assignWaves(&jobs);
    RunFigures figures;
    figures.waves.resize(jobs.isEmpty() ? 1 : jobs.last().wave + 1);
    for (const VBatchJob &job : qAsConst(jobs))
        ++figures.waves[job.wave].rows;

    VBatchRunner runner;
    QEventLoop loop;
    QObject::connect(&runner, &VBatchRunner::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    QVector<int> started(figures.waves.size()), finished(figures.waves.size());
    QObject::connect(&runner, &VBatchRunner::rowStarted, &runner, [&](int index) {
        WaveFigures &wave = figures.waves[jobs.at(index).wave];
        if (wave.startMs < 0)
            wave.startMs = clock.elapsed();
        ++started[jobs.at(index).wave];
    });
    int done = 0;
    QObject::connect(&runner, &VBatchRunner::rowFinished, &runner, [&](int index, const VBatchResult &result) {
        const int w = jobs.at(index).wave;
        WaveFigures &wave = figures.waves[w];
        ++finished[w];
        wave.endMs = clock.elapsed();
        wave.slowestRowMs = qMax(wave.slowestRowMs, result.durationMs);
        if (wave.tailFromMs < 0 && started[w] == wave.rows && started[w] - finished[w] < plan.jobs)
            wave.tailFromMs = clock.elapsed();
        if (++done % 1000 == 0 || done == jobs.size())
            std::fprintf(stderr, "  %d/%d\n", done, int(jobs.size()));
    });
    resetPeakResident();
    clock.start();
    QString error;
    if (!runner.start(jobs, plan, report, {}, &error)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        figures.lost = jobs.size();
        return figures;
    }
    loop.exec();
    figures.ms = clock.elapsed();
    figures.rssKb = peakResidentKb();

    QVector<VBatchResult> rows;
    VBatchReport::read(report, &rows, &error);
    QHash<QString, VBatchResult> byName;
    for (const VBatchResult &row : qAsConst(rows))
        byName.insert(row.name, row);
    for (const VBatchJob &job : qAsConst(jobs)) {
        if (!byName.contains(job.name)) {
            ++figures.lost;
        } else if (byName.value(job.name).status != VBatchResult::Status::Done) {
            ++figures.notDone;
            if (figures.firstProblem.isEmpty())
                figures.firstProblem = job.name + QStringLiteral(": ") + byName.value(job.name).step
                                       + QStringLiteral(": ") + byName.value(job.name).error;
        }
    }
    return figures;
}

// The same run as a brenox-cli batch process.
RunFigures runCli(const QVector<VBatchJob> &jobs, const QString &jobList, const QStringList &options,
                  const QString &dir)
{
    const QString report = QDir(dir).filePath("report.csv");
    QStringList arguments{"batch", jobList, "--report", report, "--inventory", QDir(dir).filePath("inventory.sqlite")};
    arguments += options;
    QString program = QStringLiteral(BRENOXCLI_PATH);
    const bool timed = QFileInfo::exists("/usr/bin/time");
    if (timed) {
        arguments.prepend(program);
        arguments = QStringList{"-f", "maxrss %M"} + arguments;
        program = "/usr/bin/time";
    }
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", dir);
    environment.insert("XDG_CONFIG_HOME", QDir(dir).filePath("config"));
    environment.insert("XDG_DATA_HOME", QDir(dir).filePath("data"));
    environment.insert("LANG", "C");
    cli.setProcessEnvironment(environment);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QDir(dir).filePath("stderr.txt"));
    RunFigures figures;
    QElapsedTimer clock;
    clock.start();
    cli.start(program, arguments);
    cli.waitForFinished(-1);
    figures.ms = clock.elapsed();
    QFile err(QDir(dir).filePath("stderr.txt"));
    if (err.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : err.readAll().split('\n')) {
            if (line.startsWith("maxrss "))
                figures.rssKb = line.mid(7).toLongLong();
        }
    }
    if (cli.exitCode() != 0)
        figures.firstProblem =
            QStringLiteral("brenox-cli ended with exit status %1; see %2").arg(cli.exitCode()).arg(err.fileName());
    QVector<VBatchResult> rows;
    QString error;
    VBatchReport::read(report, &rows, &error);
    QHash<QString, VBatchResult> byName;
    for (const VBatchResult &row : qAsConst(rows))
        byName.insert(row.name, row);
    for (const VBatchJob &job : jobs) {
        if (!byName.contains(job.name))
            ++figures.lost;
        else if (byName.value(job.name).status != VBatchResult::Status::Done)
            ++figures.notDone;
    }
    return figures;
}

void printRun(const char *title, const RunFigures &run)
{
    std::printf("%s: %.1f s, peak RSS %.1f MB, rows lost %d, not done %d\n", title, run.ms / 1000.0, run.rssKb / 1024.0,
                run.lost, run.notDone);
    if (!run.firstProblem.isEmpty())
        std::printf("  first row not done: %s\n", qPrintable(run.firstProblem));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A roll-out over a simulated fleet (backup, write, verify, reset with the come-back check), once without "
        "waves and once in waves, each against fresh simulators: wall times and their ratio (goal <= 1.15), peak "
        "RSS (goal < 250 MB), rows lost (goal 0), and where each wave's time went.");
    parser.addHelpOption();
    parser.addOptions({{"modems", "Modems in the fleet (5,000 per simulator).", "n", "10000"},
                       {"jobs", "Modems at once.", "n", "256"},
                       {"waves", "The waves of the second run.", "list", "1,1%,10%,rest"},
                       {"latency", "The simulated modems' answer delay.", "ms", "50"},
                       {"reset-ms", "How long a modem is away after its reset.", "ms", "500"},
                       {"come-back", "How long the come-back check waits.", "time", "5m"},
                       {"cli", "Run each roll-out as a brenox-cli batch process."},
                       {"keep", "Keep the job lists, reports and backups in this folder.", "dir"},
                       {"modemsim", "The simulator to run.", "path", QStringLiteral(MODEMSIM_PATH)}});
    parser.process(app);
    const int modems = parser.value("modems").toInt();
    if (modems < 1) {
        std::fprintf(stderr, "--modems: give a number from 1\n");
        return 2;
    }
    VBatchWavePlan waves;
    QString error;
    if (!VBatchWavePlan::parse(parser.value("waves"), &waves, &error)) {
        std::fprintf(stderr, "--waves: %s\n", qPrintable(error));
        return 2;
    }
    qint64 comeBackMs = 0;
    if (!VBatchComeBack::parseTimeout(parser.value("come-back"), &comeBackMs, &error)) {
        std::fprintf(stderr, "--come-back: %s\n", qPrintable(error));
        return 2;
    }

    const int jobs = parser.value("jobs").toInt();
    QTemporaryDir temp;
    const QString dir = parser.isSet("keep") ? parser.value("keep") : temp.path();
    QDir().mkpath(dir);
    VSettings templ;
    templ.setValue("APN1", NetworkApn);
    templ.setValue("LOG1", "fleet");
    templ.setValue("MPSZ", "512");
    templ.setValue("TRDT", "100");
    const QString templateFile = QDir(dir).filePath("template.vcfg");
    templ.save(templateFile);

    // Each run on a fleet of its own, as it was before any roll-out: the
    // second run writes as much as the first.
    const auto run = [&](const char *name, const VBatchWavePlan &plan) -> RunFigures {
        const QString runDir = QDir(dir).filePath(QLatin1String(name));
        QDir().mkpath(runDir);
        Fleet fleet;
        if (!fleet.start(modems, parser, runDir))
            return {};
        VJobList list;
        if (!list.load(fleet.jobList)) {
            std::fprintf(stderr, "%s\n", qPrintable(list.errors().value(0).toString()));
            return {};
        }
        VBatchPlan batch;
        batch.steps = {VBatchStep::Backup, VBatchStep::Write, VBatchStep::Verify, VBatchStep::Reset};
        batch.templateFile = templateFile;
        batch.backupDir = QDir(runDir).filePath("backups");
        batch.jobs = jobs;
        batch.comeBackMs = comeBackMs;
        const QStringList findings = batch.prepare(list);
        if (!findings.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(findings.join('\n')));
            return {};
        }
        std::fprintf(stderr, "%s, %d modems at %d at once:\n", name, int(list.jobs().size()), batch.jobs);
        if (parser.isSet("cli")) {
            QStringList options{"--steps",      "backup,write,verify,reset",
                                "--template",   templateFile,
                                "--backup-dir", batch.backupDir,
                                "--jobs",       QString::number(jobs),
                                "--come-back",  parser.value("come-back")};
            if (!plan.isEmpty())
                options << "--waves" << plan.text();
            return runCli(list.jobs(), fleet.jobList, options, runDir);
        }
        return runBatch(list.jobs(), batch, plan, QDir(runDir).filePath("report.csv"));
    };
    const RunFigures plain = run("plain", VBatchWavePlan());
    const RunFigures staged = run("waves", waves);

    std::printf("fleet: %d modems on %d simulator(s), latency %s ms, reset %s ms, jobs %s, steps "
                "backup,write,verify,reset, come-back %s%s\n",
                modems, (modems + ModemsPerSimulator - 1) / ModemsPerSimulator, qPrintable(parser.value("latency")),
                qPrintable(parser.value("reset-ms")), qPrintable(parser.value("jobs")),
                qPrintable(parser.value("come-back")), parser.isSet("cli") ? ", through brenox-cli" : "");
    printRun("without waves", plain);
    printRun(qPrintable(QStringLiteral("waves %1").arg(waves.text())), staged);
    int waveRounds = 0;
    const QVector<int> assigned = waves.assign(modems);
    for (int i = 0; i <= assigned.value(assigned.size() - 1); ++i)
        waveRounds += (int(assigned.count(i)) + jobs - 1) / jobs;
    for (int i = 0; i < staged.waves.size() && staged.waves.at(i).startMs >= 0; ++i) {
        const WaveFigures &wave = staged.waves.at(i);
        const int rounds = (wave.rows + jobs - 1) / jobs;
        std::printf("  wave %d: %d rows (%d round(s) of %d), %.1f s to %.1f s, slowest row %.2f s, tail below full "
                    "load %.2f s, gap before it %.3f s\n",
                    i + 1, wave.rows, rounds, jobs, wave.startMs / 1000.0, wave.endMs / 1000.0,
                    wave.slowestRowMs / 1000.0, wave.tailFromMs < 0 ? 0.0 : (wave.endMs - wave.tailFromMs) / 1000.0,
                    i == 0 ? wave.startMs / 1000.0 : (wave.startMs - staged.waves.at(i - 1).endMs) / 1000.0);
    }
    // Rows of about the same time run in rounds of `jobs`; a wave waits for
    // its last round, so the run in waves cannot take fewer rounds than the
    // waves' rounds together. That is its floor, whatever the runner does.
    const int plainRounds = (modems + jobs - 1) / jobs;
    const double ratio = plain.ms > 0 ? double(staged.ms) / double(plain.ms) : 0;
    std::printf("waves / without: %.3f (goal <= 1.15); rounds %d against %d: floor %.3f\n", ratio, waveRounds,
                plainRounds, double(waveRounds) / plainRounds);
    const bool ok = plain.ms > 0 && staged.ms > 0 && plain.lost + staged.lost + plain.notDone + staged.notDone == 0;
    return ok ? 0 : 1;
}
