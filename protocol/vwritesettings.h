#pragma once

#include "protocol/vprotocol.h"
#include "settings/vsettings.h"

// Sends every setting of a store to the modem in PUT packets, each
// acknowledged before the next goes out.
class VWriteSettings : public VProtocol
{
    Q_OBJECT

public:
    VWriteSettings(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    void setSettings(const VSettings &settings);

    // A packet with its items stays below this many characters; the
    // terminator may bring it to exactly this length.
    static constexpr int PacketLimit = 1024;

    // How many settings the modem acknowledged in its packets during the
    // last run, also when the write failed or was cancelled later on: those
    // it has stored.
    int keysAccepted() const { return m_keysAccepted; }

protected:
    bool checkBeforeOpen() override;
    bool execute() override;

private:
    // Sends one packet; on failure sets the error text, and says so when
    // the modem may now hold part of the new settings.
    bool sendPacket(const QString &packet, int packetsAccepted);

    VSettings m_settings;
    int m_keysAccepted = 0;
};
