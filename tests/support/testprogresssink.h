#pragma once

#include "channels/progresssink.h"

#include <QList>
#include <QString>
#include <QTimer>

// The engine's progress sink as the tests of channels and operations use
// it, in place of the window's dialog: it keeps what it was told, and its
// Cancel is pressed by the test (at once, or some milliseconds from now,
// as a user would while the work runs). Like the dialog, start() and
// stop() clear a Cancel.
class TestProgressSink : public ProgressSink
{
public:
    TestProgressSink();

    void start() override;
    void report(double fraction, const QString &text) override;
    void stop() override;
    bool isCancelled() const override { return m_cancelled; }

    void cancel() { m_cancelled = true; }
    void cancelAfter(int ms);

    bool isRunning() const { return m_running; }
    int starts() const { return m_starts; }
    // The percentages a progress bar would have shown, each change once
    // (a busy report shows none).
    QList<int> percents() const { return m_percents; }
    // The last of them, -1 before the first.
    int lastPercent() const { return m_percents.isEmpty() ? -1 : m_percents.last(); }
    QString lastText() const { return m_lastText; }

private:
    bool m_cancelled = false;
    QTimer m_cancelTimer; // stops with the sink
    bool m_running = false;
    int m_starts = 0;
    QList<int> m_percents;
    QString m_lastText;
};
