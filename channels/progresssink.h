#pragma once

#include <QString>

// Where channels and operations report what they are doing and learn that
// the user wants them to stop. The window's progress dialog is one sink; the
// command line's progress line is another.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;

    virtual void start() = 0;
    // fraction in [0, 1], or negative for "busy, no figure"; an empty text
    // keeps the one shown.
    virtual void report(double fraction, const QString &text) = 0;
    virtual void stop() = 0;
    virtual bool isCancelled() const = 0;
    // Whether the closing steps that leave a modem in service (START after
    // STOP on a cable) are to be given up too. A Cancel alone never does:
    // only an explicit second request (a second Ctrl+C, a second batch
    // cancel) may leave a modem stopped.
    virtual bool isClosingCancelled() const { return false; }
};
