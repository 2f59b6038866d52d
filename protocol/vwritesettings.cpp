#include "protocol/vwritesettings.h"

#include "settings/vsettingssendcheck.h"
#include "vocabulary/vmodemcommands.h"

VWriteSettings::VWriteSettings(VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
{
}

void VWriteSettings::setSettings(const VSettings &settings)
{
    m_settings.assign(settings);
}

bool VWriteSettings::checkBeforeOpen()
{
    m_keysAccepted = 0;
    // The modem takes every packet it acknowledges, so a key or a value it
    // cannot be given must stop the whole write before the first packet: a
    // half written configuration is worse than none. A bad key is worse
    // still: "*" ends the packet, "=" makes another key, CR another command.
    const QString problem = VSettingsSendCheck::firstProblem(m_settings.map(), password());
    if (!problem.isEmpty()) {
        setErrorText(problem);
        return false;
    }
    return true;
}

QString VWriteSettings::mixedWarning()
{
    return tr("The modem may now hold a mix of old and new settings.");
}

bool VWriteSettings::execute()
{
    m_mayHoldMix = false;
    reportProgress(0, tr("Writing settings to modem..."));
    const QMap<QString, QVariant> &map = m_settings.map();
    const int total = map.size();
    int count = 0;
    int packetsAccepted = 0;
    m_keysAccepted = 0;
    QString packet;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString item = VModemCommands::putItem(it.key(), it.value().toString());
        // An item too long for any packet goes alone in its own; there is
        // nothing before it to send first.
        if (!packet.isEmpty() && packet.size() + item.size() >= PacketLimit) {
            packet += QLatin1Char(VModemCommands::PutMoreFollows);
            if (!sendPacket(packet, packetsAccepted))
                return false;
            ++packetsAccepted;
            m_keysAccepted = count;
            packet.clear();
            reportProgress(double(count) / total, QString());
        }
        if (packet.isEmpty())
            packet = VModemCommands::putStart(password());
        packet += item;
        ++count;
    }
    if (packet.isEmpty())
        return true;
    packet += QLatin1Char(VModemCommands::PutLast);
    if (!sendPacket(packet, packetsAccepted))
        return false;
    m_keysAccepted = count;
    return true;
}

bool VWriteSettings::sendPacket(const QString &packet, int packetsAccepted)
{
    if (sendCommand(packet, 500))
        return true;
    // A time-out, Cancel or a dropped link in the channel's words, like
    // every other operation; a refusal in the modem's.
    takeChannelError();
    // The modem keeps each packet it takes, and nothing takes them back.
    // A packet it did not refuse may have been stored without its "OK"
    // reaching us; then the settings are mixed if more were to follow.
    const bool moreWereToFollow = packet.endsWith(QLatin1Char(VModemCommands::PutMoreFollows));
    if (packetsAccepted > 0 || (moreWereToFollow && !modemRefused())) {
        m_mayHoldMix = true;
        rewordFailure(errorText() + QLatin1Char(' ') + mixedWarning());
    }
    return false;
}
