#include "protocol/vcommand.h"

VCommand::VCommand(VModemCommands::Command command, const QString &progressText, VChannel *channel,
                   ProgressSink *progress, QObject *parent)
    : VCommand(VModemCommands::commandTemplate(command), progressText, channel, progress, parent)
{
}

VCommand::VCommand(const QString &commandTemplate, const QString &progressText, VChannel *channel,
                   ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
    , m_commandTemplate(commandTemplate)
    , m_progressText(progressText)
{
}

bool VCommand::execute()
{
    reportProgress(-1, m_progressText);
    // Filled in here, not in the constructor, so the password is the one in force when the command
    // runs.
    const QString command = VModemCommands::fill(m_commandTemplate, password());
    if (!multiLine) {
        if (sendCommand(command, 500))
            return true;
    } else if (send(command) && readLines(lines, 128, 1000)) {
        return true;
    }
    takeChannelError();
    return false;
}
