#pragma once

#include "channels/progresssink.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>

// The progress sink of one batch worker. Cancel comes from the main thread
// through an atomic level: at 1 it counts only inside a piece of work
// (between start and stop), as the progress dialog's Cancel does, so the
// closing that an operation runs after its work (START on a cable, the TCP
// goodbye) still goes out and the modem is left as the window would leave
// it; at 2 the closing is cancelled too.
class VBatchProgressSink : public ProgressSink
{
public:
    using Reporter = std::function<void(double fraction)>;

    VBatchProgressSink(std::shared_ptr<const std::atomic_int> cancelFlag, Reporter reporter);

    void start() override;
    void report(double fraction, const QString &text) override;
    void stop() override;
    bool isCancelled() const override;
    bool isClosingCancelled() const override;

    // Whether the run is being stopped, for the worker's own checks
    // between steps.
    bool cancelRequested() const { return m_cancelFlag && m_cancelFlag->load() > 0; }

private:
    std::shared_ptr<const std::atomic_int> m_cancelFlag;
    Reporter m_reporter;
    int m_depth = 0;
    QElapsedTimer m_lastReport;
    double m_lastFraction = -2;
};
