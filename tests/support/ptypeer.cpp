/*
 * Opens a pseudo-terminal and plays the device at its master end from a queue of triggers and
 * replies. A notifier calls readMaster() from the event loop, so replies go out only while that
 * loop runs. m_scanFrom marks the end of the last trigger, so that no byte serves two rules.
 */
#include "support/ptypeer.h"

#include "channels/vclock.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        return;
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(ptsname(m_master));
    m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    // Raw from the start: no echo, no line editing, no CR/LF mapping.
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPeer::readMaster);
}

PtyPeer::~PtyPeer()
{
    // The notifier must go before the descriptor it watches is closed.
    delete m_notifier;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void PtyPeer::answer(const QByteArray &trigger, const QByteArray &reply)
{
    m_rules.append({trigger, reply});
}

void PtyPeer::restart()
{
    tcflush(m_master, TCIOFLUSH);
    tcflush(m_slave, TCIOFLUSH);
    m_received.clear();
    m_scanFrom = 0;
    m_rules.clear();
    m_ratesAtRules.clear();
    m_timesAtRules.clear();
    m_clock.restart();
}

void PtyPeer::send(const QByteArray &bytes)
{
    if (!bytes.isEmpty())
        (void)::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size()));
}

int PtyPeer::baudRate() const
{
    termios tio{};
    // On Linux the master reports the settings made on the slave side, so this sees the speed the
    // channel chose.
    tcgetattr(m_master, &tio);
    switch (cfgetospeed(&tio)) {
    case B300:
        return 300;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return -1;
    }
}

void PtyPeer::readMaster()
{
    char buffer[512];
    for (;;) {
        // The master is non-blocking, so read() fails once it is drained instead of hanging.
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_received.append(buffer, static_cast<int>(n));
    }
    while (!m_rules.isEmpty()) {
        // With the rules "AB" and "B", receiving "ABB" fires both in one call: the first matches
        // at 0 and moves m_scanFrom to 2, where the second matches.
        const int at = m_received.indexOf(m_rules.first().trigger, m_scanFrom);
        if (at < 0)
            break;
        const Rule rule = m_rules.takeFirst();
        m_scanFrom = at + rule.trigger.size();
        m_ratesAtRules.append(baudRate());
        m_timesAtRules.append(m_steppedClock ? m_steppedClock->nowMs() : m_clock.elapsed());
        send(rule.reply);
    }
}
