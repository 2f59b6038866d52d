#pragma once

#include "protocol/vmodemcommands.h"
#include "protocol/vprotocol.h"

// Sends a firmware file to the modem: VER check, ERF, optionally ERS,
// numbered 512-byte BLK packets with a checksum each, then ENF.
class VFirmwareUpgrade : public VProtocol
{
    Q_OBJECT

public:
    // The hardware-version byte of a firmware file is stored XOR-ed with
    // this mask of our firmware format.
    static constexpr quint8 HardwareVersionMask = 0x5A;
    static constexpr int HardwareVersionOffset = 1280;
    static constexpr int BlockSize = 512;

    VFirmwareUpgrade(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    void setResetSettings(bool reset) { m_resetSettings = reset; }

protected:
    bool execute() override;

private:
    bool checkHardwareVersion(quint8 expectedVersion);
    // Fails with the channel's words when the channel gave up, else keeps
    // what the engine said about the answer.
    bool sendStep(VModemCommands::Command command);

    QString m_fileName;
    bool m_resetSettings = false;
};
