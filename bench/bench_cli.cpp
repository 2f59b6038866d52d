// The wall time of whole brenox-cli processes, from start to exit: "read"
// over TCP against the simulated modem, recording into an inventory (a
// fresh SQLite file of its own) and with --no-inventory, beside "version"
// (no modem: the cost of starting the program at all). The difference of
// the two reads is what recording costs a command (goal: under 1 ms).
//
//   bench_cli [--count N] [--baseline PATH] [--help]
//
// Prints one summary line per case: median, 95th percentile, minimum, and
// the cost of recording as the difference of the medians and as the median
// of the differences of neighbouring runs.
// --baseline times another brenox-cli (an earlier build) the same way,
// interleaved with this one, so that both meet the same load.

#include "support/modemsim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double GoalMs = 50.0;
constexpr double RecordingGoalMs = 1.0;

// Milliseconds of each run; empty when a run failed.
std::vector<double> timeRuns(const QStringList &args, int count,
                             const QString &program = QStringLiteral(BRENOXCLI_PATH))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.setStandardOutputFile(QProcess::nullDevice());
        cli.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        cli.start(program, args);
        if (!cli.waitForFinished(10000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
            std::fprintf(stderr, "run %d of %s failed (exit %d)\n", i, qPrintable(args.join(' ')), cli.exitCode());
            return {};
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Each recorded run beside the unrecorded one that followed it: a machine
// whose speed drifts over the minutes of the benchmark moves both runs of a
// pair alike.
double pairedMedian(const std::vector<double> &recorded, const std::vector<double> &unrecorded)
{
    std::vector<double> differences;
    for (size_t i = 0; i < recorded.size() && i < unrecorded.size(); ++i)
        differences.push_back(recorded[i] - unrecorded[i]);
    return differences.empty() ? 0.0 : percentile(differences, 0.5);
}

void printSummary(const char *label, const std::vector<double> &times)
{
    std::printf("%-30s runs %3zu  median %7.2f ms  p95 %7.2f ms  min %7.2f ms\n", label, times.size(),
                percentile(times, 0.5), percentile(times, 0.95), percentile(times, 0.0));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int count = 50;
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::printf("Usage: bench_cli [--count N] [--baseline PATH]\n"
                    "Times whole brenox-cli processes against the simulated modem: version, and read over TCP\n"
                    "recording into an SQLite inventory of its own and with --no-inventory, interleaved.\n"
                    "  --count N        runs of each case (default 50), after one of each to warm the caches\n"
                    "  --baseline PATH  also time this brenox-cli (an earlier build), interleaved, into an\n"
                    "                   inventory of its own\n");
        return 0;
    }
    const int at = args.indexOf(QStringLiteral("--count"));
    if (at > 0 && at + 1 < args.size())
        count = qMax(1, args.at(at + 1).toInt());
    const int baselineAt = args.indexOf(QStringLiteral("--baseline"));
    const QString baseline = baselineAt > 0 && baselineAt + 1 < args.size() ? args.at(baselineAt + 1) : QString();

    ModemSim sim;
    sim.setUnrecorded(QProcess::nullDevice());
    if (!sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false) || sim.tcpPort() == 0) {
        std::fprintf(stderr, "modemsim did not start\n");
        return 1;
    }
    const QString link = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    // An inventory of the benchmark's own: the user's is not touched.
    QTemporaryDir folder;
    const QString inventory = folder.filePath(QStringLiteral("inventory.sqlite"));
    const QStringList recorded{QStringLiteral("--tcp"), link, QStringLiteral("read"), QStringLiteral("--inventory"),
                               inventory};
    const QStringList unrecorded{QStringLiteral("--tcp"), link, QStringLiteral("read"),
                                 QStringLiteral("--no-inventory")};
    const QStringList baselineRecorded{QStringLiteral("--tcp"), link, QStringLiteral("read"),
                                       QStringLiteral("--inventory"),
                                       folder.filePath(QStringLiteral("baseline.sqlite"))};

    // One of each first, so that none pays for a cold cache (and the
    // inventory exists, as it does after the first command of a user).
    timeRuns({QStringLiteral("version")}, 1);
    timeRuns(recorded, 1);
    timeRuns(unrecorded, 1);
    if (!baseline.isEmpty()) {
        timeRuns(baselineRecorded, 1, baseline);
        timeRuns(unrecorded, 1, baseline);
    }

    const std::vector<double> version = timeRuns({QStringLiteral("version")}, count);
    // Interleaved, so that a change of the machine's load falls on both.
    std::vector<double> read;
    std::vector<double> bare;
    std::vector<double> baselineRead;
    std::vector<double> baselineBare;
    for (int i = 0; i < count; ++i) {
        const std::vector<double> one = timeRuns(recorded, 1);
        const std::vector<double> other = timeRuns(unrecorded, 1);
        if (one.empty() || other.empty())
            return 1;
        read.push_back(one.front());
        bare.push_back(other.front());
        if (!baseline.isEmpty()) {
            const std::vector<double> earlier = timeRuns(baselineRecorded, 1, baseline);
            const std::vector<double> earlierBare = timeRuns(unrecorded, 1, baseline);
            if (earlier.empty() || earlierBare.empty())
                return 1;
            baselineRead.push_back(earlier.front());
            baselineBare.push_back(earlierBare.front());
        }
    }
    if (version.empty())
        return 1;
    printSummary("brenox-cli version", version);
    printSummary("read, recorded", read);
    printSummary("read, --no-inventory", bare);
    const double median = percentile(read, 0.5);
    std::printf("read median %.2f ms: %s the %.0f ms goal\n", median, median < GoalMs ? "within" : "OVER", GoalMs);
    const double cost = median - percentile(bare, 0.5);
    std::printf("recording costs %.2f ms (median against median): %s the %.0f ms goal\n", cost,
                cost < RecordingGoalMs ? "within" : "OVER", RecordingGoalMs);
    // Each recorded run beside the unrecorded one that followed it: a
    // machine whose speed drifts over the minutes of the benchmark moves
    // both runs of a pair alike.
    std::printf("recording costs %.2f ms (median of the %zu run-by-run differences)\n",
                pairedMedian(read, bare), read.size());
    if (!baseline.isEmpty()) {
        printSummary("baseline read, recorded", baselineRead);
        printSummary("baseline read, --no-inventory", baselineBare);
        std::printf("baseline: recording costs %.2f ms (median against median), %.2f ms (run by run)\n",
                    percentile(baselineRead, 0.5) - percentile(baselineBare, 0.5),
                    pairedMedian(baselineRead, baselineBare));
    }
    return 0;
}
