/*
 * Answers a batch worker's cancel queries from a shared atomic level and its own start/stop depth,
 * and thins progress reports before they reach the callback.
 */
#include "batch/vbatchprogresssink.h"

namespace {
// A thousand rows in a table need no more than a few updates a second each.
constexpr int ReportIntervalMs = 200;
} // namespace

VBatchProgressSink::VBatchProgressSink(std::shared_ptr<const std::atomic_int> cancelFlag, Reporter reporter)
    : m_cancelFlag(std::move(cancelFlag))
    , m_reporter(std::move(reporter))
{
}

void VBatchProgressSink::start()
{
    ++m_depth;
}

void VBatchProgressSink::stop()
{
    // An unmatched stop() leaves the depth at 0, so the next start() still counts as work.
    if (m_depth > 0)
        --m_depth;
}

bool VBatchProgressSink::isCancelled() const
{
    const int level = m_cancelFlag ? m_cancelFlag->load() : 0;
    return level >= 2 || (level >= 1 && m_depth > 0);
}

bool VBatchProgressSink::isClosingCancelled() const
{
    return m_cancelFlag && m_cancelFlag->load() >= 2;
}

void VBatchProgressSink::report(double fraction, const QString &)
{
    if (!m_reporter || fraction == m_lastFraction)
        return;
    const bool end = fraction >= 1.0 || fraction <= 0.0;
    // Both ends skip the interval: 1.0 arriving 50 ms after 0.98 is still passed on.
    if (!end && m_lastReport.isValid() && m_lastReport.elapsed() < ReportIntervalMs)
        return;
    m_lastReport.start();
    m_lastFraction = fraction;
    m_reporter(fraction);
}
