#pragma once

#include <QObject>
#include <QThread>

#include <functional>

// Runs the inventory window's database calls in a thread of their own, so
// that the GUI thread never waits on the database: while a call runs, the
// caller's event loop goes on (the windows are drawn, timers fire), with
// the user's input held back until the answer is there. The database's
// own time-outs bound each call. One call at a time; all of them in the
// one thread, which keeps the inventory's connection.
class InventoryWorker : public QObject
{
    Q_OBJECT

public:
    explicit InventoryWorker(QObject *parent = nullptr);
    // Waits for the call in progress, then ends the thread.
    ~InventoryWorker() override;

    // The call's result; false at once while another call runs.
    bool run(const std::function<bool()> &call);
    // Runs the call in the thread and waits for it without an event loop
    // (for a window's end: closing the inventory's connections where they
    // were made).
    void runBlocking(const std::function<void()> &call);
    bool isBusy() const { return m_busy; }

signals:
    void finished();

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    bool m_busy = false;
};
