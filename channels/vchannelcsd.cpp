#include "channels/vchannelcsd.h"

#include "channels/delaywithevents.h"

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

bool VChannelCSD::command(const QString &text, const QByteArray &answer, int lineTimeoutMs)
{
    write(text, CommandWriteMs);
    char buffer[AnswerBufferSize];
    for (int line = 0; line < AnswerLines; ++line) {
        const qint64 n = read(buffer, AnswerBufferSize, lineTimeoutMs);
        if (n >= answer.size() && QByteArray::fromRawData(buffer, answer.size()) == answer)
            return true;
    }
    return false;
}

bool VChannelCSD::dial()
{
    if (!command(QStringLiteral("AT\r"), OkAnswer, HandshakeLineMs)) {
        setErrorText(tr("No response from local modem: %1").arg(errorText()));
        return false;
    }
    const QString number = dialString(m_phoneNumber);
    qCDebug(lcCsd) << "dialling" << number;
    if (!command(QStringLiteral("ATD%1\r").arg(number), ConnectAnswer, DialLineMs)) {
        setErrorText(tr("No response from local modem: %1").arg(errorText()));
        return false;
    }
    return true;
}

void VChannelCSD::hangUp()
{
    delayWithEvents(EscapeGuardMs);
    command(QStringLiteral("+++"), OkAnswer, HangUpLineMs);
    command(QStringLiteral("ATH0\r"), OkAnswer, HangUpLineMs);
}

bool VChannelCSD::open()
{
    if (isConnected())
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
    delayWithEvents(CallSettleMs);
    const bool loggedIn = login();
    endProgress();
    if (loggedIn)
        return VChannel::open();
    hangUp();
    closePort();
    setErrorText(tr("Remote modem is not responding"));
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
    const QByteArray pending = serial->peek(PeekLimit);
    if (!pending.contains(NoCarrierLine))
        return;
    qCDebug(lcCsd) << "call dropped";
    closePort();
    VChannel::close();
}
