/*
 * Lists the serial ports the system reports, building aligned text lines and a JSON array in the
 * same loop; CliOutput decides which of the two reaches stdout.
 */
#include "cli/cliportsverb.h"

#include "cli/clioutput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSerialPortInfo>

namespace {
// What --serial, --opto and --dial take: the device path, on Windows the
// port's name (COM3; the path \\.\COM3 means the same to the system).
QString portArgument(const QSerialPortInfo &port)
{
#ifdef Q_OS_WIN
    return port.portName();
#else
    return port.systemLocation();
#endif
}
} // namespace

QString CliPortsVerb::summary() const
{
    return tr("List the serial ports with their descriptions.");
}

CliExitStatus CliPortsVerb::run(const QCommandLineParser &, const QStringList &, CliOutput &output)
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // The widest path is found first so that descriptions line up: with /dev/ttyS0 (10) and
    // /dev/ttyUSB0 (12), both start after 14 characters.
    int width = 0;
    for (const QSerialPortInfo &port : ports)
        width = qMax(width, portArgument(port).size());
    QJsonArray list;
    for (const QSerialPortInfo &port : ports) {
        // Trimming removes the padding left behind when a port has no description.
        output.result((portArgument(port).leftJustified(width + 2) + port.description()).trimmed());
        list.append(QJsonObject{
            {QStringLiteral("name"), port.portName()},
            {QStringLiteral("path"), port.systemLocation()},
            {QStringLiteral("description"), port.description()},
        });
    }
    // Set even when no port was found, so the result object then carries an empty array, and the
    // status is still Done.
    output.setField(QStringLiteral("ports"), list);
    if (ports.isEmpty())
        output.message(tr("No serial ports found. A port the system does not list "
                          "(a pseudo-terminal) can still be named by its path."));
    return CliExitStatus::Done;
}
