#include "protocol/vfirmwareupgrade.h"

#include "channels/vchannel.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace {
// 512 data bytes and their checksum.
constexpr int PacketPayloadSize = VFirmwareUpgrade::BlockSize + 1;
// Besides its bytes on the line, what one block may take: the modem
// writes it to flash before it answers.
constexpr qint64 BlockAllowanceMs = 2000;
constexpr int PacketHeaderSize = 32;
} // namespace

VFirmwareUpgrade::VFirmwareUpgrade(VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
{
}

bool VFirmwareUpgrade::inspectImage(const QByteArray &image, quint8 *hardwareVersion, QString *errorText)
{
    // The byte at the offset itself is read, so the image must be at least one byte longer than
    // HardwareVersionOffset.
    if (image.size() <= HardwareVersionOffset) {
        *errorText = tr("Fail to read harwave version from firmware file");
        return false;
    }
    *hardwareVersion = static_cast<quint8>(static_cast<quint8>(image.at(HardwareVersionOffset)) ^ HardwareVersionMask);
    return true;
}

bool VFirmwareUpgrade::readFile(const QString &fileName, QByteArray *image, quint8 *hardwareVersion, QString *errorText)
{
    const QFileInfo info(fileName);
    // A directory, a device or a pipe: nothing to send, and a device such
    // as /dev/zero would never end.
    if (!fileName.isEmpty() && info.exists() && !info.isFile()) {
        *errorText = tr("%1 is not a firmware file").arg(info.fileName());
        return false;
    }
    if (info.exists() && info.size() > MaxFileSize) {
        *errorText = tr("The firmware file is larger than %1 MiB").arg(MaxFileSize / (1024 * 1024));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorText = file.errorString();
        return false;
    }
    // One byte beyond the limit tells a file that grew since.
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        *errorText = file.errorString();
        return false;
    }
    if (bytes.size() > MaxFileSize) {
        *errorText = tr("The firmware file is larger than %1 MiB").arg(MaxFileSize / (1024 * 1024));
        return false;
    }
    if (!inspectImage(bytes, hardwareVersion, errorText))
        return false;
    *image = bytes;
    return true;
}

bool VFirmwareUpgrade::checkBeforeOpen()
{
    QString error;
    if (readFile(m_fileName, &m_image, &m_hardwareVersion, &error))
        return true;
    setErrorText(error);
    return false;
}

qint64 VFirmwareUpgrade::deadlineMs() const
{
    // answerDeadlineMs() without an idle allowance is the packet's time on
    // the line at its rate.
    const qint64 lineTime = channel() ? channel()->answerDeadlineMs(0, PacketHeaderSize + PacketPayloadSize) : 0;
    return ExchangeDeadlineMs + qint64(blocksTotal()) * (BlockAllowanceMs + lineTime);
}

bool VFirmwareUpgrade::execute()
{
    reportProgress(0, tr("Firmware Update..."));
    m_flashState = FlashState::Untouched;
    m_blocksWritten = 0;
    m_checkedAfter = false;

    if (!checkHardwareVersion(m_hardwareVersion))
        return false;
    if (m_checkOnly)
        return true;
    // Counted as erased once ERF went out: the modem may have begun.
    m_flashState = FlashState::MayBeErased;
    if (!sendStep(VModemCommands::Command::EraseFirmware))
        return false;
    m_flashState = FlashState::Erased;
    if (m_resetSettings && !sendStep(VModemCommands::Command::EraseSettings))
        return false;

    // The whole file, version byte included, in numbered blocks; the last
    // one padded with 0xFF.
    const qint64 size = m_image.size();
    QByteArray packet; // reused: one allocation for the whole transfer
    qint64 bytesSent = 0;
    int blockNumber = 0;
    while (bytesSent < size) {
        char payload[PacketPayloadSize];
        memset(payload, 0xFF, BlockSize);
        const auto count = static_cast<int>(qMin<qint64>(BlockSize, size - bytesSent));
        memcpy(payload, m_image.constData() + bytesSent, static_cast<size_t>(count));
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
        m_blocksWritten = blockNumber;
    }

    if (!sendStep(VModemCommands::Command::EndFirmware))
        return false;
    m_flashState = FlashState::Complete;
    return checkAfterUpdate(m_hardwareVersion);
}

bool VFirmwareUpgrade::checkAfterUpdate(quint8 expectedVersion)
{
    // The protocol cannot read the image back; what it can tell is that
    // the modem still answers, and for the hardware the image was for.
    QStringList lines;
    if (!send(VModemCommands::command(VModemCommands::Command::Version, password())) || !readLines(lines, 1, 500)
        || lines.size() != 1) {
        takeChannelError();
        if (!failure().failed())
            setErrorText(QString()); // a VER answer of no line or of several
        rewordFailure(tr("The update was sent, but the modem does not answer VER after it: %1").arg(errorText()));
        return false;
    }
    const QString expected = QStringLiteral("%1").arg(expectedVersion, 2, 16, QLatin1Char('0')).toUpper();
    if (lines.first().left(2).toUpper() != expected) {
        setErrorText(tr("The update was sent, but the modem now reports hardware version %1, not %2")
                         .arg(scrubbed(lines.first().trimmed()), expected));
        return false;
    }
    m_checkedAfter = true;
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
        // The modem's line as it came, without its line break.
        QString reported = lines.first();
        while (reported.endsWith(QLatin1Char('\n')) || reported.endsWith(QLatin1Char('\r')))
            reported.chop(1);
        setErrorText(tr("Unexpected Modem hardware version %1 %2").arg(scrubbed(reported), expected));
        return false;
    }
    // INFO's HARD names the same hardware, when it names one at all: a
    // modem that contradicts itself is not one to erase.
    const QString info = m_infoHardware.trimmed().toUpper();
    static const QRegularExpression twoHexDigits(QStringLiteral("^[0-9A-F]{2}$"));
    if (twoHexDigits.match(info).hasMatch() && info != actual) {
        setErrorText(tr("The modem contradicts itself: VER reports hardware version %1, INFO (HARD) %2; nothing "
                        "was erased")
                         .arg(actual, info));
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
