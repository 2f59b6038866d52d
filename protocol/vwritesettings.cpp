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
    const QString problem = VSettingsSendCheck::firstProblem(m_settings.map());
    if (!problem.isEmpty()) {
        setErrorText(problem);
        return false;
    }
    const QMap<QString, QVariant> &map = m_settings.map();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Every packet carries the password; an item that cannot fit a
        // packet beside it would be sent alone and refused, after the
        // packets before it were stored.
        const int room = PacketLimit - 1 - VModemCommands::putStart(password()).size()
            - VModemCommands::putItem(it.key(), QString()).size();
        const int length = it.value().toString().size();
        if (length > room) {
            setErrorText(tr("The value of %1 is too long for the modem: %2 characters, at most %3 fit in a PUT packet")
                             .arg(it.key())
                             .arg(length)
                             .arg(qMax(0, room)));
            return false;
        }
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
        setErrorText(errorText() + QLatin1Char(' ') + mixedWarning());
    }
    return false;
}
