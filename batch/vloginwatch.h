#pragma once

#include <QByteArray>
#include <QObject>

class VChannel;

// Tells a login the modem refused from a modem that did not answer. A
// channel's opening fails the same way for both, but only a link failure is
// worth another attempt: a wrong password stays wrong, and repeating it may
// lock the modem. The watch looks at the first answer line that arrives
// while it is armed, before the channel reads it.
class VLoginWatch : public QObject
{
    Q_OBJECT

public:
    explicit VLoginWatch(VChannel *channel, QObject *parent = nullptr);

    void arm();
    void disarm() { m_armed = false; }
    // The modem's error line ("ERROR: 0") when it answered the login with
    // one; empty otherwise.
    QByteArray refusal() const { return m_refusal; }

private:
    void look();

    VChannel *m_channel = nullptr;
    bool m_armed = false;
    QByteArray m_refusal;
};
