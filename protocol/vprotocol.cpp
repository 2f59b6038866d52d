#include "protocol/vprotocol.h"

#include "channels/progresssink.h"
#include "channels/vchannel.h"
#include "vocabulary/vmodemerror.h"

#include <cstring>

namespace {
// A modem answer line is at most 1023 bytes with its CR LF.
constexpr int AnswerBufferSize = 1024;
// Compared with the whole line, so an OK without its CR LF does not count as success.
const QString OkLine = QStringLiteral("OK\r\n");

QString answerText(const char *buffer, qint64 count)
{
    // A zero byte ends the text, as the modem's strings do.
    const auto length = static_cast<int>(strnlen(buffer, static_cast<size_t>(count)));
    return QString::fromLatin1(buffer, length);
}
} // namespace

VProtocol::VProtocol(VChannel *channel, ProgressSink *progress, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
    , m_progress(progress)
{
    if (m_channel) {
        // Both are copied once: a password set on the channel later is not seen by this object,
        // which goes on using the one it was built with.
        m_timeout = m_channel->timeout();
        m_password = m_channel->password();
    }
}

bool VProtocol::run()
{
    m_failedAt = FailedAt::Nothing;
    if (!m_channel) {
        m_failure = VFailure(VFailure::Kind::NoConnection, tr("Communication Channel is not provided"));
        m_failedAt = FailedAt::Opening;
        return false;
    }
    if (!check()) {
        m_failedAt = FailedAt::Check;
        return false;
    }
    // The window stays responsive during an operation: a second one must
    // not open the link under the first or interleave its commands.
    if (m_channel->isBusy()) {
        m_failure = VFailure(VFailure::Kind::Busy, tr("Another operation is still running"));
        m_failedAt = FailedAt::Busy;
        return false;
    }
    m_channel->setBusy(true);
    const VChannel::OperationDeadline limit(m_channel, deadlineMs());
    const bool result = openAndExecute();
    m_channel->setBusy(false);
    return result;
}

bool VProtocol::runOnOpenLink()
{
    m_failedAt = FailedAt::Nothing;
    m_failure = VFailure();
    if (!m_channel || !m_channel->isConnected()) {
        m_failure = m_channel ? m_channel->failure()
                              : VFailure(VFailure::Kind::NoConnection, tr("Communication Channel is not provided"));
        m_failedAt = FailedAt::Opening;
        return false;
    }
    if (!check()) {
        m_failedAt = FailedAt::Check;
        return false;
    }
    const VChannel::OperationDeadline limit(m_channel, deadlineMs());
    m_channelFailuresAtStart = m_channel->failureCount();
    m_channel->discardStaleInput();
    const bool result = executeWithProgress();
    if (!result)
        m_failedAt = FailedAt::Exchange;
    return result;
}

bool VProtocol::executeWithProgress()
{
    if (m_progress)
        m_progress->start();
    const bool result = execute();
    if (m_progress)
        m_progress->stop();
    return result;
}

qint64 VProtocol::deadlineMs() const
{
    return ExchangeDeadlineMs;
}

QString VProtocol::scrubbed(const QString &modemText) const
{
    return m_channel ? m_channel->scrubbed(modemText) : modemText;
}

void VProtocol::rememberCommand(const QByteArray &command)
{
    const int end = command.indexOf('\r');
    m_lastCommand = end < 0 ? command : command.left(end);
}

bool VProtocol::check()
{
    m_failure = VFailure();
    if (checkBeforeOpen())
        return true;
    // Its own data, before anything is sent: nothing reached the modem.
    m_failure.kind = VFailure::Kind::NotSendable;
    return false;
}

bool VProtocol::openAndExecute()
{
    // A link that was already up may hold a late answer to a command of an
    // earlier operation; a link opened just now holds only what the login
    // left, which is nothing.
    const bool linkWasUp = m_channel->isConnected();
    if (!m_channel->open()) {
        m_failure = m_channel->failure();
        m_failedAt = FailedAt::Opening;
        return false;
    }
    m_channelFailuresAtStart = m_channel->failureCount();
    if (linkWasUp)
        m_channel->discardStaleInput();
    const bool result = executeWithProgress();
    if (!result)
        m_failedAt = FailedAt::Exchange;
    if (!m_channel->keepsConnection() && !(m_leavesLinkUp && result))
        m_channel->close();
    return result;
}

bool VProtocol::channelFailed() const
{
    return m_channel && m_channel->failureCount() != m_channelFailuresAtStart;
}

void VProtocol::takeChannelError()
{
    if (channelFailed())
        m_failure = m_channel->failure();
}

qint64 VProtocol::readAnswerLine(char *buffer, int extraTimeoutMs)
{
    const quint64 failuresBefore = m_channel->failureCount();
    const qint64 count = m_channel->read(buffer, AnswerBufferSize, m_timeout + extraTimeoutMs);
    // A line the channel gave up on half-way (its deadline, Cancel, a lost
    // link) is no line: its rest would come as the next one.
    if (count > 0 && count < AnswerBufferSize && buffer[count - 1] != '\n'
        && m_channel->failureCount() != failuresBefore) {
        m_failure = m_channel->failure();
        return -1;
    }
    if (count >= AnswerBufferSize) {
        setErrorText(tr("Too long modem response"));
        return -1;
    }
    // A loopback plug, or a local modem fallen back to command mode with
    // its echo on, sends the command back: taken as an answer, it would
    // show the password as an INFO item or store "GET=..." as a setting.
    if (!m_lastCommand.isEmpty() && count > 0) {
        QByteArray line(buffer, static_cast<int>(count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line == m_lastCommand) {
            setErrorText(tr("The line sends the commands back (a loopback plug, or a local modem in command "
                            "mode?): no modem answers on it"));
            return -1;
        }
    }
    return count;
}

bool VProtocol::sendCommand(const QByteArray &command, int extraTimeoutMs)
{
    m_modemRefused = false;
    rememberCommand(command);
    if (!m_channel->write(command.constData(), command.size(), m_timeout)) {
        m_failure = m_channel->failure();
        return false;
    }
    char buffer[AnswerBufferSize];
    const qint64 count = readAnswerLine(buffer, extraTimeoutMs);
    if (count < 0)
        return false;
    const QString answer = answerText(buffer, count);
    if (answer == OkLine)
        return true;
    if (VModemError::isErrorLine(answer.toLatin1())) {
        parseError(answer);
        m_modemRefused = true;
        return false;
    }
    setErrorText(tr("Invalid response format"));
    return false;
}

bool VProtocol::sendCommand(const QString &command, int extraTimeoutMs)
{
    return sendCommand(command.toLatin1(), extraTimeoutMs);
}

bool VProtocol::send(const QString &command)
{
    rememberCommand(command.toLatin1());
    if (!m_channel->write(command, m_timeout)) {
        m_failure = m_channel->failure();
        return false;
    }
    return true;
}

bool VProtocol::readLines(QStringList &lines, int maxLines, int extraTimeoutMs)
{
    bool okSeen = false;
    int collected = 0;
    char buffer[AnswerBufferSize];
    for (;;) {
        const qint64 count = readAnswerLine(buffer, extraTimeoutMs);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        const QString line = answerText(buffer, count);
        if (line == OkLine) {
            okSeen = true;
            break;
        }
        if (VModemError::isErrorLine(line.toLatin1())) {
            parseError(line);
            return false;
        }
        if (collected >= maxLines) {
            setErrorText(tr("Loo many lines in modem response."));
            return false;
        }
        lines.append(line);
        ++collected;
    }
    if (okSeen)
        return true;
    setErrorText(tr("No OK from modem. Response truncated."));
    return false;
}

void VProtocol::parseError(const QString &line)
{
    // The line came in as Latin-1, so this gives back its bytes.
    int code = -1;
    if (!VModemError::code(line.toLatin1(), &code))
        code = -1;
    m_failure = VFailure(VFailure::Kind::ModemError, scrubbed(VModemError::text(line.toLatin1())), code);
}

void VProtocol::reportProgress(double fraction, const QString &text)
{
    if (m_progress)
        m_progress->report(fraction, text);
}
