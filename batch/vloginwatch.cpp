#include "batch/vloginwatch.h"

#include "channels/vchannel.h"

#include <QIODevice>

VLoginWatch::VLoginWatch(VChannel *channel, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
{
    // Connected after the channel's own handler, which only ends its wait:
    // the bytes are still unread when this looks at them.
    connect(channel->device(), &QIODevice::readyRead, this, &VLoginWatch::look);
}

void VLoginWatch::arm()
{
    m_refusal.clear();
    m_armed = true;
}

void VLoginWatch::look()
{
    if (!m_armed)
        return;
    const QByteArray pending = m_channel->device()->peek(64);
    if (pending.startsWith("ERROR:")) {
        const int end = pending.indexOf('\r');
        m_refusal = end < 0 ? pending : pending.left(end);
    }
}
