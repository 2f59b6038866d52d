// Firmware update of a 256 KiB image over the direct serial channel to the
// simulated modem pacing at 115200 baud, with the communication log window
// open. Compares the elapsed time with the time the line itself needs, and
// prints the same figures for a channel that waits in fixed steps (sleeping
// through 30 ms read and 20 ms write steps) as a reference.
//
//   bench_firmware [--modemsim PATH] [--size BYTES] [--hidden-log] [--no-reference]

#include "bench/delaywithevents.h"
#include "app/progress.h"
#include "channels/vchanneldirectserial.h"
#include "app/vcommlogdialog.h"
#include "protocol/vfirmwareupgrade.h"
#include "support/modemsim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr double LineRate = 115200.0;
constexpr double BitsPerByte = 10.0; // start, 8 data bits, stop
constexpr double FixedPausesS = 1.0; // 500 ms after STOP and after START

QByteArray unescape(const QByteArray &in)
{
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) != '\\' || i + 1 >= in.size()) {
            out += in.at(i);
            continue;
        }
        const char e = in.at(++i);
        if (e == 'x') {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
        }
    }
    return out;
}

// Bytes the modem took in and sent out, from its RX and TX log lines.
qint64 bytesOnTheLine(const QByteArray &log)
{
    qint64 total = 0;
    const QList<QByteArray> lines = log.split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("RX ") || line.startsWith("TX "))
            total += unescape(line.mid(3)).size();
    }
    return total;
}

// The reference: every wait sleeps its whole step, whatever arrives.
class FixedStepSerial : public VChannelDirectSerial
{
public:
    using VChannelDirectSerial::VChannelDirectSerial;

protected:
    void waitForEvent(int ms) override { delayWithEvents(ms); }
};

int fail(const QString &why)
{
    std::fprintf(stderr, "bench_firmware: %s\n", qPrintable(why));
    return 1;
}

template<typename Channel>
int runOnce(const char *name, const QString &simulator, const QString &firmware, const QString &received, qint64 size,
            bool showLog, QTextStream &out)
{
    // The simulator's log goes to a file beside the image, read once the
    // update is over: nothing of it is handled while the bytes flow.
    ModemSim sim;
    sim.setProgram(simulator);
    const QString simLog = received + QStringLiteral(".log");
    sim.setUnrecorded(simLog);
    if (!sim.start({"--pty", "--pace", "--image-out", received}))
        return fail(QStringLiteral("the simulator did not come up"));
    const QString ptyPath = sim.ptyPath();

    Progress progress;
    VCommLogDialog logWindow;
    if (showLog)
        logWindow.show();
    Channel channel;
    channel.setPortName(ptyPath);
    channel.setPassword(QStringLiteral("1234"));
    channel.setProgress(&progress);
    channel.setCommLog(logWindow.commLog());

    // The tool's own share: from the last answer byte that came in to the
    // moment the next command has left, summed over every exchange.
    // And the modem's: from the moment a command has left to the first
    // byte of its answer.
    QElapsedTimer clock;
    qint64 lastReadNs = -1;
    qint64 lastWriteNs = -1;
    qint64 turnaroundNs = 0;
    qint64 answerWaitNs = 0;
    int exchanges = 0;
    QObject::connect(channel.device(), &QIODevice::readyRead, [&] {
        lastReadNs = clock.nsecsElapsed();
        if (lastWriteNs >= 0)
            answerWaitNs += lastReadNs - lastWriteNs;
        lastWriteNs = -1;
    });
    QObject::connect(channel.device(), &QIODevice::bytesWritten, [&] {
        lastWriteNs = clock.nsecsElapsed();
        if (lastReadNs < 0)
            return;
        turnaroundNs += lastWriteNs - lastReadNs;
        ++exchanges;
        lastReadNs = -1;
    });

    VFirmwareUpgrade upgrade(&channel, &progress);
    upgrade.setFileName(firmware);
    clock.start();
    const bool ok = upgrade.run();
    const double elapsedS = clock.nsecsElapsed() / 1e9;

    sim.stop();
    if (!ok)
        return fail(QStringLiteral("the update failed: %1").arg(upgrade.errorText()));

    QFile source(firmware);
    QFile image(received);
    if (!source.open(QIODevice::ReadOnly) || !image.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot compare the images"));
    const QByteArray sent = source.readAll();
    const QByteArray stored = image.readAll();
    if (!stored.startsWith(sent) || stored.size() != (sent.size() + 511) / 512 * 512)
        return fail(QStringLiteral("the modem stored another image"));

    QFile logFile(simLog);
    if (!logFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the simulator's log"));
    const qint64 bytes = bytesOnTheLine(logFile.readAll());
    const double wireS = bytes * BitsPerByte / LineRate + FixedPausesS;
    const double modemLateS = answerWaitNs / 1e9 - (wireS - FixedPausesS);
    out << "== " << name << "\n"
        << "image:        " << size << " bytes, " << (size + 511) / 512 << " blocks\n"
        << "on the line:  " << bytes << " bytes\n"
        << "wire time:    " << QString::number(wireS, 'f', 3) << " s (10 bits a byte at 115200 baud, "
        << "plus 1 s of pauses)\n"
        << "elapsed:      " << QString::number(elapsedS, 'f', 3) << " s\n"
        << "ratio:        " << QString::number(elapsedS / wireS, 'f', 3) << " (goal <= 1.05)\n"
        << "tool's turnaround: " << QString::number(turnaroundNs / 1e9, 'f', 3) << " s over " << exchanges
        << " exchanges (" << QString::number(exchanges ? turnaroundNs / 1e6 / exchanges : 0.0, 'f', 3) << " ms each)\n"
        << "answer waits: " << QString::number(answerWaitNs / 1e9, 'f', 3) << " s, of which "
        << QString::number(modemLateS, 'f', 3) << " s beyond the wire time (the modem's own delay)\n"
        << "ratio without the modem's delay: " << QString::number((elapsedS - modemLateS) / wireS, 'f', 3) << "\n";
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QString simulator = QStringLiteral(MODEMSIM_PATH);
    qint64 size = 256 * 1024;
    bool showLog = true;
    bool withReference = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--modemsim") && i + 1 < args.size())
            simulator = args.at(++i);
        else if (args.at(i) == QLatin1String("--size") && i + 1 < args.size())
            size = args.at(++i).toLongLong();
        else if (args.at(i) == QLatin1String("--hidden-log"))
            showLog = false;
        else if (args.at(i) == QLatin1String("--no-reference"))
            withReference = false;
        else
            return fail(QStringLiteral("unknown argument %1").arg(args.at(i)));
    }

    QTemporaryDir dir;
    const QString firmware = dir.filePath(QStringLiteral("bench.vka"));
    const QString received = dir.filePath(QStringLiteral("received.bin"));
    if (QProcess::execute(simulator, {"--make-image", firmware, "--hw", "3C", "--size", QString::number(size)}) != 0)
        return fail(QStringLiteral("cannot make the image with %1").arg(simulator));

    QTextStream out(stdout);
    if (const int rc = runOnce<VChannelDirectSerial>("event-driven waits", simulator, firmware, received, size, showLog,
                                                     out))
        return rc;
    if (withReference) {
        if (const int rc = runOnce<FixedStepSerial>("fixed-step reference waits", simulator, firmware, received, size,
                                                    showLog, out))
            return rc;
    }
    return 0;
}
