#pragma once

#include "channels/progresssink.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>

// The progress sink of one batch worker. Cancel comes from the main thread
// through an atomic flag, and counts only inside a piece of work (between
// start and stop), as the progress dialog's Cancel does: the closing that
// an operation runs after its work (START on a cable, the TCP goodbye) then
// still goes out, and the modem is left as the window would leave it.
class VBatchProgressSink : public ProgressSink
{
public:
    using Reporter = std::function<void(double fraction)>;

    VBatchProgressSink(std::shared_ptr<const std::atomic_bool> cancelFlag, Reporter reporter);

    void start() override;
    void report(double fraction, const QString &text) override;
    void stop() override;
    bool isCancelled() const override;

    // The flag itself, for the worker's own checks between steps.
    bool cancelRequested() const { return m_cancelFlag && m_cancelFlag->load(); }

private:
    std::shared_ptr<const std::atomic_bool> m_cancelFlag;
    Reporter m_reporter;
    int m_depth = 0;
    QElapsedTimer m_lastReport;
    double m_lastFraction = -2;
};
