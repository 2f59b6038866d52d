#include "workflow/vsignalmonitor.h"

#include "channels/progresssink.h"
#include "channels/vchannel.h"
#include "workflow/voutcome.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignalMonitor, "brenox.signalmonitor", QtWarningMsg)

namespace {
int testMinimumIntervalMs = 0;
} // namespace

// The channel's progress sink while a poll runs. Shared with the poll in
// flight, so that a monitor deleted during a poll leaves it a live sink.
class VSignalMonitor::PollProgress : public ProgressSink
{
public:
    void start() override
    {
        if (outer)
            outer->start();
    }
    void report(double fraction, const QString &text) override
    {
        if (outer)
            outer->report(fraction, text);
    }
    void stop() override
    {
        if (outer)
            outer->stop();
    }
    bool isCancelled() const override { return cancelled || (outer && outer->isCancelled()); }

    ProgressSink *outer = nullptr;
    bool cancelled = false;
};

VSignalMonitor::VSignalMonitor(VChannel *channel, QObject *parent)
    : QObject(parent)
    , m_pollProgress(std::make_shared<PollProgress>())
{
    qRegisterMetaType<VSignalReading>();
    m_timer.setInterval(m_intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VSignalMonitor::poll);
    setChannel(channel);
}

VSignalMonitor::~VSignalMonitor()
{
    // A poll still in flight gives up at its next wait and finds this
    // monitor gone.
    m_pollProgress->cancelled = true;
    m_pollProgress->outer = nullptr;
    if (m_running && !m_polling)
        releaseLink();
}

void VSignalMonitor::setChannel(VChannel *channel)
{
    if (channel == m_channel && (m_ownSession || !channel))
        return;
    if (m_running)
        stop();
    m_ownSession.reset();
    m_session = nullptr;
    if (channel) {
        m_ownSession = std::make_shared<VModemSession>(channel);
        m_session = m_ownSession.get();
    }
    watchChannel(channel);
}

void VSignalMonitor::setSession(VModemSession *session)
{
    if (session == m_session && !m_ownSession)
        return;
    if (m_running)
        stop();
    m_ownSession.reset();
    m_session = session;
    watchChannel(session ? session->channel() : nullptr);
}

void VSignalMonitor::watchChannel(VChannel *channel)
{
    disconnect(m_channelConnection);
    m_channel = channel;
    if (m_channel)
        m_channelConnection = connect(m_channel, &VChannel::connected, this, &VSignalMonitor::on_channelConnected);
}

void VSignalMonitor::setInterval(int ms)
{
    m_intervalMs = qMax(ms, minimumInterval());
    m_timer.setInterval(m_intervalMs);
}

void VSignalMonitor::setProgress(ProgressSink *progress)
{
    m_pollProgress->outer = progress;
}

void VSignalMonitor::setMinimumIntervalForTesting(int ms)
{
    testMinimumIntervalMs = qMax(ms, 0);
}

int VSignalMonitor::minimumInterval()
{
    return testMinimumIntervalMs > 0 ? testMinimumIntervalMs : MinimumIntervalMs;
}

void VSignalMonitor::start()
{
    if (m_running)
        return;
    m_running = true;
    m_ending = VOutcome::done();
    m_pollProgress->cancelled = false;
    m_timer.start(m_intervalMs);
    emit started();
    // Queued, so that start() returns before the first exchange begins.
    QMetaObject::invokeMethod(this, &VSignalMonitor::poll, Qt::QueuedConnection);
}

void VSignalMonitor::stop()
{
    if (!m_running)
        return;
    m_pollProgress->cancelled = m_polling;
    finish(VOutcome::done());
}

void VSignalMonitor::finish(const VOutcome &ending)
{
    m_ending = ending;
    const QString reason = ending.text();
    m_running = false;
    m_timer.stop();
    // A poll in flight ends its own link (it fails on the cancel).
    if (!m_polling)
        releaseLink();
    qCDebug(lcSignalMonitor) << "stopped:" << reason;
    emit stopped(reason);
}

void VSignalMonitor::releaseLink()
{
    if (!m_channel || m_channel->keepsConnection() || !m_channel->isConnected() || m_channel->isBusy())
        return;
    if (m_session)
        m_session->closeLink();
    else
        m_channel->close();
}

void VSignalMonitor::on_channelConnected(bool connected)
{
    // Channels that close after every operation report false after each
    // poll; only a link meant to stay up is lost this way. During a poll
    // the poll's own failure tells more.
    if (connected || !m_running || m_polling || !m_channel || !m_channel->keepsConnection())
        return;
    finish(VOutcome::classify(VFailure(VFailure::Kind::Closed, tr("The connection to the modem was closed"))));
}

void VSignalMonitor::poll()
{
    if (!m_running || m_polling)
        return;
    if (!m_channel) {
        finish(VOutcome::classify(VFailure(VFailure::Kind::NoConnection, tr("Communication Channel is not provided"))));
        return;
    }
    if (m_channel->isBusy()) {
        qCDebug(lcSignalMonitor) << "channel busy, tick skipped";
        return;
    }

    // Everything the rest of the poll needs is held locally: the monitor
    // may be deleted while the exchange processes events.
    const QPointer<VSignalMonitor> self(this);
    const std::shared_ptr<PollProgress> pollProgress = m_pollProgress;
    const std::shared_ptr<VModemSession> ownSession = m_ownSession;
    const QPointer<VModemSession> session = m_session;
    if (!session) {
        finish(VOutcome::classify(VFailure(VFailure::Kind::NoConnection, tr("Communication Channel is not provided"))));
        return;
    }
    ProgressSink *const sessionProgress = session->progress();

    m_polling = true;
    session->setProgress(pollProgress.get());
    VSignalReading polled;
    // A cable's link stays up between the polls (released in finish()).
    const bool holdLink = !m_channel->keepsConnection();
    const QPointer<VChannel> channel = m_channel;
    const VOutcome outcome = session->signalReading(&polled, holdLink);
    if (session)
        session->setProgress(sessionProgress);
    if (!self) {
        // Deleted during the poll: the link it kept up goes with it.
        if (holdLink && channel && channel->isConnected() && !channel->isBusy())
            channel->close();
        return;
    }
    m_polling = false;

    if (!m_running) {
        // Stopped while the exchange ran, and the exchange went through.
        releaseLink();
        return;
    }
    if (!outcome.isDone()) {
        finish(outcome);
        return;
    }
    emit reading(polled);
}
