#include "protocol/vcommand.h"

VCommand::VCommand(const QString &commandTemplate, const QString &progressText,
                   VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
    , m_commandTemplate(commandTemplate)
    , m_progressText(progressText)
{
}

bool VCommand::execute()
{
    reportProgress(-1, m_progressText);
    const QString command = m_commandTemplate.arg(password());
    if (!multiLine) {
        if (sendCommand(command, 500))
            return true;
    } else if (send(command) && readLines(lines, 128, 1000)) {
        return true;
    }
    takeChannelError();
    return false;
}
