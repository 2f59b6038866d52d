// Round trip of one modem command over a pseudo-terminal against the
// simulated modem: the channel's event-driven waits side by side with a
// reference loop that waits in fixed 30 ms (read) and 20 ms (write) steps.
//
//   bench_roundtrip [--count N] [--tcp]
//
// Prints one summary line per case: median, 95th percentile, ratio.

#include "bench/delaywithevents.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "protocol/vprotocol.h"
#include "support/modemsim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Many single-line commands inside one operation, so that opening and
// closing the channel are not counted.
class RoundTrips : public VProtocol
{
public:
    RoundTrips(VChannel *channel, int count)
        : VProtocol(channel, nullptr)
        , m_count(count)
    {
    }
    // Milliseconds, one entry for each command that sendCommand() reported as successful. main()
    // reads them after run() has returned.
    std::vector<double> samples;

protected:
    // Times each command on its own, from before the send until sendCommand() returns. The first
    // failure ends the operation with false, and main() then stops with an error instead of
    // summarizing a partial run.
    bool execute() override
    {
        const QString command = QStringLiteral("RST=%1\r").arg(password());
        QElapsedTimer clock;
        for (int i = 0; i < m_count; ++i) {
            clock.start();
            if (!sendCommand(command, 500))
                return false;
            // Nanoseconds divided by 1e6 keep the fraction: 250,000 ns is stored as 0.25 ms. Whole
            // milliseconds would be too coarse for a goal below 1 ms.
            samples.push_back(clock.nsecsElapsed() / 1e6);
        }
        return true;
    }

private:
    int m_count;
};

// The same exchange with waits in fixed steps, sleeping through each step.
class ReferenceLoop
{
public:
    explicit ReferenceLoop(QIODevice *device)
        : m_device(device)
    {
        // The lambda holds a bare this pointer and the connection has no context object, so Qt
        // cannot drop it when the loop goes away. The destructor has to, because the device
        // outlives the loop: referenceLogin() and referenceSamples() each build their own on the
        // same device.
        m_connection = QObject::connect(device, &QIODevice::bytesWritten, [this](qint64 n) { m_written = n; });
    }
    ~ReferenceLoop() { QObject::disconnect(m_connection); }

    // Waits until bytesWritten has accounted for what was handed to the device. The signal is
    // looked at between steps, so a write still pending at the first check costs at least one full
    // 20 ms step. The budget of 1500 allows 75 such steps before the write counts as failed.
    bool write(const QByteArray &data)
    {
        m_written = 0;
        qint64 outstanding = m_device->write(data);
        int budget = 1500;
        while (outstanding > 0) {
            if (m_written) {
                outstanding -= m_written;
                m_written = 0;
                continue;
            }
            delayWithEvents(20);
            budget -= 20;
            if (budget <= 0)
                return false;
        }
        return true;
    }

    // Returns the line with its '\n', or whatever has arrived once the device has been silent too
    // long. Each byte resets the idle count, so the limit applies to a gap and not to the whole
    // line: 67 empty steps of 30 make 2010, the first value above 2000.
    QByteArray readLine()
    {
        QByteArray line;
        int idle = 0;
        for (;;) {
            char c;
            const qint64 r = m_device->read(&c, 1);
            if (r == 1) {
                line += c;
                idle = 0;
                if (c == '\n')
                    return line;
                continue;
            }
            if (idle > 2000)
                return line;
            delayWithEvents(30);
            idle += 30;
        }
    }

private:
    QIODevice *m_device;
    qint64 m_written = 0;
    QMetaObject::Connection m_connection;
};

struct Summary
{
    double median = 0;
    double p95 = 0;
};

// Takes its own copy because it sorts. With 300 samples the median is element 150 and the 95th
// percentile element 285; the min() keeps that index inside the vector. No samples give zeros.
Summary summarize(std::vector<double> v)
{
    Summary s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.95))];
    return s;
}

std::vector<double> referenceSamples(QIODevice *device, const QString &password, int count)
{
    ReferenceLoop loop(device);
    std::vector<double> samples;
    const QByteArray command = QStringLiteral("RST=%1\r").arg(password).toLatin1();
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        // The answer must match exactly, so a partial line after a timeout ends the series too.
        // The samples taken so far are still returned.
        if (!loop.write(command) || loop.readLine() != "OK\r\n")
            break;
        samples.push_back(clock.nsecsElapsed() / 1e6);
    }
    return samples;
}

bool referenceLogin(QIODevice *device, const QString &password)
{
    ReferenceLoop loop(device);
    return loop.write(QStringLiteral("WRX=%1\r").arg(password).toLatin1()) && loop.readLine() == "OK\r\n";
}

void printCase(const char *name, const Summary &fast, const Summary &reference, size_t n)
{
    // A zero median means there are no channel samples; the ratio then stays 0 and the goal is
    // reported as not met.
    const double ratio = fast.median > 0 ? reference.median / fast.median : 0;
    // Both conditions must hold: medians of 1.2 ms and 48 ms give a ratio of 40, yet the goal is
    // missed. The n printed counts the channel's samples, not the reference's.
    std::printf("%-8s n=%zu  channel median %.3f ms p95 %.3f ms | reference median %.3f ms p95 %.3f ms | "
                "ratio %.1fx  goal: median < 1 ms and ratio >= 30x: %s\n",
                name, n, fast.median, fast.p95, reference.median, reference.p95, ratio,
                (fast.median < 1.0 && ratio >= 30.0) ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int count = 300;
    bool withTcp = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--count") && i + 1 < args.size())
            count = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--no-tcp"))
            withTcp = false;
    }
    const QString password = QStringLiteral("1234");
    // Each reference trip sleeps through fixed steps, so a tenth of the count is enough, but at
    // least 20: 300 gives 30, 100 gives 20.
    const int referenceCount = std::max(20, count / 10);

    ModemSim sim;
    sim.setUnrecorded(qEnvironmentVariableIsSet("BENCH_SIM_LOG") ? qEnvironmentVariable("BENCH_SIM_LOG")
                                                                 : QProcess::nullDevice());
    if (!sim.start({QStringLiteral("--pty"), QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--password"),
                    password})) {
        std::fprintf(stderr, "cannot start the simulated modem\n");
        return 1;
    }

    // Serial: the tool's channel.
    {
        VChannelDirectSerial channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword(password);
        RoundTrips trips(&channel, count);
        if (!trips.run()) {
            std::fprintf(stderr, "serial run failed: %s\n", qPrintable(trips.errorText()));
            return 1;
        }
        QSerialPort port(sim.ptyPath());
        // The plain port bypasses the channel, so it has to log in itself before the timed
        // commands. The login stays outside the samples.
        if (!port.open(QIODevice::ReadWrite) || !referenceLogin(&port, password)) {
            std::fprintf(stderr, "reference serial login failed\n");
            return 1;
        }
        const auto reference = referenceSamples(&port, password, referenceCount);
        port.close();
        printCase("serial", summarize(trips.samples), summarize(reference), trips.samples.size());
    }

    if (withTcp) {
        VChannelSocket channel;
        channel.setHost(QStringLiteral("127.0.0.1"));
        channel.setPort(sim.tcpPort());
        channel.setPassword(password);
        RoundTrips trips(&channel, count);
        if (!trips.run()) {
            std::fprintf(stderr, "tcp run failed: %s\n", qPrintable(trips.errorText()));
            return 1;
        }
        channel.close();
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), sim.tcpPort());
        if (!socket.waitForConnected(5000) || !referenceLogin(&socket, password)) {
            std::fprintf(stderr, "reference tcp login failed\n");
            return 1;
        }
        const auto reference = referenceSamples(&socket, password, referenceCount);
        printCase("tcp", summarize(trips.samples), summarize(reference), trips.samples.size());
    }
    return 0;
}
