#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM, SIGHUP (a closed terminal, a session logout) and
// SIGQUIT into a Qt signal: each cancels the work as Ctrl+C does, so the
// link is closed properly (START on a cable) before the program ends. A
// signal handler may do almost nothing, so it only writes a byte into a
// pipe; the pipe's notifier fires inside the next event loop, which every
// wait of a channel runs.
class CliInterrupt : public QObject
{
    Q_OBJECT

public:
    explicit CliInterrupt(QObject *parent = nullptr);
    ~CliInterrupt() override;

    int count() const { return m_count; }
    // A write to a closed pipe or socket fails with EPIPE instead of
    // killing the process: a closed stdout is then an error of its own
    // (CliOutput), and the links still close properly.
    static void ignoreBrokenPipe();
    // Takes interrupts still waiting in the pipe, for a check made outside
    // an event loop.
    void poll() { takeSignals(); }

signals:
    // count: how many interrupts have come so far, this one included.
    void interrupted(int count);

private:
    void takeSignals();

    QSocketNotifier *m_notifier = nullptr;
    int m_count = 0;
};
