// A long run of operations against the simulated modem with faults
// switched on, over TCP and over a pseudo-terminal.
//
//   bench_soak [--count N] [--seed S] [--phase P] [--drip-every K]
//
// The run is cut into phases of P operations (default 25). Each phase
// starts the simulator afresh with a fault drawn from the seed (or none),
// alternately on TCP and on a pty, and runs a seeded mix of operations on
// one channel object that lives through the whole run. After a phase in
// which an operation failed, the fault is switched off (the simulator
// restarted without it) and the next operation must succeed. Every
// operation must end within its budget with success or a stated error.
// Prints the counts per outcome, the slowest operation and the resident
// memory at start, after the first phase and at the end. Exit status 1
// when an invariant broke.

#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "protocol/vcommand.h"
#include "protocol/vreadsettings.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettings.h"
#include "support/modemsim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// Short time-outs, so that a silent modem costs a fraction of a second.
constexpr int ChannelTimeoutMs = 300;
// The most an operation may take: a GET of about 2 KB trickled at 1 ms a
// byte is the slowest honest case.
constexpr qint64 OperationBudgetMs = 12000;
// Operations in a drip phase.
constexpr int DripPhaseLength = 10;

class SoakSocket : public VChannelSocket
{
public:
    int timeout() const override { return ChannelTimeoutMs; }
};

class SoakSerial : public VChannelDirectSerial
{
public:
    int timeout() const override { return ChannelTimeoutMs; }
};

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The faults a phase can carry, as simulator arguments.
QStringList drawFault(std::mt19937 &random)
{
    static const QList<QStringList> faults = {
        {},
        {},
        {QStringLiteral("--silent"), QStringLiteral("GET")},
        {QStringLiteral("--silent"), QStringLiteral("RST")},
        {QStringLiteral("--error"), QStringLiteral("RST:3")},
        {QStringLiteral("--error"), QStringLiteral("GET:2")},
        {QStringLiteral("--error"), QStringLiteral("PUT:2")},
        {QStringLiteral("--garbage"), QStringLiteral("INFO")},
        {QStringLiteral("--garbage"), QStringLiteral("RST")},
        {QStringLiteral("--long-line"), QStringLiteral("VER")},
        {QStringLiteral("--long-line"), QStringLiteral("GET")},
        {QStringLiteral("--trickle-ms"), QStringLiteral("1")},
        {QStringLiteral("--drop-after"), QStringLiteral("400")},
        {QStringLiteral("--fault"), QStringLiteral("drop")},
        {QStringLiteral("--fault"), QStringLiteral("badpass")},
        {QStringLiteral("--fault"), QStringLiteral("silent")},
        {QStringLiteral("--latency"), QStringLiteral("40")},
        {QStringLiteral("--fault"), QStringLiteral("echo")},
    };
    return faults.at(static_cast<int>(random() % faults.size()));
}

std::unique_ptr<VProtocol> drawOperation(std::mt19937 &random, VChannel *channel, QString *name)
{
    switch (random() % 5) {
    case 0:
        *name = QStringLiteral("read settings");
        return std::make_unique<VReadSettings>(channel, nullptr);
    case 1: {
        *name = QStringLiteral("write settings");
        auto write = std::make_unique<VWriteSettings>(channel, nullptr);
        VSettings settings;
        settings.assign(*VSettings::defaults());
        settings.setValue(QStringLiteral("APN1"), QStringLiteral("internet.%1").arg(random() % 1000));
        write->setSettings(settings);
        return write;
    }
    case 2:
        *name = QStringLiteral("reset");
        return std::make_unique<VCommand>(VModemCommands::Command::Reset, QStringLiteral("soak"), channel, nullptr);
    case 3: {
        *name = QStringLiteral("info");
        auto info = std::make_unique<VCommand>(VModemCommands::Command::Info, QStringLiteral("soak"), channel, nullptr);
        info->multiLine = true;
        return info;
    }
    default: {
        *name = QStringLiteral("version");
        auto version = std::make_unique<VCommand>(VModemCommands::Command::Version, QStringLiteral("soak"), channel,
                                                  nullptr);
        version->multiLine = true;
        return version;
    }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A long run of operations against the simulated modem with faults switched on, over TCP and a "
                       "pseudo-terminal; prints the outcomes, the slowest operation and the memory."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("count"), QStringLiteral("Operations in all (default 10000)."), QStringLiteral("N"),
         QStringLiteral("10000")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the faults and operations (default 1)."), QStringLiteral("S"),
         QStringLiteral("1")},
        {QStringLiteral("phase"), QStringLiteral("Operations per phase (default 25)."), QStringLiteral("P"),
         QStringLiteral("25")},
        {QStringLiteral("drip-every"), QStringLiteral("Every K-th phase drips its answers (default 5; 0: never)."),
         QStringLiteral("K"), QStringLiteral("5")},
    });
    parser.process(app);
    const int count = parser.value(QStringLiteral("count")).toInt();
    const unsigned seed = parser.value(QStringLiteral("seed")).toUInt();
    const int phaseLength = qMax(1, parser.value(QStringLiteral("phase")).toInt());
    const int dripEvery = qMax(0, parser.value(QStringLiteral("drip-every")).toInt());
    // Each byte just within the idle allowance of its answer, each line
    // longer than the answer's deadline: only that deadline ends it. One
    // drip phase drips the login (400 ms allowed between bytes), the next
    // the answers after it (GET 3 s, INFO and VER 1.7 s, RST and PUT 1 s).
    const QList<QStringList> drips = {
        {QStringLiteral("--drip"), QStringLiteral("WRX:300")},
        {QStringLiteral("--drip"), QStringLiteral("GET:1500"), QStringLiteral("--drip"), QStringLiteral("INFO:1500"),
         QStringLiteral("--drip"), QStringLiteral("VER:1500"), QStringLiteral("--drip"), QStringLiteral("RST:800"),
         QStringLiteral("--drip"), QStringLiteral("PUT:800")},
    };

    std::mt19937 random(seed);
    const long rssStart = residentKb();
    long rssWarm = -1;

    SoakSocket socket;
    SoakSerial serial;
    for (VChannel *channel : {static_cast<VChannel *>(&socket), static_cast<VChannel *>(&serial)})
        channel->setPassword(QStringLiteral("1234"));
    socket.setHost(QStringLiteral("127.0.0.1"));

    QMap<QString, int> outcomes;
    int done = 0;
    int failures = 0;
    int overBudget = 0;
    int silentFailures = 0;
    int recoveries = 0;
    int failedRecoveries = 0;
    qint64 slowestMs = 0;
    QString slowestWhat;
    int phase = 0;
    QElapsedTimer total;
    total.start();

    // One operation on channel; returns whether it succeeded.
    const auto runOne = [&](VChannel *channel, const QString &medium, const QString &fault, bool counted) {
        QString name;
        std::unique_ptr<VProtocol> operation = drawOperation(random, channel, &name);
        QElapsedTimer clock;
        clock.start();
        const bool ok = operation->run();
        const qint64 took = clock.elapsed();
        if (took > slowestMs) {
            slowestMs = took;
            slowestWhat = QStringLiteral("%1 over %2 with %3").arg(name, medium, fault.isEmpty() ? "no fault" : fault);
        }
        if (took > OperationBudgetMs) {
            ++overBudget;
            std::printf("over budget: %s over %s (%s): %lld ms\n", qPrintable(name), qPrintable(medium),
                        qPrintable(fault), static_cast<long long>(took));
        }
        if (!ok && operation->errorText().isEmpty()) {
            ++silentFailures;
            std::printf("no error text: %s over %s (%s)\n", qPrintable(name), qPrintable(medium), qPrintable(fault));
        }
        if (counted) {
            ++done;
            const QString outcome = ok ? QStringLiteral("ok")
                                       : QStringLiteral("failed: ") + operation->errorText().left(70);
            ++outcomes[outcome];
            if (!ok)
                ++failures;
        }
        return ok;
    };

    while (done < count) {
        const bool overTcp = phase % 2 == 0;
        const QString medium = overTcp ? QStringLiteral("TCP") : QStringLiteral("pty");
        VChannel *channel = overTcp ? static_cast<VChannel *>(&socket) : static_cast<VChannel *>(&serial);
        const bool dripping = dripEvery > 0 && phase % dripEvery == dripEvery - 1;
        const QStringList fault = dripping ? drips.at((phase / dripEvery) % drips.size()) : drawFault(random);
        const QString faultText = fault.join(QLatin1Char(' '));
        const QStringList link = overTcp ? QStringList{QStringLiteral("--tcp"), QStringLiteral("0")}
                                         : QStringList{QStringLiteral("--pty")};
        bool phaseFailed = false;
        {
            ModemSim sim;
            sim.setUnrecorded(QProcess::nullDevice());
            if (!sim.start(link + fault + QStringList{QStringLiteral("--quiet")}, false)) {
                std::printf("the simulator did not start (%s)\n", qPrintable(faultText));
                return 1;
            }
            channel->close();
            socket.setPort(sim.tcpPort());
            serial.setPortName(sim.ptyPath());
            // A drip phase costs its answers' deadlines: a few operations
            // show it.
            const int length = dripping ? qMin(phaseLength, DripPhaseLength) : phaseLength;
            for (int i = 0; i < length && done < count; ++i)
                phaseFailed |= !runOne(channel, medium, faultText, true);
            channel->close();
        }
        if (phaseFailed) {
            // The fault is gone: the same channel must work again at once.
            ModemSim sim;
            sim.setUnrecorded(QProcess::nullDevice());
            if (!sim.start(link + QStringList{QStringLiteral("--quiet")}, false)) {
                std::printf("the simulator did not start\n");
                return 1;
            }
            socket.setPort(sim.tcpPort());
            serial.setPortName(sim.ptyPath());
            if (runOne(channel, medium, QString(), false)) {
                ++recoveries;
            } else {
                ++failedRecoveries;
                std::printf("no recovery over %s after \"%s\"\n", qPrintable(medium), qPrintable(faultText));
            }
            channel->close();
        }
        if (phase == 0)
            rssWarm = residentKb();
        ++phase;
        if (phase % 20 == 0)
            std::printf("... %d operations, %lld s\n", done, static_cast<long long>(total.elapsed() / 1000));
        std::fflush(stdout);
    }

    const long rssEnd = residentKb();
    std::printf("soak: %d operations in %d phases, seed %u, %lld s\n", done, phase, seed,
                static_cast<long long>(total.elapsed() / 1000));
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        std::printf("  %6d  %s\n", it.value(), qPrintable(it.key()));
    std::printf("failed %d; over budget (%lld ms) %d; failed without a text %d\n", failures,
                static_cast<long long>(OperationBudgetMs), overBudget, silentFailures);
    std::printf("recovered after a fault %d, not recovered %d\n", recoveries, failedRecoveries);
    std::printf("slowest %lld ms: %s\n", static_cast<long long>(slowestMs), qPrintable(slowestWhat));
    std::printf("RSS kB: start %ld, after first phase %ld, end %ld\n", rssStart, rssWarm, rssEnd);
    return overBudget == 0 && silentFailures == 0 && failedRecoveries == 0 ? 0 : 1;
}
