#include "channels/vchannelcsd.h"

#include <QList>
#include <QLoggingCategory>
#include <QSerialPort>

Q_LOGGING_CATEGORY(lcCsd, "brenox.csd", QtWarningMsg)

namespace {
constexpr int AnswerBufferSize = 128;
constexpr int AnswerLines = 5;
constexpr int CommandWriteMs = 500;
constexpr int HandshakeLineMs = 1000;
constexpr int DialLineMs = 60000;
constexpr int HangUpLineMs = 2000;
// Silence the local modem needs around the escape sequence.
constexpr int EscapeGuardMs = 1000;
constexpr int CallSettleMs = 1000;
constexpr int PeekLimit = 131072;

const QByteArray OkAnswer = QByteArrayLiteral("OK\r\n");
const QByteArray ConnectAnswer = QByteArrayLiteral("CONNECT");
const QByteArray NoCarrierLine = QByteArrayLiteral("NO CARRIER\r\n");
// Lines some local modems send before CONNECT when their reports are on.
const QList<QByteArray> DialProgress = {
    QByteArrayLiteral("CARRIER"), QByteArrayLiteral("PROTOCOL"), QByteArrayLiteral("COMPRESSION"),
    QByteArrayLiteral("RINGING"), QByteArrayLiteral("DIALING"),
};
// Final result codes of a dial that placed no call. NO CARRIER is left to
// the NO CARRIER watch, which closes the port whenever it appears.
const QList<QByteArray> DialFailures = {
    QByteArrayLiteral("BUSY"),         QByteArrayLiteral("NO ANSWER"), QByteArrayLiteral("NO DIALTONE"),
    QByteArrayLiteral("NO DIAL TONE"), QByteArrayLiteral("ERROR"),
};
// A GSM modem's extended error ("+CME ERROR: 30") ends a dial as well.
const QByteArray ExtendedError = QByteArrayLiteral("+CME ERROR:");
constexpr int ExtendedErrorMaxSize = 64;

// The result code an answer line carries when it ends a dial without a
// call; empty for any other line.
QByteArray dialFailure(const QByteArray &line)
{
    const QByteArray code = line.trimmed();
    if (DialFailures.contains(code))
        return code;
    if (!code.startsWith(ExtendedError) || code.size() > ExtendedErrorMaxSize)
        return QByteArray();
    // Shown to the user: printable characters only.
    for (const char c : code) {
        if (c < 0x20 || c > 0x7E)
            return QByteArray();
    }
    return code;
}
// Digits, the tone keys, the international prefix and the dial modifiers
// (pause, tone, pulse, wait for dial tone, flash, wait for silence).
const QString DialCharacters = QStringLiteral("0123456789*#+ABCDabcd,TtPpWw!@");
} // namespace

VChannelCSD::VChannelCSD(QObject *parent)
    : VChannelDirectSerial(parent)
{
}

VChannelCSD::~VChannelCSD()
{
    closeCall();
}

QString VChannelCSD::dialString(const QString &number)
{
    QString dial;
    for (const QChar c : number) {
        if (DialCharacters.contains(c))
            dial.append(c);
    }
    return dial;
}

bool VChannelCSD::command(const QString &text, const QByteArray &answer, int lineTimeoutMs, QByteArray *failure)
{
    write(text, CommandWriteMs);
    char buffer[AnswerBufferSize];
    // An echo and blank lines may come before the answer, all within one
    // deadline; silence ends it at once.
    const qint64 answering = nowMs();
    const qint64 deadline = 2 * idleAllowanceMs(lineTimeoutMs);
    for (int line = 0; line < AnswerLines; ++line) {
        const qint64 left = deadline - (nowMs() - answering);
        if (left <= 0)
            break;
        const qint64 n = read(buffer, AnswerBufferSize, lineTimeoutMs, left);
        if (n <= 0)
            break;
        if (n >= answer.size() && QByteArray::fromRawData(buffer, answer.size()) == answer)
            return true;
        if (failure) {
            *failure = dialFailure(QByteArray(buffer, static_cast<int>(n)));
            if (!failure->isEmpty())
                return false;
        }
    }
    return false;
}

bool VChannelCSD::dialCommand(const QString &text, QString *failure)
{
    write(text, CommandWriteMs);
    const QByteArray echo = text.toLatin1().trimmed().toUpper();
    char buffer[AnswerBufferSize];
    // One deadline for the whole answer to ATD, however many lines come.
    const qint64 dialling = nowMs();
    const qint64 allowance = idleAllowanceMs(DialLineMs);
    for (int line = 0; line < AnswerLines * 4; ++line) {
        const qint64 left = allowance - (nowMs() - dialling);
        if (left <= 0)
            break;
        const qint64 n = read(buffer, AnswerBufferSize, DialLineMs, left);
        if (n <= 0)
            return false;
        const QByteArray answer = QByteArray(buffer, static_cast<int>(n)).trimmed();
        if (answer.startsWith(ConnectAnswer))
            return true;
        if (answer.isEmpty() || answer.toUpper() == echo)
            continue;
        *failure = QString::fromLatin1(dialFailure(answer));
        if (!failure->isEmpty())
            return false;
        bool progress = answer.startsWith('+') && !answer.startsWith(ExtendedError);
        for (const QByteArray &word : DialProgress)
            progress = progress || answer.startsWith(word);
        if (progress)
            continue;
        // Waiting on for a CONNECT after an answer that is none of the
        // above would cost the whole dial time again for every such line.
        QString shown;
        for (const char c : answer.left(ExtendedErrorMaxSize))
            shown += (c >= 0x20 && c <= 0x7E) ? QLatin1Char(c) : QLatin1Char('?');
        *failure = tr("unexpected answer \"%1\"").arg(shown);
        return false;
    }
    return false;
}

bool VChannelCSD::dial()
{
    quint64 failuresBefore = failureCount();
    if (!command(QStringLiteral("AT\r"), OkAnswer, HandshakeLineMs)) {
        setFailure(kindSince(failuresBefore, VFailure::Kind::NotResponding),
                   tr("No response from local modem: %1").arg(errorText()));
        return false;
    }
    const QString number = dialString(m_phoneNumber);
    qCDebug(lcCsd) << "dialling" << number;
    QString failure;
    failuresBefore = failureCount();
    if (!dialCommand(QStringLiteral("ATD%1\r").arg(number), &failure)) {
        // The local modem's final answer, when it gave one, says it all;
        // waiting on for a CONNECT that cannot come would only cost minutes.
        if (!failure.isEmpty())
            setFailure(VFailure::Kind::NoConnection, tr("Dial failed: %1").arg(failure));
        else
            setFailure(kindSince(failuresBefore, VFailure::Kind::NotResponding),
                       tr("No response from local modem: %1").arg(errorText()));
        return false;
    }
    return true;
}

bool VChannelCSD::hangUp()
{
    // The hang-up goes out after a Cancel and after the operation's time
    // limit: a call left up costs money and blocks the modem's line.
    ClosingScope closing(this);
    pause(EscapeGuardMs);
    const bool escaped = command(QStringLiteral("+++"), OkAnswer, HangUpLineMs);
    const bool hungUp = command(QStringLiteral("ATH0\r"), OkAnswer, HangUpLineMs);
    if (escaped || hungUp)
        return true;
    // A local modem that takes neither may still drop the call when DTR
    // goes low (not on every port: a refusal is no reason to stop).
    port()->setDataTerminalReady(false);
    port()->clearError();
    qCDebug(lcCsd) << "the local modem confirmed neither +++ nor ATH0";
    setClosingProblem(tr("The local modem did not confirm the hang-up (+++, ATH0): the call may still be up. "
                         "Switch the local modem off or pull its telephone line"));
    return false;
}

bool VChannelCSD::open()
{
    if (stillConnected())
        return true;
    // The rate is the one chosen for the local modem; only the framing is
    // set here.
    if (!openPort(baudRate()))
        return false;
    beginProgress(tr("Connecting..."));
    if (!dial()) {
        endProgress();
        closePort();
        return false;
    }
    pause(CallSettleMs);
    const bool loggedIn = login();
    endProgress();
    if (loggedIn)
        return VChannel::open();
    // Recorded before the hang-up, whose own failures are no reason the
    // opening failed.
    failOpening(tr("Remote modem is not responding"));
    const VFailure opening = failure();
    hangUp();
    closePort();
    setFailure(opening);
    return false;
}

void VChannelCSD::close()
{
    closeCall();
}

void VChannelCSD::closeCall()
{
    if (!isConnected())
        return;
    beginProgress(tr("Disconnecting..."));
    hangUp();
    closePort();
    VChannel::close();
    endProgress();
}

void VChannelCSD::handleReadyRead()
{
    QSerialPort *serial = port();
    // As much as is there: peek() sets aside the whole size it is given.
    const QByteArray pending = serial->peek(qMin<qint64>(serial->bytesAvailable(), PeekLimit));
    // Only a line that begins with NO CARRIER ends the call: a setting
    // whose value is "NO CARRIER" is data (KEY=NO CARRIER).
    const bool dropped = (atLineStart() && pending.startsWith(NoCarrierLine)) || pending.contains("\n" + NoCarrierLine);
    if (!dropped)
        return;
    qCDebug(lcCsd) << "call dropped";
    closePort();
    VChannel::close();
}

VConnectionSpec VChannelCSD::connectionSpec() const
{
    return VConnectionSpec::ofChannel(VConnectionSpec::Medium::Dial, portName(), baudRate(), m_phoneNumber);
}
