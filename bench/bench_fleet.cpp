// A batch run over a simulated fleet: backup, write and verify on every
// modem, first one modem at a time on a sample, then 64 at a time on all of
// them, in this process with the batch runner.
//
//   bench_fleet [--modems N] [--jobs J] [--sample S] [--latency MS]
//               [--faults silent=1%,badpass=2%,drop=1%,keep-old=APN1:1%]
//               [--retries K] [--seed N] [--keep DIR] [--modemsim PATH]
//
// Prints modems per minute for each run, the speed-up, the peak resident
// memory of this process, the rows lost (a row of the job list missing from
// the report) and how every faulty modem was reported. Goals: a speed-up of
// at least 40 at 64 jobs, under 250 MB resident, no row lost, each faulty
// modem failed on its own row (or done after a retry, for a dropped link)
// and every other modem done.
//
// The speed-up compares sound modems with sound modems: the sample run one
// at a time holds sound modems only, so the big run's rate is the sound
// modems it finished over the time until the last of them was done. The
// faulty modems run among them all the same and hold their workers for as
// long as they take. The whole run's rate is printed beside it, but it is
// no measure of running modems at once: the run lasts as long as its
// slowest row, a silent modem that sits through every attempt's login
// time-out and the pauses between them (about 43 s) however many jobs there
// are, so on 500 modems it mostly says how long one silent modem takes.
// What would make a silent modem hold the run longer is checked on its own:
// the run ends when its last row does (goal: within 1 s), and each attempt
// at a silent modem ends within 1.5 times the channel's login time-out.

#include "batch/vbatchreport.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"
#include "channels/vchannel.h"
#include "settings/vsettings.h"
#include "support/modemsim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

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

// The fleet's fault list: one modem a line, its name and what is wrong with
// it ("m0042 silent", "m0107 keep-old APN1").
QHash<QString, QString> readFaults(const QString &fileName, const QSet<QString> &names)
{
    QHash<QString, QString> faults;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return faults;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QRegExp(QStringLiteral("[\\s,;=]+")), Qt::SkipEmptyParts);
        for (int i = 0; i < words.size(); ++i) {
            if (names.contains(words.at(i))) {
                QStringList rest = words;
                rest.removeAt(i);
                faults.insert(words.at(i), rest.join(QLatin1Char(' ')));
                break;
            }
        }
    }
    return faults;
}

struct RunFigures
{
    qint64 ms = 0;
    QVector<VBatchResult> rows;
    QHash<QString, qint64> startedAtMs; // by name, from the run's start
    QHash<QString, qint64> finishedAtMs;
};

RunFigures runBatch(const QVector<VBatchJob> &jobs, VBatchPlan plan, int parallel, const QString &report)
{
    plan.jobs = parallel;
    VBatchRunner runner;
    QEventLoop loop;
    QObject::connect(&runner, &VBatchRunner::finished, &loop, &QEventLoop::quit);
    int finished = 0;
    QElapsedTimer clock;
    RunFigures figures;
    QHash<int, QString> nameOf;
    for (const VBatchJob &job : jobs)
        nameOf.insert(job.index, job.name);
    QObject::connect(&runner, &VBatchRunner::rowStarted, &runner, [&nameOf, &clock, &figures](int index) {
        figures.startedAtMs.insert(nameOf.value(index), clock.elapsed());
    });
    QObject::connect(&runner, &VBatchRunner::rowFinished, &runner,
                     [&finished, &jobs, &clock, &figures](int, const VBatchResult &result) {
                         figures.finishedAtMs.insert(result.name, clock.elapsed());
                         ++finished;
                         if (finished % 50 == 0 || finished == jobs.size())
                             std::fprintf(stderr, "  %d/%d\n", finished, int(jobs.size()));
                     });
    clock.start();
    QString error;
    if (!runner.start(jobs, plan, report, {}, &error)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return {};
    }
    loop.exec();
    figures.ms = clock.elapsed();
    VBatchReport::read(report, &figures.rows, &error);
    return figures;
}

double perMinute(int modems, qint64 ms)
{
    return ms > 0 ? modems * 60000.0 / double(ms) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"modems", "Modems in the fleet.", "n", "500"},
                       {"jobs", "Modems at once in the big run.", "n", "64"},
                       {"sample", "Modems in the one-at-a-time run.", "n", "10"},
                       {"latency", "The simulated modems' answer delay.", "ms", "300"},
                       {"faults", "The fleet's faults.", "list", "silent=1%,badpass=2%,drop=1%,keep-old=APN1:1%"},
                       {"retries", "Retries after a link failure.", "k", "2"},
                       {"seed", "Seed of the fleet's faults.", "n", "7"},
                       {"keep", "Keep the job list, reports and backups in this folder.", "dir"},
                       {"modemsim", "The simulator to run.", "path", QStringLiteral(MODEMSIM_PATH)}});
    parser.process(app);
    const int modems = parser.value("modems").toInt();
    const int parallel = parser.value("jobs").toInt();
    const int sample = parser.value("sample").toInt();

    QTemporaryDir temp;
    const QString dir = parser.isSet("keep") ? parser.value("keep") : temp.path();
    QDir().mkpath(dir);
    const QString fleetCsv = QDir(dir).filePath("fleet.csv");

    ModemSim sim;
    sim.setProgram(parser.value("modemsim"));
    sim.setReadyTimeout(60000);
    sim.setUnrecorded(QProcess::nullDevice());
    if (!sim.start({"--fleet", QString::number(modems), "--fleet-csv", fleetCsv, "--latency", parser.value("latency"),
                    "--fleet-faults", parser.value("faults"), "--seed", parser.value("seed")})) {
        std::fprintf(stderr, "modemsim --fleet did not come up: %s\n", qPrintable(sim.errorString()));
        return 1;
    }

    VJobList list;
    if (!list.load(fleetCsv)) {
        std::fprintf(stderr, "%s\n", qPrintable(list.errors().value(0).toString()));
        return 1;
    }
    QSet<QString> names;
    for (const VBatchJob &job : list.jobs())
        names.insert(job.name);
    const QHash<QString, QString> faults = readFaults(fleetCsv + ".faults", names);

    VSettings templ;
    templ.setValue("APN1", "fleet.apn");
    templ.setValue("LOG1", "fleet");
    templ.setValue("MPSZ", "512");
    templ.setValue("TRDT", "100");
    const QString templateFile = QDir(dir).filePath("template.vcfg");
    templ.save(templateFile);

    VBatchPlan plan;
    plan.steps = {VBatchStep::Backup, VBatchStep::Write, VBatchStep::Verify};
    plan.templateFile = templateFile;
    plan.backupDir = QDir(dir).filePath("backups");
    plan.retries = parser.value("retries").toInt();
    const QStringList findings = plan.prepare(list);
    if (!findings.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(findings.join('\n')));
        return 1;
    }

    // The sample holds sound modems only: a silent one would make the slow
    // run slower still and flatter the speed-up.
    QVector<VBatchJob> sampleJobs;
    for (const VBatchJob &job : list.jobs()) {
        if (sampleJobs.size() < sample && !faults.contains(job.name))
            sampleJobs.append(job);
    }
    std::fprintf(stderr, "one at a time, %d modems:\n", int(sampleJobs.size()));
    const RunFigures serial = runBatch(sampleJobs, plan, 1, QDir(dir).filePath("report-serial.csv"));
    std::fprintf(stderr, "%d at a time, %d modems:\n", parallel, int(list.jobs().size()));
    const RunFigures wide = runBatch(list.jobs(), plan, parallel, QDir(dir).filePath("report.csv"));
    sim.stop();

    // Every row in the report once; each faulty modem on its own row.
    QHash<QString, VBatchResult> byName;
    for (const VBatchResult &row : wide.rows)
        byName.insert(row.name, row);
    int lost = 0;
    int soundDone = 0, soundOther = 0;
    qint64 soundEndMs = 0; // when the last sound modem had finished
    QMap<QString, QMap<QString, int>> faultOutcomes; // fault -> outcome -> count
    for (const VBatchJob &job : list.jobs()) {
        if (!byName.contains(job.name)) {
            ++lost;
            continue;
        }
        const VBatchResult &row = byName.value(job.name);
        if (!faults.contains(job.name)) {
            soundEndMs = qMax(soundEndMs, wide.finishedAtMs.value(job.name));
            if (row.status == VBatchResult::Status::Done) {
                ++soundDone;
            } else {
                ++soundOther;
                std::fprintf(stderr, "sound modem %s: %s at %s: %s\n", qPrintable(job.name),
                             qPrintable(VBatchResult::statusName(row.status)), qPrintable(row.step),
                             qPrintable(row.error));
            }
            continue;
        }
        const QString fault = faults.value(job.name).section(QLatin1Char(' '), 0, 0);
        QString outcome = VBatchResult::statusName(row.status);
        if (row.status == VBatchResult::Status::Failed)
            outcome += QStringLiteral(" at ") + row.step + QStringLiteral(": ") + row.error.left(60);
        else if (row.attempts > 1)
            outcome += QStringLiteral(" after %1 attempts").arg(row.attempts);
        ++faultOutcomes[fault][outcome];
    }

    // The longest attempt at a silent modem: its time without the pauses
    // between attempts, beside the login time-out of its channel.
    qint64 silentAttemptMs = -1;
    int loginTimeoutMs = 0;
    for (const VBatchJob &job : list.jobs()) {
        if (faults.value(job.name).section(QLatin1Char(' '), 0, 0) != QLatin1String("silent")
            || !byName.contains(job.name))
            continue;
        const VBatchResult &row = byName.value(job.name);
        qint64 pausesMs = 0;
        for (int attempt = 1; attempt < row.attempts; ++attempt)
            pausesMs += qint64(plan.retryPauseMs) << qMin(attempt - 1, 16);
        silentAttemptMs = qMax(silentAttemptMs, (row.durationMs - pausesMs) / qMax(1, row.attempts));
        QString error;
        const std::unique_ptr<VChannel> channel(job.connection.createChannel(job.password, nullptr, &error));
        if (channel)
            loginTimeoutMs = qMax(loginTimeoutMs, channel->timeout());
    }
    // How long the run went on after its rows had taken their own time: a
    // row kept from starting or from finishing by the runner shows here.
    qint64 rowsEndMs = 0;
    for (const VBatchResult &row : wide.rows) {
        if (wide.startedAtMs.contains(row.name))
            rowsEndMs = qMax(rowsEndMs, wide.startedAtMs.value(row.name) + row.durationMs);
    }

    const double slowRate = perMinute(serial.rows.size(), serial.ms);
    const double soundRate = perMinute(soundDone, soundEndMs);
    const double wholeRate = perMinute(wide.rows.size(), wide.ms);
    const qint64 rssKb = peakResidentKb();
    std::printf("fleet: %d modems, latency %s ms, faults %s (%d faulty)\n", modems, qPrintable(parser.value("latency")),
                qPrintable(parser.value("faults")), int(faults.size()));
    std::printf("jobs 1:  %d sound modems in %.1f s = %.1f modems/min\n", int(serial.rows.size()), serial.ms / 1000.0,
                slowRate);
    std::printf("jobs %d: %d sound modems (of %d) all finished after %.1f s = %.1f modems/min\n", parallel, soundDone,
                int(wide.rows.size()), soundEndMs / 1000.0, soundRate);
    std::printf("speed-up: %.1fx (goal >= 40), sound modems at %d jobs over sound modems one at a time\n",
                slowRate > 0 ? soundRate / slowRate : 0.0, parallel);
    std::printf("whole run: %d modems in %.1f s = %.1f modems/min, %.1fx the rate of jobs 1 (its slowest row's time, "
                "no goal)\n",
                int(wide.rows.size()), wide.ms / 1000.0, wholeRate, slowRate > 0 ? wholeRate / slowRate : 0.0);
    // What set the end of the run.
    QString last;
    for (auto it = wide.finishedAtMs.cbegin(); it != wide.finishedAtMs.cend(); ++it) {
        if (last.isEmpty() || it.value() > wide.finishedAtMs.value(last))
            last = it.key();
    }
    if (!last.isEmpty()) {
        const VBatchResult row = byName.value(last);
        std::printf(
            "last row: %s (%s) started %.1f s and finished %.1f s into the run; it took %.1f s in %d attempts\n",
            qPrintable(last), qPrintable(faults.value(last, QStringLiteral("sound"))),
            wide.startedAtMs.value(last) / 1000.0, wide.finishedAtMs.value(last) / 1000.0, row.durationMs / 1000.0,
            row.attempts);
    }
    std::printf("run held past its rows' own time: %.1f s (goal < 1)\n", qMax<qint64>(0, wide.ms - rowsEndMs) / 1000.0);
    if (silentAttemptMs >= 0) {
        std::printf("silent modem: longest attempt %.1f s, login time-out %.1f s (goal <= %.1f)\n",
                    silentAttemptMs / 1000.0, loginTimeoutMs / 1000.0, 1.5 * loginTimeoutMs / 1000.0);
    }
    std::printf("peak RSS: %.1f MB (goal < 250)\n", rssKb / 1024.0);
    std::printf("rows lost: %d (goal 0)\n", lost);
    std::printf("sound modems: %d done, %d not done\n", soundDone, soundOther);
    for (auto fault = faultOutcomes.cbegin(); fault != faultOutcomes.cend(); ++fault) {
        for (auto outcome = fault.value().cbegin(); outcome != fault.value().cend(); ++outcome)
            std::printf("fault %s: %d %s\n", qPrintable(fault.key()), outcome.value(), qPrintable(outcome.key()));
    }
    const bool ok = lost == 0 && soundOther == 0;
    return ok ? 0 : 1;
}
