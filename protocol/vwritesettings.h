#pragma once

#include "protocol/vprotocol.h"
#include "settings/vsettings.h"
#include "vocabulary/vmodemcommands.h"

// Sends every setting of a store to the modem in PUT packets, each
// acknowledged before the next goes out.
class VWriteSettings : public VProtocol
{
    Q_OBJECT

public:
    VWriteSettings(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    void setSettings(const VSettings &settings);

    // The keys of every packet the modem acknowledged in the last run: the
    // modem stores each such packet, also when a later one fails.
    int keysAccepted() const { return m_keysAccepted; }

    // A packet with its items stays below this many characters; the
    // terminator may bring it to exactly this length.
    static constexpr int PacketLimit = VModemCommands::PutPacketLimit;

    // After a failed run: the modem took (or may have taken) a packet of
    // the new settings but not all of them, whatever ended the run; a
    // Cancel included. The error text then ends with mixedWarning().
    bool mayHoldMix() const { return m_mayHoldMix; }
    static QString mixedWarning();

protected:
    bool checkBeforeOpen() override;
    bool execute() override;

private:
    // Sends one packet; on failure sets the error text, and says so when
    // the modem may now hold part of the new settings.
    bool sendPacket(const QString &packet, int packetsAccepted);

    VSettings m_settings;
    int m_keysAccepted = 0;
    bool m_mayHoldMix = false;
};
