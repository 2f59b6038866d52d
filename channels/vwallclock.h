#pragma once

#include "channels/vclock.h"

// Real time: the monotonic clock, and waits that run a local event loop
// until a device signal quits it or a precise timer ends the step. It holds
// nothing that changes, so one instance serves every channel in every
// thread.
class VWallClock : public VClock
{
public:
    static VWallClock *instance();

    qint64 nowMs() const override;
    void runEvents(QEventLoop &loop, int ms, const std::function<bool()> &woken) override;
    // Cancel is looked at this often while a wait runs.
    int lookIntervalMs() const override { return 20; }
};
