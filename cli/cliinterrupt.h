#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a Qt signal. A signal handler may do almost
// nothing, so it only writes a byte into a pipe; the pipe's notifier fires
// inside the next event loop, which every wait of a channel runs.
class CliInterrupt : public QObject
{
    Q_OBJECT

public:
    explicit CliInterrupt(QObject *parent = nullptr);
    ~CliInterrupt() override;

    int count() const { return m_count; }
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
