#include "protocol/vwritesettings.h"

namespace {

// A PUT packet has no escaping: ";" ends an item, and CR or LF would end the
// modem's line. Commands go out as Latin-1, where anything else becomes "?".
bool fitsInPacket(const QString &value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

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
    // The modem takes every packet it acknowledges, so a value it cannot be
    // given must stop the whole write before the first packet: a half
    // written configuration is worse than none.
    const QMap<QString, QVariant> &map = m_settings.map();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!fitsInPacket(it.value().toString())) {
            setErrorText(tr("The value of %1 cannot be sent to the modem: "
                            "it contains \";\", a line break or a character outside Latin-1")
                             .arg(it.key()));
            return false;
        }
    }
    return true;
}

bool VWriteSettings::execute()
{
    reportProgress(0, tr("Writing settings to modem..."));
    const QMap<QString, QVariant> &map = m_settings.map();
    const int total = map.size();
    int count = 0;
    QString packet;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString item = QStringLiteral("%1=%2;").arg(it.key(), it.value().toString());
        // An item too long for any packet goes alone in its own; there is
        // nothing before it to send first.
        if (!packet.isEmpty() && packet.size() + item.size() >= PacketLimit) {
            packet += QLatin1Char('*');
            if (!sendCommand(packet, 500))
                return false;
            packet.clear();
            reportProgress(double(count) / total, QString());
        }
        if (packet.isEmpty())
            packet = QStringLiteral("PUT=%1;").arg(password());
        packet += item;
        ++count;
    }
    if (packet.isEmpty())
        return true;
    packet += QLatin1Char('#');
    return sendCommand(packet, 500);
}
