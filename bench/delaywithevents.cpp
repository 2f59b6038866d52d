/*
 * Waits by counting fixed sleeps, without reading a clock.
 */
#include "bench/delaywithevents.h"

#include <QCoreApplication>
#include <QThread>

void delayWithEvents(int ms)
{
    constexpr int SliceMs = 20;
    // Rounds up: 50 sleeps three slices, 60 ms.
    for (int waited = 0; waited < ms; waited += SliceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(SliceMs);
    }
}
