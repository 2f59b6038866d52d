#pragma once

#include "vocabulary/vmodemcommands.h"
#include "protocol/vprotocol.h"

#include <QByteArray>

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
    // The file is read whole before the modem is touched; a modem's flash
    // holds a small fraction of this, so a bigger file is the wrong file.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    VFirmwareUpgrade(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    void setResetSettings(bool reset) { m_resetSettings = reset; }

    // Whether an image can be sent at all: long enough to hold the
    // hardware version, which it gives back. Needs no modem.
    static bool inspectImage(const QByteArray &image, quint8 *hardwareVersion, QString *errorText);
    // Reads a firmware file whole and inspects it.
    static bool readFile(const QString &fileName, QByteArray *image, quint8 *hardwareVersion, QString *errorText);

    // Checks the file and the modem's hardware version (VER), then stops:
    // nothing is erased or sent. Lets a caller refuse a wrong file before
    // work of its own, such as a backup.
    void setCheckOnly(bool checkOnly) { m_checkOnly = checkOnly; }
    // The hardware version INFO reported (HARD): VER must say the same, or
    // the modem contradicts itself and nothing is erased. Empty: not known.
    void setInfoHardware(const QString &hardware) { m_infoHardware = hardware; }

    // What the flash holds after a run, for the words after a failure.
    enum class FlashState {
        Untouched, // nothing was erased: the old firmware is in place
        MayBeErased, // ERF went out without its OK: the flash may be erased
        Erased, // erased, and the image not (all) written
        Complete, // every block and ENF were acknowledged
    };
    FlashState flashState() const { return m_flashState; }
    int blocksWritten() const { return m_blocksWritten; }
    int blocksTotal() const { return int((m_image.size() + BlockSize - 1) / BlockSize); }
    // After ENF the modem was asked VER again and answered with the same
    // hardware version. The protocol has no way to read the image back.
    bool checkedAfterUpdate() const { return m_checkedAfter; }

    qint64 deadlineMs() const override;

protected:
    // A file that cannot be sent is refused before the channel opens: no
    // STOP/START on a serial line, no call placed over dial-up.
    bool checkBeforeOpen() override;
    bool execute() override;

private:
    bool checkHardwareVersion(quint8 expectedVersion);
    bool checkAfterUpdate(quint8 expectedVersion);
    // Fails with the channel's words when the channel gave up, else keeps
    // what the engine said about the answer.
    bool sendStep(VModemCommands::Command command);

    QString m_fileName;
    bool m_resetSettings = false;
    bool m_checkOnly = false;
    // Read in checkBeforeOpen: what was checked is what is sent, and no
    // read error can stop the transfer after the flash was erased.
    QByteArray m_image;
    quint8 m_hardwareVersion = 0;
    QString m_infoHardware;
    FlashState m_flashState = FlashState::Untouched;
    int m_blocksWritten = 0;
    bool m_checkedAfter = false;
};
