/*
 * Polls a modem's signal level and prints each reading as it arrives, as a text line or a CSV row.
 * run() checks the options, opens the session, then lets a VSignalMonitor drive an event loop
 * until the count is reached, the user interrupts or the monitor ends by itself. Every reading is
 * also gathered into a JSON array, which is handed to the output once the loop is over. The ending
 * then decides the exit status.
 */
#include "cli/climonitorverb.h"

#include "channels/vchannel.h"
#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "workflow/vmodemsession.h"
#include "workflow/voutcome.h"
#include "workflow/vsignalmonitor.h"
#include "protocol/vsignalseries.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {
// Shared by addOptions() and run(), so the name declared and the name looked up cannot drift
// apart.
const QString IntervalOption = QStringLiteral("interval");
const QString CountOption = QStringLiteral("count");
const QString CsvOption = QStringLiteral("csv");

// The 'g' format drops trailing zeros: 2500 gives "2.5" and 5000 gives "5".
QString secondsText(int ms)
{
    return QString::number(ms / 1000.0, 'g', 6);
}

// Builds a series of one reading and cuts its CSV after the first newline, so the columns and
// quoting stay those of VSignalSeries. Without a newline indexOf() gives -1, headerEnd becomes 0,
// and the header is empty while the row is the whole text.
QByteArray csvOf(const VSignalReading &reading, bool header)
{
    VSignalSeries series;
    series.append(reading);
    const QByteArray csv = series.toCsv();
    const int headerEnd = csv.indexOf('\n') + 1;
    return header ? csv.left(headerEnd) : csv.mid(headerEnd);
}
} // namespace

QString CliMonitorVerb::summary() const
{
    return tr("Show the modem's signal level every few seconds, until Ctrl+C.");
}

void CliMonitorVerb::addOptions(QCommandLineParser &parser) const
{
    // An option with a value name, such as S or N, expects a value; --csv has none and is a plain
    // switch.
    parser.addOptions({
        {IntervalOption,
         tr("Seconds between readings (default %1, at least %2).")
             .arg(secondsText(VSignalMonitor::DefaultIntervalMs), secondsText(VSignalMonitor::MinimumIntervalMs)),
         tr("S")},
        {CountOption, tr("Stop after N readings."), tr("N")},
        {CsvOption, tr("Print CSV (timestamp,raw,dbm,operator,technology) instead of text lines.")},
    });
}

QString CliMonitorVerb::line(const VSignalReading &reading)
{
    QStringList parts;
    if (reading.hasDbm()) {
        parts << tr("%1 dBm").arg(reading.dbm()) << tr("bars %1").arg(reading.quality.bars())
              << VSignalQuality::bandText(reading.quality.band());
    } else {
        // Without a dBm figure the modem's raw answer is shown as it came, and words take its
        // place only when that is empty.
        parts << (reading.raw.isEmpty() ? tr("no signal level") : reading.raw);
    }
    if (!reading.operatorName.isEmpty())
        parts << reading.operatorName;
    if (!reading.technology.isEmpty())
        parts << reading.technology;
    const QString timestamp = reading.timestamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The modem's words, made safe for a terminal.
    return timestamp + QLatin1Char(' ') + CliOutput::printable(parts.join(QLatin1String("  ")));
}

QByteArray CliMonitorVerb::csvHeader()
{
    // An empty reading will do, since its row is cut away.
    return csvOf(VSignalReading(), true);
}

QByteArray CliMonitorVerb::csvRow(const VSignalReading &reading)
{
    return csvOf(reading, false);
}

CliExitStatus CliMonitorVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    bool ok = true;
    // ok turns false when the variable is unset or not a number, and the minimum then stays as it
    // was. This has to come before --interval is checked, because that check asks for the minimum
    // in force.
    const int testMinimumMs = qEnvironmentVariableIntValue(MinimumIntervalVariable, &ok);
    if (ok && testMinimumMs > 0)
        VSignalMonitor::setMinimumIntervalForTesting(testMinimumMs);

    int intervalMs = VSignalMonitor::DefaultIntervalMs;
    if (parser.isSet(IntervalOption)) {
        const double seconds = parser.value(IntervalOption).toDouble(&ok);
        // NaN has to be refused by name: it compares false with both limits and would otherwise
        // pass. The upper limit, 86400 seconds, is 86400000 ms and fits an int.
        if (!ok || !std::isfinite(seconds) || seconds * 1000 < VSignalMonitor::minimumInterval()
            || seconds > 24 * 3600) {
            output.error(tr("--interval takes seconds from %1 to 86400, not \"%2\"")
                             .arg(secondsText(VSignalMonitor::minimumInterval()), parser.value(IntervalOption)));
            return CliExitStatus::Usage;
        }
        intervalMs = qRound(seconds * 1000);
    }
    int count = 0; // 0: until interrupted
    if (parser.isSet(CountOption)) {
        // toInt() also clears ok for a number too large for an int, so overflow ends as a usage
        // error.
        count = parser.value(CountOption).toInt(&ok);
        if (!ok || count < 1) {
            output.error(
                tr("--count takes a number of readings, 1 or more, not \"%1\"").arg(parser.value(CountOption)));
            return CliExitStatus::Usage;
        }
    }
    const bool csv = parser.isSet(CsvOption);

    // Opened only after the options have passed, so a mistyped one is reported without touching
    // the modem.
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    // A login that fails is told as such, before the first reading.
    status = session.open();
    if (status != CliExitStatus::Done)
        return status;

    VChannel *channel = session.modem().channel();
    // Declared after the session, and so destroyed before it; the monitor holds pointers to the
    // session's modem and channel.
    VSignalMonitor monitor(channel);
    // Through the run's session, so that every reading is recorded like
    // any other step.
    monitor.setSession(&session.modem());
    monitor.setInterval(intervalMs);
    QEventLoop loop;
    QJsonArray readings;
    int taken = 0;

    // The lambda refers to locals of run(), so it may only fire while this function is active;
    // with the loop as context, the connection ends when the loop is destroyed.
    QObject::connect(&monitor, &VSignalMonitor::reading, &loop, [&](const VSignalReading &reading) {
        output.resultBytes(csv ? csvRow(reading) : (line(reading) + QLatin1Char('\n')).toLocal8Bit());
        // A missing level becomes null, so that a consumer cannot take it for a measured number.
        readings.append(QJsonObject{
            {QStringLiteral("timestamp"), VSignalSeries::isoTimestamp(reading.timestamp)},
            {QStringLiteral("raw"), reading.raw},
            {QStringLiteral("dbm"), reading.hasDbm() ? QJsonValue(reading.dbm()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("operator"), reading.operatorName},
            {QStringLiteral("technology"), reading.technology},
        });
        // With --count 3 the third reading makes taken 3 and stops the monitor. With count 0 the
        // first test fails and nothing is counted.
        if (count > 0 && ++taken >= count)
            monitor.stop();
    });
    QObject::connect(&monitor, &VSignalMonitor::stopped, &loop, &QEventLoop::quit);
    QObject::connect(&session, &CliSession::interrupted, &monitor, &VSignalMonitor::stop);

    if (csv)
        output.resultBytes(csvHeader());
    monitor.start();
    loop.exec();
    // Set before the ending is examined, so the readings already taken are kept for an interrupted
    // or failed run too.
    output.setField(QStringLiteral("readings"), readings);

    // Asked first, because Ctrl+C goes through the same stop() as a reached count, and the
    // monitor's ending alone need not tell the two apart.
    if (session.isInterrupted())
        return session.report(VOutcome::classify(VFailure(VFailure::Kind::Cancelled, QString()), true));
    if (!monitor.ending().isDone())
        return session.report(monitor.ending());
    session.finish();
    return CliExitStatus::Done;
}
