#include "channels/vchannelopto.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOpto, "brenox.opto", QtWarningMsg)

namespace {
constexpr int MeterRate = 9600;
constexpr int SignOnRate = 300;
constexpr int MeterPasswordLength = 8;
// The meter needs this long after the option select message before it
// listens at the new rate.
constexpr int RateSwitchPauseMs = 220;
constexpr int TransparentSettleMs = 1000;
constexpr int TransparentAnswerSize = 5;
constexpr int StandardTimeoutMs = 3000;
// NAK: the meter's "no" to a message.
constexpr char MeterRefusal = 0x15;

const QByteArray RequestMessage = QByteArrayLiteral("/?!\r\n");
// ACK, normal protocol "0", 9600 baud "5", programming mode "1".
const QByteArray OptionSelectMessage = QByteArrayLiteral("\x06"
                                                         "051\r\n");

char blockCheck(const QByteArray &message)
{
    // Exclusive or of everything after the leading SOH, ETX included.
    char bcc = 0;
    for (int i = 1; i < message.size(); ++i)
        bcc ^= message.at(i);
    return bcc;
}
} // namespace

VChannelOpto::VChannelOpto(QObject *parent)
    : VChannelDirectSerial(parent)
{
}

VChannelOpto::~VChannelOpto()
{
    closeOpto();
}

QByteArray VChannelOpto::passwordMessage(const QString &meterPassword, const QString &defaultPassword)
{
    QByteArray digits = defaultPassword.toLatin1().left(MeterPasswordLength);
    digits = digits.leftJustified(MeterPasswordLength, '0');
    const QByteArray given = meterPassword.left(MeterPasswordLength).toLatin1();
    digits.replace(0, given.size(), given);

    QByteArray message = QByteArrayLiteral("\x01P1\x02(") + digits + QByteArrayLiteral(")\x03");
    message.append(blockCheck(message));
    return message;
}

QByteArray VChannelOpto::transparentModeMessage()
{
    QByteArray message = QByteArrayLiteral("\x01W1\x02S0N(0A50)\x03");
    message.append(blockCheck(message));
    return message;
}

void VChannelOpto::setLineFormat(QSerialPort::DataBits dataBits, QSerialPort::Parity parity)
{
    QSerialPort *serial = port();
    // Both are set even when the first is refused.
    const bool parityTaken = serial->setParity(parity);
    const bool dataBitsTaken = serial->setDataBits(dataBits);
    const bool ok = parityTaken && dataBitsTaken;
    if (!ok) {
        // A port that cannot hold the meter's 7E1 (a pseudo-terminal, some
        // adapters) still carries the bytes; the meter decides.
        qCDebug(lcOpto) << "line format" << dataBits << parity << "refused:" << serial->errorString();
        serial->clearError();
    }
}

bool VChannelOpto::open()
{
    if (stillConnected())
        return true;
    if (!openPort(MeterRate))
        return false;
    beginProgress(tr("Connecting..."));
    if (login()) {
        qCDebug(lcOpto) << "meter already transparent";
        endProgress();
        return VChannel::open();
    }
    if (!loginRefusal().isEmpty()) {
        // The modem itself refused: the meter is transparent already, and
        // its opening would only feed the modem bytes it cannot use and hide
        // the modem's reason behind the meter's failure.
        endProgress();
        closePort();
        failOpening(tr("Transparent mode is enabled but modem still not responding"));
        return false;
    }
    if (!activateTransparentMode()) {
        endProgress();
        closePort();
        return false;
    }
    setLineFormat(QSerialPort::Data8, QSerialPort::NoParity);
    pause(TransparentSettleMs);
    const bool loggedIn = login();
    endProgress();
    if (loggedIn)
        return VChannel::open();
    closePort();
    failOpening(tr("Transparent mode is enabled but modem still not responding"));
    return false;
}

bool VChannelOpto::activateTransparentMode()
{
    qCDebug(lcOpto) << "opening the meter dialogue";
    QSerialPort *serial = port();
    char buffer[128];

    // The answers before W1 are not needed: a silent meter simply lets the
    // dialogue run on to the W1 answer, which decides.
    setLineFormat(QSerialPort::Data7, QSerialPort::EvenParity);
    serial->setBaudRate(SignOnRate, QSerialPort::AllDirections);
    write(RequestMessage.constData(), RequestMessage.size(), meterBudget(500));
    read(buffer, 128, meterBudget(1500));
    write(OptionSelectMessage.constData(), OptionSelectMessage.size(), meterBudget(1500));
    pause(RateSwitchPauseMs);
    serial->setBaudRate(MeterRate, QSerialPort::AllDirections);
    serial->clearError();

    read(buffer, 16, meterBudget(500));
    // The meter password arrives whole (eight characters checked where it
    // was typed, or the site's default itself for a job list's connection),
    // so nothing needs filling in: zeros would pad a shorter one.
    const QByteArray password = passwordMessage(m_meterPassword, QString());
    write(password.constData(), password.size(), meterBudget(1000));
    // The meter's answer to P1: a NAK is a refused password. W1 would only
    // be refused too, and every further wrong password brings a meter
    // nearer to locking its port. Silence lets W1 decide, as it always did.
    const qint64 acknowledged = read(buffer, 1, meterBudget(5000));
    if (acknowledged == 1 && buffer[0] == MeterRefusal) {
        qCDebug(lcOpto) << "the meter refused the password";
        const QString text = tr("The meter refused the meter password");
        setLoginRefusal(text);
        setFailure(VFailure(VFailure::Kind::LoginRefused, text, -1, text));
        return false;
    }

    const QByteArray w1 = transparentModeMessage();
    write(w1.constData(), w1.size(), meterBudget(500));
    const qint64 n = read(buffer, TransparentAnswerSize, meterBudget(1000));
    if (n == TransparentAnswerSize)
        return true;
    qCDebug(lcOpto) << "W1 answered with" << n << "bytes";
    setFailure(isCancelled() ? VFailure::Kind::Cancelled : VFailure::Kind::NotResponding,
               tr("Unable to activate transparent mode"));
    return false;
}

int VChannelOpto::meterBudget(int ms) const
{
    return static_cast<int>(qint64(ms) * timeout() / StandardTimeoutMs);
}

void VChannelOpto::close()
{
    closeOpto();
}

void VChannelOpto::closeOpto()
{
    closePort();
    VChannel::close();
}

VConnectionSpec VChannelOpto::connectionSpec() const
{
    return VConnectionSpec::ofChannel(VConnectionSpec::Medium::Opto, portName(), 0, QString(), m_meterPassword);
}
