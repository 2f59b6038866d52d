/*
 * Lists the serial ports Qt reports, as aligned text lines and as a JSON array built in the same
 * pass. Finding no ports is not a failure: the array is then empty, a message explains it and the
 * status is still Done.
 */
#include "cli/cliportsverb.h"

#include "cli/clioutput.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSerialPortInfo>

QString CliPortsVerb::summary() const
{
    return tr("List the serial ports with their descriptions.");
}

CliExitStatus CliPortsVerb::run(const QCommandLineParser &, const QStringList &, CliOutput &output)
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // The longest path sets the column: with /dev/ttyS0 (10) and /dev/ttyUSB0 (12), both are
    // padded to 14 before the description.
    int width = 0;
    for (const QSerialPortInfo &port : ports)
        width = qMax(width, port.systemLocation().size());
    QJsonArray list;
    for (const QSerialPortInfo &port : ports) {
        // The device path is what --serial, --opto and --dial take.
        output.result((port.systemLocation().leftJustified(width + 2) + port.description()).trimmed());
        list.append(QJsonObject{
            {QStringLiteral("name"), port.portName()},
            {QStringLiteral("path"), port.systemLocation()},
            {QStringLiteral("description"), port.description()},
        });
    }
    output.setField(QStringLiteral("ports"), list);
    if (ports.isEmpty())
        output.message(tr("No serial ports found. A port the system does not list "
                          "(a pseudo-terminal) can still be named by its path."));
    return CliExitStatus::Done;
}
