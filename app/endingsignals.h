#pragma once

#include <QObject>

class QSocketNotifier;

// The signals that end the window from outside: SIGTERM, SIGHUP (a session
// logout, the terminal it was started from closed), SIGQUIT and SIGINT. The
// handler only writes a byte into a pipe; the pipe's notifier then fires in
// the next event loop (the waits of a running operation run one), so the
// window can cancel its work and close its link properly (START on a
// cable) before it ends. SIGPIPE is ignored: a closed socket or pipe is an
// error of the operation, not the end of the program.
class EndingSignals : public QObject
{
    Q_OBJECT

public:
    explicit EndingSignals(QObject *parent = nullptr);
    ~EndingSignals() override;

signals:
    // signalNumber: which signal came.
    void received(int signalNumber);

private:
    void takeSignals();

    QSocketNotifier *m_notifier = nullptr;
};
