#include "protocol/vreadsettings.h"

#include "vocabulary/vmodemcommands.h"

VReadSettings::VReadSettings(VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
{
}

bool VReadSettings::execute()
{
    reportProgress(-1, tr("Reading settings from modem..."));
    QStringList lines;
    if (!send(VModemCommands::command(VModemCommands::Command::GetSettings, password()))
        || !readLines(lines, 1024, 2000)) {
        takeChannelError();
        return false;
    }

    settings.clear();
    // Each line is KEY=value CR LF. Keys never contain "=", values may:
    // the first "=" ends the key. A key that a PUT packet could not carry
    // back would turn into other keys, or end the packet, on the next write.
    const QString lineEnd = QStringLiteral("\r\n");
    for (const QString &line : qAsConst(lines)) {
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals);
        if (equals < 0 || !line.endsWith(lineEnd) || !VModemCommands::canCarryKey(key)) {
            setErrorText(tr("Invalid settings format"));
            return false;
        }
        settings.setValue(key, line.mid(equals + 1, line.size() - equals - 1 - lineEnd.size()));
    }
    return true;
}
