#pragma once

#include "vocabulary/vmodemcommands.h"
#include "protocol/vprotocol.h"

// Any single command: RST, DEF, or INFO with its data lines.
class VCommand : public VProtocol
{
public:
    VCommand(VModemCommands::Command command, const QString &progressText, VChannel *channel, ProgressSink *progress,
             QObject *parent = nullptr);
    // commandTemplate holds %1 for the password, e.g. "RST=%1\r".
    VCommand(const QString &commandTemplate, const QString &progressText, VChannel *channel, ProgressSink *progress,
             QObject *parent = nullptr);

    bool multiLine = false;
    QStringList lines;

protected:
    bool execute() override;

private:
    QString m_commandTemplate;
    QString m_progressText;
};
