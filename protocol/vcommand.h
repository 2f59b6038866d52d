#pragma once

#include "protocol/vprotocol.h"

// Any single command: RST, DEF, or INFO with its data lines.
class VCommand : public VProtocol
{
public:
    VCommand(const QString &commandTemplate, const QString &progressText,
             VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    bool multiLine = false;
    QStringList lines;

protected:
    bool execute() override;

private:
    QString m_commandTemplate;
    QString m_progressText;
};
