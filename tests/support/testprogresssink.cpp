/*
 * Keeps what the engine reports so a test can read it afterwards, and lets a one-shot timer press
 * Cancel while the work under test runs the event loop.
 */
#include "support/testprogresssink.h"

TestProgressSink::TestProgressSink()
{
    m_cancelTimer.setSingleShot(true);
    m_cancelTimer.callOnTimeout([this] { m_cancelled = true; });
}

void TestProgressSink::start()
{
    m_cancelled = false;
    m_running = true;
    ++m_starts;
}

void TestProgressSink::report(double fraction, const QString &text)
{
    if (fraction >= 0) {
        // Truncated, not rounded: 0.999 is kept as 99, so 100 needs a fraction of 1.
        const int percent = static_cast<int>(100 * fraction);
        if (m_percents.isEmpty() || m_percents.last() != percent)
            m_percents << percent;
    }
    if (!text.isEmpty())
        m_lastText = text;
}

void TestProgressSink::stop()
{
    m_cancelled = false;
    m_running = false;
}

void TestProgressSink::cancelAfter(int ms)
{
    m_cancelTimer.start(ms);
}
