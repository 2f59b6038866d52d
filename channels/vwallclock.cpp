/*
 * Reads Qt's monotonic clock and waits by running the caller's event loop.
 */
#include "channels/vwallclock.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

VWallClock *VWallClock::instance()
{
    static VWallClock clock;
    return &clock;
}

qint64 VWallClock::nowMs() const
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

void VWallClock::runEvents(QEventLoop &loop, int ms, const std::function<bool()> &woken)
{
    // A wake-up that came before exec() would be missed, as quit() does nothing to an idle loop.
    if (ms <= 0 || woken())
        return;
    QTimer slice;
    slice.setSingleShot(true);
    slice.setTimerType(Qt::PreciseTimer);
    QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
    slice.start(ms);
    loop.exec();
}
