#include "protocol/vfirmwareupgrade.h"

#include "protocol/vmodemcommands.h"

#include <QFile>

#include <cstring>

namespace {
// 512 data bytes and their checksum.
constexpr int PacketPayloadSize = VFirmwareUpgrade::BlockSize + 1;
} // namespace

VFirmwareUpgrade::VFirmwareUpgrade(VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
{
}

bool VFirmwareUpgrade::execute()
{
    // A local QFile: every return below closes it.
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        setErrorText(file.errorString());
        return false;
    }
    const qint64 size = file.size();
    char storedVersion = 0;
    if (!file.seek(HardwareVersionOffset) || file.read(&storedVersion, 1) != 1) {
        setErrorText(tr("Fail to read harwave version from firmware file"));
        return false;
    }
    if (!file.seek(0)) {
        setErrorText(file.errorString());
        return false;
    }
    const auto hardwareVersion = static_cast<quint8>(static_cast<quint8>(storedVersion) ^ HardwareVersionMask);

    reportProgress(0, tr("Firmware Update..."));

    if (!checkHardwareVersion(hardwareVersion))
        return false;
    if (!sendStep(VModemCommands::Command::EraseFirmware))
        return false;
    if (m_resetSettings && !sendStep(VModemCommands::Command::EraseSettings))
        return false;

    QByteArray packet;  // reused: one allocation for the whole transfer
    qint64 bytesSent = 0;
    int blockNumber = 0;
    while (!file.atEnd()) {
        char payload[PacketPayloadSize];
        memset(payload, 0xFF, BlockSize);
        const qint64 count = file.read(payload, BlockSize);
        if (count < 0) {
            setErrorText(file.errorString());
            return false;
        }
        if (count == 0)
            break;
        quint8 checksum = 0;
        for (int i = 0; i < BlockSize; ++i)
            checksum = static_cast<quint8>(checksum + static_cast<quint8>(payload[i]));
        payload[BlockSize] = static_cast<char>(checksum);

        packet = VModemCommands::blockHeader(password(), blockNumber);
        packet.append(payload, PacketPayloadSize);
        if (!sendCommand(packet, 3000)) {
            takeChannelError();
            return false;
        }
        // Only the file bytes count, so a short last block ends at exactly 1.
        bytesSent += count;
        reportProgress(static_cast<double>(bytesSent) / static_cast<double>(size), QString());
        ++blockNumber;
    }

    if (!sendStep(VModemCommands::Command::EndFirmware))
        return false;
    file.close();
    return true;
}

bool VFirmwareUpgrade::checkHardwareVersion(quint8 expectedVersion)
{
    QStringList lines;
    if (!send(VModemCommands::command(VModemCommands::Command::Version, password())) || !readLines(lines, 1, 500)) {
        takeChannelError();
        return false;
    }
    if (lines.size() != 1) {
        setErrorText(tr("Unable to parse Modem hardware version"));
        return false;
    }
    const QString expected = QStringLiteral("%1").arg(expectedVersion, 2, 16, QLatin1Char('0')).toUpper();
    const QString actual = lines.first().left(2).toUpper();
    if (actual != expected) {
        setErrorText(tr("Unexpected Modem hardware version %1 %2").arg(lines.first(), expected));
        return false;
    }
    return true;
}

bool VFirmwareUpgrade::sendStep(VModemCommands::Command command)
{
    if (sendCommand(VModemCommands::command(command, password()), 500))
        return true;
    takeChannelError();
    return false;
}
