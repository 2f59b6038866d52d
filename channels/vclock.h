#pragma once

#include <QtGlobal>

#include <functional>

class QEventLoop;

// The time a channel's waits and pauses run on. Every program runs its
// channels on the wall clock (VWallClock); a test or a fuzz target gives a
// channel a clock of its own (VChannel::setClock) that moves on only when a
// wait would otherwise sleep, so that silences and fixed pauses cost no
// real time. A clock is given to one channel, or to channels of one thread:
// the wall clock alone holds nothing that changes and serves every thread.
class VClock
{
public:
    virtual ~VClock() = default;

    // Milliseconds since a fixed point of this clock; never goes back.
    virtual qint64 nowMs() const = 0;
    // Runs events until woken() holds or ms milliseconds have passed on
    // this clock. Whatever makes woken() hold (a device signal, through
    // VChannel::wakeUp) also quits loop.
    virtual void runEvents(QEventLoop &loop, int ms, const std::function<bool()> &woken) = 0;
    // The longest step a wait takes before it looks again at Cancel and at
    // the link, neither of which signals.
    virtual int lookIntervalMs() const = 0;
};
