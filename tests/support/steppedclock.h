#pragma once

#include "channels/vclock.h"

#include <functional>

// A clock for one channel of a test or a fuzz target (VChannel::setClock):
// a wait first runs every event that is ready (the bytes of a peer in this
// thread, a pseudo-terminal's or a fake device's, arrive within them) and,
// when none of them woke it, the clock jumps forward by the whole step
// instead of sleeping. Silences and fixed pauses then cost no real time and
// happen in the same order on every run. A peer in another process (the
// simulator) answers in real time, which this clock does not wait for; Qt's
// timers keep running on real time too.
class SteppedClock : public VClock
{
public:
    qint64 nowMs() const override { return m_nowMs; }
    void runEvents(QEventLoop &loop, int ms, const std::function<bool()> &woken) override;
    int lookIntervalMs() const override { return m_lookIntervalMs; }

    // How far one step of a wait may jump before the wait looks at Cancel
    // again (20 ms, as the wall clock's; a fuzz target that never cancels
    // may let a wait jump to its end at once).
    void setLookIntervalMs(int ms) { m_lookIntervalMs = ms; }
    // Moves the clock on, then tells onAdvance.
    void advance(qint64 ms);
    // Called after every jump with the time before and after it: a test may
    // press Cancel there, at a moment it chose on this clock.
    void setOnAdvance(std::function<void(qint64 fromMs, qint64 toMs)> onAdvance) { m_onAdvance = std::move(onAdvance); }

private:
    qint64 m_nowMs = 0;
    int m_lookIntervalMs = 20;
    std::function<void(qint64, qint64)> m_onAdvance;
};
