// Every operation against a modem whose answers are the fuzz input.
//
// Input: the first byte picks the operation (and its variant), the rest
// holds the modem's answers separated by "|~|": the first answers the
// login, each further one the next command the tool writes. When the
// answers run out the device closes, so an operation that waits for more
// ends at once as a lost link. The operation must end with success or a
// stated error, and nothing may crash.
#include "fuzzsupport.h"
#include "protocol/vcommand.h"
#include "protocol/vfirmwareupgrade.h"
#include "protocol/vpasswordchange.h"
#include "protocol/vreadsettings.h"
#include "protocol/vsignalreading.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettings.h"
#include "support/testchannel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A TestChannel whose modem answers from a list, one answer per write.
// Waiting never sleeps: events are processed, and when nothing more can
// come (every write answered, every byte taken) the device closes.
class ScriptedChannel : public TestChannel
{
public:
    explicit ScriptedChannel(const QList<QByteArray> &answers)
        : m_answers(answers)
    {
        loginOnOpen = true;
        timeoutMs = 5;
        setPassword(QStringLiteral("1234"));
        connect(fake, &QIODevice::bytesWritten, this, &ScriptedChannel::answerWrite);
    }

protected:
    void waitForEvent(int) override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (fake->isOpen() && fake->bytesAvailable() <= 0 && m_confirmed >= fake->written.size())
            fake->close();
    }

private:
    void answerWrite(qint64 bytes)
    {
        m_confirmed += bytes;
        if (m_confirmed < fake->written.size() || m_next >= m_answers.size())
            return;
        fake->feed(m_answers.at(m_next++));
    }

    QList<QByteArray> m_answers;
    int m_next = 0;
    qint64 m_confirmed = 0;
};

// A small image for hardware 3C: three blocks, the last one partial.
QString firmwareFile()
{
    static QTemporaryDir dir;
    static QString fileName;
    if (fileName.isEmpty()) {
        fileName = dir.filePath(QStringLiteral("fuzz.bin"));
        QByteArray image(1300, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 7);
        image[VFirmwareUpgrade::HardwareVersionOffset] = static_cast<char>(0x3C
                                                                           ^ VFirmwareUpgrade::HardwareVersionMask);
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            abort();
    }
    return fileName;
}

const VModemCommands::Command Commands[] = {
    VModemCommands::Command::Reset,   VModemCommands::Command::FactoryDefaults, VModemCommands::Command::Info,
    VModemCommands::Command::Version, VModemCommands::Command::EraseSettings,   VModemCommands::Command::GetSettings,
};

std::unique_ptr<VProtocol> makeOperation(quint8 selector, VChannel *channel)
{
    const quint8 variant = selector >> 3;
    switch (selector % 6) {
    case 0:
        return std::make_unique<VReadSettings>(channel, nullptr);
    case 1: {
        auto write = std::make_unique<VWriteSettings>(channel, nullptr);
        VSettings settings;
        settings.assign(*VSettings::defaults());
        if (variant & 1)
            settings.setValue(QStringLiteral("APN1"), QStringLiteral("internet.example"));
        write->setSettings(settings);
        return write;
    }
    case 2: {
        const auto command = Commands[variant % (sizeof Commands / sizeof Commands[0])];
        auto operation = std::make_unique<VCommand>(command, QStringLiteral("fuzz"), channel, nullptr);
        operation->multiLine = (variant & 0x10) != 0;
        return operation;
    }
    case 3: {
        auto change = std::make_unique<VPasswordChange>(channel, nullptr);
        change->setNewPassword(QStringLiteral("5678"));
        return change;
    }
    case 4: {
        auto upgrade = std::make_unique<VFirmwareUpgrade>(channel, nullptr);
        upgrade->setFileName(firmwareFile());
        upgrade->setResetSettings(variant & 1);
        return upgrade;
    }
    default: {
        auto info = std::make_unique<VCommand>(VModemCommands::Command::Info, QStringLiteral("fuzz"), channel, nullptr);
        info->multiLine = true;
        return info;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::ensureApplication();
    const quint8 selector = data[0];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), static_cast<int>(size - 1));

    ScriptedChannel channel(FuzzSupport::splitAnswers(rest));
    std::unique_ptr<VProtocol> operation = makeOperation(selector, &channel);
    const bool ok = operation->run();
    if (!ok && operation->errorText().isEmpty())
        abort();
    if (selector % 6 == 5) {
        // The parse also on the raw lines, whatever the operation made of them.
        const QStringList rawLines = QString::fromLatin1(rest).split(QStringLiteral("\r\n"));
        (void)VSignalReading::fromInfoLines(rawLines, QDateTime::currentDateTimeUtc()).hasDbm();
    }
    if (ok && selector % 6 == 5) {
        const auto *info = static_cast<VCommand *>(operation.get());
        const VSignalReading reading = VSignalReading::fromInfoLines(info->lines, QDateTime::currentDateTimeUtc());
        (void)reading.hasDbm();
    }
    // Nothing may be left for later: the next operation starts clean.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}
