#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

struct VSignalReading;

// "monitor [--interval S] [--count N] [--csv]": the modem's signal level,
// polled with the engine's VSignalMonitor (INFO, as the window's signal
// monitor does), one timestamped line per reading on stdout until Ctrl+C
// or N readings.
class CliMonitorVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliMonitorVerb)

public:
    // Lowers the shortest interval for tests, which cannot wait 2 s a poll;
    // read by the command line only, never by the window.
    static constexpr const char *MinimumIntervalVariable = "BRENOX_MONITOR_MIN_INTERVAL_MS";

    QString name() const override { return QStringLiteral("monitor"); }
    QString summary() const override;
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

    // "2026-12-15T10:01:02.123 -71 dBm  bars 4  good  Example Mobile  LTE",
    // or the signal item as it came when it gives no level.
    static QString line(const VSignalReading &reading);
    // The reading as a row of the CSV export (VSignalSeries), without the
    // header line.
    static QByteArray csvRow(const VSignalReading &reading);
    static QByteArray csvHeader();
};
