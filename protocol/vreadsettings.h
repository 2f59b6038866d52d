#pragma once

#include "protocol/vprotocol.h"
#include "settings/vsettings.h"

// Fetches all of the modem's settings with one GET command.
class VReadSettings : public VProtocol
{
    Q_OBJECT

public:
    VReadSettings(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    // What the modem sent, every value as text, under the names it used.
    // Only meaningful after a successful run().
    VSettings settings;

protected:
    bool execute() override;
};
