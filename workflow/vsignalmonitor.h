#pragma once

#include "channels/vchannel.h"
#include "protocol/vsignalreading.h"
#include "workflow/vmodemsession.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class ProgressSink;

// Asks the modem for its radio status every interval while running, through
// the session's signal reading step (INFO, as the information dialog asks
// it), and reports each answer as a reading. The first poll follows start()
// at once. Given a channel, the monitor polls through a session of its own
// around it; given the caller's session (the window's), through that one,
// so that the readings reach the session's records.
//
// A tick that finds the channel busy (another operation, or the previous
// poll still running) is skipped. Monitoring stops at the first failed poll
// (the operation's error text is the reason), when a link that stays up
// between operations (TCP, dial-up) goes down between polls, and on stop().
//
// On a channel that closes after every operation (a cable: STOP before,
// START after), the link stays up from the first poll until monitoring
// stops, so that the modem is taken out of its work once, not at every
// reading.
//
// A poll runs without the channel's progress dialog: the monitor hands the
// channel its own progress sink for the poll, which forwards to the sink
// given with setProgress() (none by default) and turns stop() into a cancel
// of the exchange in flight.
class VSignalMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultIntervalMs = 5000;
    static constexpr int MinimumIntervalMs = 2000;

    explicit VSignalMonitor(VChannel *channel, QObject *parent = nullptr);
    ~VSignalMonitor() override;

    // Polls through a session of its own around channel.
    void setChannel(VChannel *channel);
    // Polls through the caller's session, which outlives the monitor or
    // is set anew before it goes.
    void setSession(VModemSession *session);
    VChannel *channel() const { return m_channel; }
    // Below the minimum interval the minimum is taken. Takes effect at once
    // while running.
    void setInterval(int ms);
    int interval() const { return m_intervalMs; }
    void setProgress(ProgressSink *progress);

    bool isRunning() const { return m_running; }
    // How monitoring ended: the failed poll's outcome, a lost link's, or
    // done after stop() (and before the first end).
    VOutcome ending() const { return m_ending; }
    bool isPolling() const { return m_polling; }

    // Lowers the minimum interval so that a test can poll quickly; 0 puts
    // the normal minimum back.
    static void setMinimumIntervalForTesting(int ms);
    static int minimumInterval();

public slots:
    void start();
    // Ends monitoring (cancelling a poll in flight); stopped() follows with
    // an empty reason. Nothing when not running.
    void stop();

signals:
    void started();
    void reading(const VSignalReading &reading);
    // Monitoring ended: reason is why (a failed poll's error text, the lost
    // link), empty after stop().
    void stopped(const QString &reason);

private:
    class PollProgress;

    void poll();
    void finish(const VOutcome &ending);
    // Ends the link the polls kept up (START on a cable), unless another
    // operation holds the channel: that one closes it when it ends.
    void releaseLink();
    void on_channelConnected(bool connected);
    void watchChannel(VChannel *channel);

    QPointer<VChannel> m_channel;
    // The session polled through: the caller's, or one of the monitor's
    // own, shared with a poll in flight so that a monitor deleted during
    // the poll leaves it a live session.
    QPointer<VModemSession> m_session;
    std::shared_ptr<VModemSession> m_ownSession;
    QMetaObject::Connection m_channelConnection;
    std::shared_ptr<PollProgress> m_pollProgress;
    QTimer m_timer;
    int m_intervalMs = DefaultIntervalMs;
    bool m_running = false;
    bool m_polling = false;
    VOutcome m_ending;
};
