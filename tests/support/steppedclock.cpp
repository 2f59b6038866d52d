#include "support/steppedclock.h"

#include <QEventLoop>

namespace {
// A loop that always has an event ready (a peer that never stops sending)
// still lets the clock move on after this many passes.
constexpr int MaxPasses = 10000;
} // namespace

void SteppedClock::runEvents(QEventLoop &loop, int ms, const std::function<bool()> &woken)
{
    if (ms <= 0)
        return;
    // A pass reports whether it handled anything; a pseudo-terminal's poll
    // hands over bytes the other end has written, so when a pass handles
    // nothing no byte is on its way.
    for (int pass = 0; pass < MaxPasses && !woken(); ++pass) {
        if (!loop.processEvents(QEventLoop::AllEvents))
            break;
    }
    if (!woken())
        advance(ms);
}

void SteppedClock::advance(qint64 ms)
{
    const qint64 from = m_nowMs;
    m_nowMs += ms;
    if (m_onAdvance)
        m_onAdvance(from, m_nowMs);
}
