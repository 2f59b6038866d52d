#include "channels/vchannel.h"

#include "channels/progresssink.h"
#include "channels/vcommlog.h"
#include "channels/vwallclock.h"
#include "vocabulary/vmodemerror.h"
#include "vocabulary/vmodemcommands.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIODevice>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChannel, "brenox.channel", QtWarningMsg)

namespace {
// Event passes that let a device report a link closed between operations.
constexpr int LinkCheckPasses = 3;
// The longest answer line of the modem, CR LF included, and its zero.
constexpr int LoginAnswerSize = 1024;
const QByteArray NoCarrier = QByteArrayLiteral("NO CARRIER");
const QString SecretMask = QStringLiteral("********");
// A modem answer line is at most this long; longer reads are cut there.
constexpr qint64 LongestAnswer = 1024;
const QByteArray LoginOk = QByteArrayLiteral("OK\r\n");
} // namespace

struct VChannel::WaitStep
{
    QEventLoop loop;
    bool woken = false;
};

VChannel::VChannel(QObject *parent)
    : QObject(parent)
    , m_clock(VWallClock::instance())
{
}

VChannel::~VChannel() = default;

bool VChannel::open()
{
    m_closingProblem.clear();
    m_connectTime = QTime::currentTime();
    m_connectClock.start();
    m_connected = true;
    emit connected(true);
    return true;
}

void VChannel::close()
{
    m_connected = false;
    emit connected(false);
}

bool VChannel::isOpen() const
{
    QIODevice *dev = device();
    return dev && dev->isOpen();
}

int VChannel::connectionTime() const
{
    // A monotonic clock: a connection held over midnight keeps counting up.
    if (!m_connected || !m_connectClock.isValid())
        return 0;
    return static_cast<int>(m_connectClock.elapsed() / 1000);
}

void VChannel::attachDevice(QIODevice *device)
{
    connect(device, &QIODevice::bytesWritten, this, &VChannel::on_bytesWritten);
    connect(device, &QIODevice::readyRead, this, &VChannel::on_readyRead);
}

void VChannel::on_readyRead()
{
    handleReadyRead();
    wakeUp();
}

void VChannel::on_bytesWritten(qint64 bytes)
{
    // Added up, not replaced: a device may confirm in several signals
    // before the write loop looks again, and none of them may get lost.
    m_bytesWritten += bytes;
    handleBytesWritten(bytes);
    wakeUp();
}

void VChannel::setFailure(VFailure::Kind kind, const QString &text)
{
    m_failure = VFailure(kind, text);
    ++m_failureCount;
}

void VChannel::setFailure(const VFailure &failure)
{
    m_failure = failure;
    ++m_failureCount;
}

VFailure::Kind VChannel::kindSince(quint64 failuresBefore, VFailure::Kind otherwise) const
{
    return m_failureCount != failuresBefore ? m_failure.kind : otherwise;
}

void VChannel::failOpening(const QString &what)
{
    const QString text = loginFailureText(what);
    if (!m_loginRefusal.isEmpty()) {
        setFailure(VFailure(VFailure::Kind::LoginRefused, text, m_loginRefusalCode, m_loginRefusal));
        return;
    }
    VFailure::Kind kind = isCancelled() ? VFailure::Kind::Cancelled
                                        : kindSince(m_loginFailuresBefore, VFailure::Kind::NotResponding);
    // What the login's exchange ran into; a line that was no answer to
    // WRX is no modem answering.
    if (kind != VFailure::Kind::Cancelled && kind != VFailure::Kind::TimedOut && kind != VFailure::Kind::Closed
        && kind != VFailure::Kind::Io)
        kind = VFailure::Kind::NotResponding;
    setFailure(kind, text);
}

bool VChannel::isCancelled() const
{
    if (!m_progress)
        return false;
    return m_closing ? m_progress->isClosingCancelled() : m_progress->isCancelled();
}

void VChannel::beginProgress(const QString &text)
{
    if (!m_progress)
        return;
    m_progress->start();
    m_progress->report(-1, text);
}

void VChannel::endProgress()
{
    if (m_progress)
        m_progress->stop();
}

void VChannel::setClock(VClock *clock)
{
    m_clock = clock ? clock : VWallClock::instance();
}

qint64 VChannel::nowMs() const
{
    return m_clock->nowMs();
}

void VChannel::wakeUp()
{
    if (!m_waitStep)
        return;
    m_waitStep->woken = true;
    m_waitStep->loop.quit();
}

void VChannel::waitForEvent(int ms)
{
    if (ms <= 0)
        return;
    WaitStep step;
    WaitStep *outer = m_waitStep;
    m_waitStep = &step;
    m_clock->runEvents(step.loop, ms, [&step] { return step.woken; });
    m_waitStep = outer;
    // A wait nested in another (a close run from a signal during a read)
    // may have taken the wake meant for the outer one: let the outer one
    // look at its condition again rather than sleep out its step.
    wakeUp();
}

qint64 VChannel::idleAllowanceMs(int budgetMs)
{
    return qint64(budgetMs) * 4 / 3;
}

qint64 VChannel::lineTimeMs(qint64) const
{
    return 0;
}

qint64 VChannel::answerDeadlineMs(int budgetMs, qint64 maxSize) const
{
    return 2 * idleAllowanceMs(budgetMs) + lineTimeMs(qMin(maxSize, LongestAnswer));
}

VChannel::OperationDeadline::OperationDeadline(VChannel *channel, qint64 limitMs, const QString &what)
    : m_channel(channel)
{
    if (!channel)
        return;
    m_previous = channel->m_operationDeadlineMs;
    m_previousText = channel->m_operationLimitText;
    if (limitMs < 0)
        return; // no limit of its own: the enclosing one holds
    // The clock counts whole milliseconds: one more keeps this limit from
    // passing before the one it was worked out from (a session's deadline
    // timer, which counts finer), so that both agree the time is up.
    const qint64 mine = channel->nowMs() + limitMs + 1;
    if (mine < m_previous) {
        channel->m_operationDeadlineMs = mine;
        channel->m_operationLimitText = !what.isEmpty()
                                            ? what
                                            : VChannel::tr("The operation did not finish within its time limit of %n s",
                                                           nullptr, int((limitMs + 999) / 1000));
    }
}

VChannel::OperationDeadline::~OperationDeadline()
{
    if (!m_channel)
        return;
    m_channel->m_operationDeadlineMs = m_previous;
    m_channel->m_operationLimitText = m_previousText;
}

bool VChannel::operationDeadlinePassed() const
{
    return m_operationDeadlineMs != NoDeadline && nowMs() >= m_operationDeadlineMs;
}

VChannel::ClosingScope::ClosingScope(VChannel *channel)
    : m_channel(channel)
    , m_outer(channel->m_closing)
{
    channel->m_closing = true;
}

VChannel::ClosingScope::~ClosingScope()
{
    m_channel->m_closing = m_outer;
}

void VChannel::addKnownSecret(const QString &secret)
{
    if (!secret.isEmpty())
        m_knownSecrets.append(secret);
}

void VChannel::removeKnownSecret(const QString &secret)
{
    m_knownSecrets.removeOne(secret);
}

QString VChannel::scrubbed(const QString &modemText) const
{
    QStringList secrets = m_knownSecrets;
    if (!m_password.isEmpty())
        secrets.append(m_password);
    // The longest first: a password that holds another is masked whole.
    std::sort(secrets.begin(), secrets.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Only where it stands on its own: a password "1234" is no reason to
    // mask part of an IMEI.
    const auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString text = modemText;
    for (const QString &secret : qAsConst(secrets)) {
        if (secret.isEmpty())
            continue;
        for (int at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, at)) {
            const int end = at + secret.size();
            const bool alone = (at == 0 || !isWordCharacter(text.at(at - 1)) || !isWordCharacter(secret.at(0)))
                               && (end >= text.size() || !isWordCharacter(text.at(end))
                                   || !isWordCharacter(secret.at(secret.size() - 1)));
            if (alone) {
                text.replace(at, secret.size(), SecretMask);
                at += SecretMask.size();
            } else {
                at = end;
            }
        }
    }
    return text;
}

void VChannel::setLoginRefusal(const QString &text, int code)
{
    m_loginRefusal = text;
    m_loginRefusalCode = code;
    m_refusedInFront = true;
}

VChannel::WaitResult VChannel::waitUntil(WaitPurpose purpose, const std::function<bool()> &ready, qint64 sinceMs,
                                         qint64 budgetMs)
{
    const bool cancellable = purpose != WaitPurpose::Disconnect;
    // The operation's overall limit holds for its reads, writes and pauses,
    // never for the closing steps that must go out after it.
    const bool limited = purpose != WaitPurpose::Disconnect && !m_closing && m_operationDeadlineMs != NoDeadline;
    for (;;) {
        WaitResult result = WaitResult::Ready;
        const qint64 now = nowMs();
        qint64 left = budgetMs - (now - sinceMs);
        bool limitReached = false;
        if (limited && m_operationDeadlineMs - now < left) {
            left = m_operationDeadlineMs - now;
            limitReached = left <= 0;
        }
        if (cancellable && isCancelled())
            result = WaitResult::Cancelled;
        else if (ready())
            return WaitResult::Ready;
        else if (linkLost(purpose))
            result = WaitResult::Closed;
        else if (left <= 0)
            result = WaitResult::TimedOut;
        if (result != WaitResult::Ready) {
            if (purpose == WaitPurpose::Pause)
                return result;
            if (limitReached)
                setFailure(VFailure::Kind::TimedOut, m_operationLimitText);
            else
                setWaitFailure(result, purpose);
            return result;
        }
        waitForEvent(static_cast<int>(qMin<qint64>(left, m_clock->lookIntervalMs())));
    }
}

bool VChannel::pause(int ms)
{
    // The clock counts whole milliseconds: its count may move on just after
    // the pause began. One more makes sure the line hears nothing for at
    // least ms.
    const auto never = [] { return false; };
    return waitUntil(WaitPurpose::Pause, never, nowMs(), qint64(ms) + 1) == WaitResult::TimedOut
           && (m_closing || !operationDeadlinePassed());
}

bool VChannel::linkLost(WaitPurpose purpose) const
{
    QIODevice *dev = device();
    switch (purpose) {
    case WaitPurpose::Read:
        // A link that went down under the read (a dropped call, a lost
        // port, a closed connection) is reported as such once the bytes
        // that did arrive are taken, not with whatever the device says next.
        return !dev || !dev->isOpen() || (!isOpen() && dev->bytesAvailable() <= 0);
    case WaitPurpose::Write:
    case WaitPurpose::Pause:
        return !isOpen();
    case WaitPurpose::Connect:
    case WaitPurpose::Disconnect:
        break;
    }
    return false;
}

QString VChannel::waitFailureText(WaitResult result, WaitPurpose purpose) const
{
    switch (result) {
    case WaitResult::Ready:
        break;
    case WaitResult::Cancelled:
        return tr("Operation cancelled");
    case WaitResult::Closed:
        if (purpose == WaitPurpose::Read || purpose == WaitPurpose::Write)
            return tr("Channel closed unexpectedly");
        break;
    case WaitResult::TimedOut:
        if (purpose == WaitPurpose::Read)
            return tr("Channel read timeout.");
        if (purpose == WaitPurpose::Write)
            return tr("Channel write timeout.");
        break;
    }
    return QString();
}

void VChannel::setWaitFailure(WaitResult result, WaitPurpose purpose)
{
    const QString text = waitFailureText(result, purpose);
    if (text.isEmpty())
        return;
    VFailure::Kind kind = VFailure::Kind::TimedOut;
    switch (result) {
    case WaitResult::Ready:
        return;
    case WaitResult::Cancelled:
        kind = VFailure::Kind::Cancelled;
        break;
    case WaitResult::Closed:
        // A connection attempt that ended without a connection made none.
        kind = purpose == WaitPurpose::Connect ? VFailure::Kind::NoConnection : VFailure::Kind::Closed;
        break;
    case WaitResult::TimedOut:
        kind = VFailure::Kind::TimedOut;
        break;
    }
    setFailure(kind, text);
}

bool VChannel::stillConnected()
{
    if (!m_connected)
        return false;
    // Without this, a program that runs operations back to back never lets
    // the device report a closed link before the next one starts. Each pass
    // hands over what a device had at that moment: a close that came after
    // late bytes shows only on the pass after them.
    for (int pass = 0; pass < LinkCheckPasses && m_connected; ++pass)
        QCoreApplication::processEvents();
    return m_connected;
}

QString VChannel::loginFailureText(const QString &what) const
{
    QString text = what;
    if (!m_loginRefusal.isEmpty())
        text = tr("%1: %2").arg(text, m_loginRefusal);
    if (m_passwordMayHaveChanged) {
        text = tr("%1. %2").arg(
            text, tr("The password may have been changed by the last password change, whose answer was lost."));
    }
    return text;
}

bool VChannel::login()
{
    m_loginFailuresBefore = m_failureCount;
    m_loginRefusal.clear();
    m_loginRefusalCode = -1;
    m_refusedInFront = false;
    // Whatever came before WRX went out (an answer to STOP, a late line of
    // an earlier link) cannot be the answer to it.
    QCoreApplication::processEvents();
    discardStaleInput();
    const QString command = VModemCommands::command(VModemCommands::Command::Login, m_password);
    if (!write(command, timeout()))
        return false;
    // The whole line, so that a refusal can say why and leaves nothing
    // behind for the next read.
    char answer[LoginAnswerSize];
    const qint64 n = read(answer, sizeof answer, timeout());
    const QByteArray line(answer, static_cast<int>(n));
    if (line == LoginOk) {
        m_passwordMayHaveChanged = false;
        return true;
    }
    m_loginRefusal = VModemError::isErrorLine(line) ? scrubbed(VModemError::text(line)) : QString();
    if (!VModemError::code(line, &m_loginRefusalCode))
        m_loginRefusalCode = -1;
    return false;
}

qint64 VChannel::read(char *buffer, qint64 maxSize, int timeoutMs)
{
    return read(buffer, maxSize, timeoutMs, answerDeadlineMs(timeoutMs, maxSize));
}

qint64 VChannel::read(char *buffer, qint64 maxSize, int timeoutMs, qint64 answerMs)
{
    if (maxSize <= 0)
        return 0;
    qint64 count = 0;
    bool noCarrier = false;
    qint64 idleSince = nowMs();
    // The idle time restarts with every byte; the answer's own deadline
    // does not, so a peer that drips bytes cannot hold the read for ever.
    const qint64 wholeSince = idleSince;
    const qint64 allowance = idleAllowanceMs(timeoutMs);
    QIODevice *dev = device();

    for (;;) {
        // Taking a byte is the condition: a byte that is there never waits.
        qint64 r = 0;
        const auto byteTaken = [&] {
            if (linkLost(WaitPurpose::Read))
                return false;
            r = dev->read(buffer + count, 1);
            return r != 0;
        };
        const qint64 now = nowMs();
        const qint64 idleMs = now - idleSince;
        const qint64 answerLeft = answerMs - (now - wholeSince);
        const bool answerLimits = answerLeft < allowance - idleMs;
        const qint64 budget = answerLimits ? idleMs + answerLeft : allowance;
        const quint64 failuresBefore = m_failureCount;
        if (waitUntil(WaitPurpose::Read, byteTaken, idleSince, budget) != WaitResult::Ready) {
            // The answer's own deadline, not silence, ended it: say so.
            if (answerLimits && m_failureCount == failuresBefore + 1 && m_failure.text == tr("Channel read timeout.")
                && count > 0)
                setFailure(VFailure::Kind::TimedOut,
                           tr("Channel read timeout: the answer did not arrive whole within %n s.", nullptr,
                              int((answerMs + 999) / 1000)));
            break;
        }
        if (r < 0) {
            setFailure(VFailure::Kind::Io, dev->errorString());
            break;
        }
        const char byte = buffer[count++];
        idleSince = nowMs();
        m_atLineStart = byte == '\n';
        if (byte == '\n') {
            noCarrier = QByteArray::fromRawData(buffer, int(count)).startsWith(NoCarrier);
            break;
        }
        if (count >= maxSize)
            break;
    }
    // How much, never what: an answer may carry passwords and PINs.
    qCDebug(lcChannel) << "read" << count << "bytes";
    // Logged before the dial-up hang-up that NO CARRIER starts, so the log
    // stays in time order.
    logIncoming(buffer, count);
    if (noCarrier)
        close();
    return count;
}

void VChannel::logIncoming(const char *data, qint64 size)
{
    if (m_commLog && size > 0)
        m_commLog->log(QByteArray(data, static_cast<int>(size)), false);
}

bool VChannel::write(const char *data, qint64 size, int timeoutMs)
{
    if (size <= 0)
        return true;
    const qint64 since = nowMs();
    QIODevice *dev = device();
    // Past the operation's limit nothing more goes out but its closing.
    if (!m_closing && operationDeadlinePassed()) {
        setFailure(VFailure::Kind::TimedOut, m_operationLimitText);
        return false;
    }

    // Every byte is logged once, before the device is asked to take it,
    // with the command's secrets masked.
    if (m_commLog)
        m_commLog->log(QByteArray(data, static_cast<int>(size)), true);

    qint64 remaining = size;
    const char *position = data;
    while (remaining > 0) {
        if (linkLost(WaitPurpose::Write)) {
            setWaitFailure(WaitResult::Closed, WaitPurpose::Write);
            return false;
        }
        if (isCancelled()) {
            setWaitFailure(WaitResult::Cancelled, WaitPurpose::Write);
            return false;
        }
        m_bytesWritten = 0;
        const qint64 n = dev->write(position, remaining);
        if (n <= 0) {
            setFailure(VFailure::Kind::Io, dev->errorString());
            return false;
        }
        remaining -= n;
        position += n;
        qint64 outstanding = n;
        // The budget is shared by all passes of one call; a spent one fails
        // even when the device would confirm at once.
        if (timeoutMs - (nowMs() - since) <= 0) {
            setWaitFailure(WaitResult::TimedOut, WaitPurpose::Write);
            return false;
        }
        const auto confirmed = [&] {
            outstanding -= m_bytesWritten;
            m_bytesWritten = 0;
            return outstanding <= 0;
        };
        if (waitUntil(WaitPurpose::Write, confirmed, since, timeoutMs) != WaitResult::Ready)
            return false;
    }
    return true;
}

void VChannel::discardStaleInput()
{
    QIODevice *dev = device();
    if (!dev || !dev->isOpen() || dev->bytesAvailable() <= 0)
        return;
    const QByteArray stale = dev->readAll();
    m_atLineStart = true;
    qCDebug(lcChannel) << "discarding" << stale.size() << "stale bytes";
    logIncoming(stale.constData(), stale.size());
}

bool VChannel::write(const QString &text, int timeoutMs)
{
    const QByteArray bytes = text.toLatin1();
    return write(bytes.constData(), bytes.size(), timeoutMs);
}

bool VChannel::writeClosing(const QString &text, int timeoutMs)
{
    const bool outer = m_closing;
    m_closing = true;
    const bool written = write(text, timeoutMs);
    m_closing = outer;
    return written;
}
