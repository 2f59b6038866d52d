/*
 * Turns a connection given as text, as separate values or by a channel into one value, and that
 * value into a channel or into keys for the port or host it uses. parse() cuts the text apart and
 * the named constructors compose it; both hand the pieces to the make functions, which judge
 * rates, ports and numbers. A refusal comes back as a default-constructed value, with the reason
 * in the caller's error string. ofChannel(), tcpAsTyped() and parse()'s optical branch fill the
 * value directly, without the make functions.
 */
#include "channels/vconnectionspec.h"

#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "vocabulary/vmodemcommands.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>

namespace {

// Written by people around the digits of a phone number; dropped on the line.
const QString NumberSeparators = QStringLiteral(" -().");

// Overwrites *rate even when it fails (toInt() gives 0 then), so a default the caller put there
// survives only if this is not called.
bool parseRate(const QString &text, int *rate)
{
    bool ok = false;
    *rate = text.toInt(&ok, 10);
    return ok && *rate > 0;
}

// Splits "X@RATE" into X and RATE; hasRate false when there is no "@".
void splitRate(const QString &text, QString *head, QString *rate, bool *hasRate)
{
    // The last "@" counts. "COM3@9600" gives "COM3" and "9600"; "COM3@" gives hasRate true with an
    // empty rate, which is not the same as no rate.
    const int at = text.lastIndexOf(QLatin1Char('@'));
    *hasRate = at >= 0;
    *head = *hasRate ? text.left(at) : text;
    *rate = *hasRate ? text.mid(at + 1) : QString();
}

} // namespace

const QList<int> &VConnectionSpec::dialRates()
{
    static const QList<int> rates{9600, 19200, 38400, 57600, 115200};
    return rates;
}

// A wider choice than dialRates(): 600 passes on a cable but is refused for a dialled connection.
// The order here is the order the error message lists.
const QList<int> &VConnectionSpec::cableRates()
{
    static const QList<int> rates{600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
    return rates;
}

namespace {
QString rateList(const QList<int> &rates)
{
    QStringList texts;
    for (int rate : rates)
        texts << QString::number(rate);
    return texts.join(QLatin1String(", "));
}

// A rate of 0 or less leaves the text without "@"; the make function still gets a negative one and
// refuses it.
QString withRate(const QString &head, int rate)
{
    return rate > 0 ? QStringLiteral("%1@%2").arg(head).arg(rate) : head;
}
} // namespace

// Each medium's rule, once; text names the connection in the words.
VConnectionSpec VConnectionSpec::makeSerial(const QString &text, const QString &port, const QString &rate,
                                            QString *error)
{
    int baud = DirectRate;
    // A null rate means none was given and keeps the default. An empty one, from "serial:COM3@",
    // is not null, so it is parsed and refused.
    if (!rate.isNull() && (!parseRate(rate, &baud) || !cableRates().contains(baud)))
        return failed(error, tr("\"%1\": baud rate \"%2\" is not one of %3").arg(text, rate, rateList(cableRates())));
    if (port.isEmpty())
        return failed(error, tr("\"%1\": no serial port after \"%2:\"").arg(text, QStringLiteral("serial")));
    VConnectionSpec spec;
    spec.m_medium = Medium::Serial;
    spec.m_text = text;
    spec.m_port = port;
    spec.m_baudRate = baud;
    return spec;
}

VConnectionSpec VConnectionSpec::makeOpto(const QString &text, const QString &port, const QString &meterPassword,
                                          QString *error)
{
    if (port.isEmpty())
        return failed(error, tr("\"%1\": no serial port after \"%2:\"").arg(text, QStringLiteral("opto")));
    // An empty password is refused here too, so a caller that has none yet cannot build its value
    // this way.
    if (const QString problem = meterPasswordProblem(meterPassword); !problem.isEmpty())
        return failed(error, problem);
    VConnectionSpec spec;
    spec.m_medium = Medium::Opto;
    spec.m_text = text;
    spec.m_port = port;
    spec.m_meterPassword = meterPassword;
    return spec;
}

VConnectionSpec VConnectionSpec::makeDial(const QString &text, const QString &port, const QString &number,
                                          const QString &rate, QString *error)
{
    int baud = DefaultDialRate;
    // The rate has to be judged before port and number: parse() passes both of them empty when it
    // wants the rate's message.
    if (!rate.isNull() && (!parseRate(rate, &baud) || !dialRates().contains(baud)))
        return failed(error, tr("\"%1\": baud rate \"%2\" is not one of %3").arg(text, rate, rateList(dialRates())));
    if (port.isEmpty())
        return failed(error, tr("\"%1\": no serial port of the local modem").arg(text));
    if (number.isEmpty())
        return failed(error, tr("\"%1\": no phone number").arg(text));
    // Each character is tried alone, so that the message can name the one that cannot be dialled.
    for (const QChar c : number) {
        if (!NumberSeparators.contains(c) && VChannelCSD::dialString(QString(c)).isEmpty())
            return failed(error,
                          tr("\"%1\": the phone number holds \"%2\", which cannot be dialled").arg(text, QString(c)));
    }
    // A number made of separators alone, such as "(-)", passes the loop above and is caught here.
    if (VChannelCSD::dialString(number).isEmpty())
        return failed(error, tr("\"%1\": the phone number has nothing to dial").arg(text));
    VConnectionSpec spec;
    spec.m_medium = Medium::Dial;
    spec.m_text = text;
    spec.m_port = port;
    // Kept as written, separators included; createChannel() hands it to the channel in this form.
    spec.m_number = number;
    spec.m_baudRate = baud;
    return spec;
}

VConnectionSpec VConnectionSpec::makeTcp(const QString &text, const QString &host, const QString &port, QString *error)
{
    if (host.isEmpty())
        return failed(error, tr("\"%1\": no host").arg(text));
    // parse() trims only the ends of a host, and does not trim inside square brackets at all, so
    // blanks can still arrive here.
    if (host.contains(QLatin1Char(' ')))
        return failed(error, tr("\"%1\": the host \"%2\" holds a blank").arg(text, host));
    bool ok = false;
    const uint number = port.toUInt(&ok, 10);
    // The range is checked on the full-width number, before the cast to 16 bits: 65536 parses well
    // but would become port 0.
    if (!ok || number < 1 || number > 65535)
        return failed(error, tr("\"%1\": TCP port \"%2\" is not a number from 1 to 65535").arg(text, port));
    VConnectionSpec spec;
    spec.m_medium = Medium::Tcp;
    spec.m_text = text;
    spec.m_host = host;
    spec.m_tcpPort = static_cast<quint16>(number);
    return spec;
}

// The one way out for a refusal. error may be null when the caller does not want the reason.
VConnectionSpec VConnectionSpec::failed(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return VConnectionSpec();
}

// Rate 0 stands for "not given" and becomes a null text, which makeSerial() answers with its
// default. Any other value is checked like a typed one, so -5 is refused.
VConnectionSpec VConnectionSpec::serial(const QString &port, int rate, QString *error)
{
    const QString rateText = rate != 0 ? QString::number(rate) : QString();
    return makeSerial(withRate(QStringLiteral("serial:") + port, rate), port, rateText, error);
}

VConnectionSpec VConnectionSpec::opto(const QString &port, const QString &meterPassword, QString *error)
{
    return makeOpto(QStringLiteral("opto:") + port, port, meterPassword, error);
}

// Composes the form parse() reads: port "COM3", number "0123" and rate 19200 give
// "dial:COM3:0123@19200". As in serial(), rate 0 means the default.
VConnectionSpec VConnectionSpec::dial(const QString &port, const QString &number, int rate, QString *error)
{
    const QString rateText = rate != 0 ? QString::number(rate) : QString();
    return makeDial(withRate(QStringLiteral("dial:%1:%2").arg(port, number), rate), port, number, rateText, error);
}

VConnectionSpec VConnectionSpec::tcp(const QString &host, quint16 port, QString *error)
{
    // Only the text gets the brackets that set an IPv6 address apart from the port,
    // "tcp:[::1]:5000"; the host itself goes on without them, since QHostAddress takes none.
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return makeTcp(QStringLiteral("tcp:%1:%2").arg(shown).arg(port), host, QString::number(port), error);
}

// Takes the address as it stands, with no check and no brackets, so it cannot fail and has no
// error text. Even "tcp:::1:5000" is cut correctly by parse(), which splits at the last colon.
VConnectionSpec VConnectionSpec::tcpAsTyped(const QString &address, quint16 port)
{
    VConnectionSpec spec;
    spec.m_medium = Medium::Tcp;
    spec.m_text = QStringLiteral("tcp:%1:%2").arg(address).arg(port);
    spec.m_host = address;
    spec.m_tcpPort = port;
    return spec;
}

QString VConnectionSpec::devicePath(const QString &port)
{
#ifdef Q_OS_UNIX
    // A bare name such as "ttyUSB0" becomes "/dev/ttyUSB0". Absolute paths, paths starting with
    // "." and an empty name stay as they are.
    if (!port.isEmpty() && !port.startsWith(QLatin1Char('/')) && !port.startsWith(QLatin1Char('.')))
        return QStringLiteral("/dev/") + port;
#endif
    return port;
}

// Describes a channel from its own settings, unchecked. rateOrTcpPort is the baud rate for a
// serial or dialled channel and the port for TCP; the optical branch ignores it.
VConnectionSpec VConnectionSpec::ofChannel(Medium medium, const QString &portOrHost, int rateOrTcpPort,
                                           const QString &number, const QString &meterPassword)
{
    // The usual rate is left out of the text, so a channel at its default rate reads like a
    // connection typed without "@".
    const auto withUnusualRate = [rateOrTcpPort](const QString &head, int usual) {
        return rateOrTcpPort == usual ? head : QStringLiteral("%1@%2").arg(head).arg(rateOrTcpPort);
    };
    VConnectionSpec spec;
    spec.m_medium = medium;
    switch (medium) {
    case Medium::Serial:
        spec.m_port = devicePath(portOrHost);
        spec.m_baudRate = rateOrTcpPort;
        spec.m_text = withUnusualRate(QStringLiteral("serial:") + spec.m_port, DirectRate);
        break;
    case Medium::Opto:
        spec.m_port = devicePath(portOrHost);
        spec.m_meterPassword = meterPassword;
        spec.m_text = QStringLiteral("opto:") + spec.m_port;
        break;
    case Medium::Dial:
        spec.m_port = devicePath(portOrHost);
        spec.m_number = number;
        spec.m_baudRate = rateOrTcpPort;
        spec.m_text = withUnusualRate(QStringLiteral("dial:%1:%2").arg(spec.m_port, number), DefaultDialRate);
        break;
    case Medium::Tcp: {
        spec.m_host = portOrHost;
        // VChannelSocket passes its own 16-bit port, so the cast loses nothing.
        spec.m_tcpPort = static_cast<quint16>(rateOrTcpPort);
        const QString shown = portOrHost.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(portOrHost)
                                                                    : portOrHost;
        spec.m_text = QStringLiteral("tcp:%1:%2").arg(shown).arg(spec.m_tcpPort);
        break;
    }
    case Medium::None:
        break;
    }
    return spec;
}

QString VConnectionSpec::meterPasswordProblem(const QString &password)
{
    // The meter's frame ends at control characters as the modem's
    // commands do: the one password rule, then the meter's own length.
    if (const QString problem = VModemCommands::passwordError(password); !problem.isEmpty())
        return tr("The meter password cannot be used: %1").arg(problem);
    // The length must match exactly because VChannelOpto builds its message without a default
    // password: "1234" would go out as "12340000", and a longer one would be cut to its first
    // eight characters.
    if (password.size() != MeterPasswordLength)
        return tr("The meter password must be %1 characters long").arg(MeterPasswordLength);
    return QString();
}

VConnectionSpec VConnectionSpec::parse(const QString &input, QString *error)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return failed(error, tr("no connection given"));
    const int colon = text.indexOf(QLatin1Char(':'));
    // Only the kind is lower-cased, since device paths may depend on case. Without a colon the
    // whole text is the kind, so "serial" alone gets the message about the missing port.
    const QString kind = colon < 0 ? text : text.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : text.mid(colon + 1).trimmed();

    if (kind == QLatin1String("serial") || kind == QLatin1String("opto")) {
        QString port, rate;
        bool hasRate = false;
        splitRate(rest, &port, &rate, &hasRate);
        port = port.trimmed();
        // Checked before the rate, so "serial:@5" is told about the missing port, not about the
        // rate.
        if (port.isEmpty())
            return failed(error, tr("\"%1\": no serial port after \"%2:\"").arg(text, kind));
        if (kind == QLatin1String("opto")) {
            // hasRate is true even when nothing follows the "@", so "opto:COM3@" is refused as
            // well.
            if (hasRate)
                return failed(error,
                              tr("\"%1\": an optical connection takes no baud rate, the meter sets it").arg(text));
            // The text has no place for the meter password: the caller sets
            // it (a job list: the preferences' default, which the window
            // checked when it was set).
            VConnectionSpec spec;
            // Filled in here because makeOpto() would refuse the password that is still missing.
            spec.m_medium = Medium::Opto;
            spec.m_text = text;
            spec.m_port = port;
            return spec;
        }
        return makeSerial(text, port, hasRate ? rate : QString(), error);
    }

    if (kind == QLatin1String("dial")) {
        QString head, rate;
        bool hasRate = false;
        splitRate(rest, &head, &rate, &hasRate);
        // The rate is already off, so the last colon parts port and number: "COM3:0123" gives
        // "COM3" and "0123". A port name may therefore hold colons itself.
        const int split = head.lastIndexOf(QLatin1Char(':'));
        if (split < 0) {
            // The rate is judged first, as it always was.
            if (hasRate) {
                int baud = 0;
                // This makeDial() call cannot succeed, as the rate was just found bad; it only
                // supplies the error text.
                if (!parseRate(rate, &baud) || !dialRates().contains(baud))
                    return makeDial(text, QString(), QString(), rate, error);
            }
            return failed(error, tr("\"%1\": expected dial:PORT:NUMBER").arg(text));
        }
        return makeDial(text, head.left(split).trimmed(), head.mid(split + 1).trimmed(), hasRate ? rate : QString(),
                        error);
    }

    if (kind == QLatin1String("tcp")) {
        QString host;
        QString port;
        if (rest.startsWith(QLatin1Char('['))) {
            const int close = rest.indexOf(QLatin1Char(']'));
            // midRef() gives an empty piece when "]" ends the text, so "[::1]" without a port
            // fails here too. For "[::1]:5000" close is 4: the host is characters 1 to 3, the port
            // starts at 6.
            if (close < 0 || rest.midRef(close + 1, 1) != QLatin1String(":"))
                return failed(error, tr("\"%1\": expected tcp:[ADDRESS]:PORT").arg(text));
            host = rest.mid(1, close - 1);
            port = rest.mid(close + 2);
        } else {
            const int split = rest.lastIndexOf(QLatin1Char(':'));
            if (split < 0)
                return failed(error, tr("\"%1\": expected tcp:HOST:PORT").arg(text));
            host = rest.left(split).trimmed();
            port = rest.mid(split + 1).trimmed();
        }
        return makeTcp(text, host, port, error);
    }

    return failed(error,
                  tr("\"%1\": unknown kind of connection \"%2\"; use serial:, opto:, dial: or tcp:").arg(text, kind));
}

// Names the port or host a connection occupies. The kind of serial connection is left out on
// purpose: serial:, opto: and dial: on one port give the same key.
QString VConnectionSpec::resourceKey() const
{
    switch (m_medium) {
    case Medium::Serial:
    case Medium::Opto:
    case Medium::Dial: {
        // A link to a device (/tmp/modem -> /dev/pts/7) is the same port.
        const QFileInfo info(m_port);
        // A port that is not found as a file keeps its name as given, since canonicalFilePath()
        // would return an empty string for it.
        QString port = info.exists() ? info.canonicalFilePath() : m_port;
#ifdef Q_OS_WIN
        // Windows device names ignore case: com3 and COM3 are one port.
        port = port.toUpper();
#endif
        return QStringLiteral("port:") + port;
    }
    case Medium::Tcp:
        // Host names ignore case. Nothing is looked up here, so two names of one machine still
        // give two keys; resourceKeys() compares by address.
        return QStringLiteral("tcp:%1:%2").arg(m_host.toLower()).arg(m_tcpPort);
    case Medium::None:
        break;
    }
    return QString();
}

// True only for a host name. A literal address already gives resourceKeys() all it needs, with an
// empty list passed in.
bool VConnectionSpec::needsLookup() const
{
    return m_medium == Medium::Tcp && QHostAddress(m_host).isNull();
}

QStringList VConnectionSpec::resourceKeys(const QList<QHostAddress> &resolved) const
{
    if (m_medium != Medium::Tcp)
        return {resourceKey()};
    QList<QHostAddress> addresses = resolved;
    const QHostAddress literal(m_host);
    // A literal address overrides whatever list the caller passed.
    if (!literal.isNull())
        addresses = {literal};
    // With no address known, the key falls back to the host name.
    if (addresses.isEmpty())
        return {resourceKey()};
    QStringList keys;
    // The loop takes a copy because the address is rewritten below before it becomes a key.
    for (QHostAddress address : qAsConst(addresses)) {
        // ::ffff:10.0.0.7 is 10.0.0.7; a scope does not make another host.
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4)
            address = QHostAddress(v4);
        address.setScopeId(QString());
        const QString key = QStringLiteral("tcp:%1:%2").arg(address.toString()).arg(m_tcpPort);
        // Addresses that differ only in form or scope have become equal by now, and one key is
        // enough for them.
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

// Returns a new channel, owned by parent if there is one and otherwise by the caller, not opened
// yet. Null comes back with a reason in error, for a failed lookup or for no medium.
VChannel *VConnectionSpec::createChannel(const QString &password, QObject *parent, QString *error) const
{
    VChannel *channel = nullptr;
    switch (m_medium) {
    case Medium::Serial: {
        auto *serial = new VChannelDirectSerial(parent);
        serial->setPortName(m_port);
        serial->setBaudRate(DirectRate);
        // The opening rate: the modem's service port's unless one was named.
        serial->setDirectRate(m_baudRate > 0 ? m_baudRate : DirectRate);
        channel = serial;
        break;
    }
    case Medium::Opto: {
        auto *opto = new VChannelOpto(parent);
        opto->setPortName(m_port);
        opto->setMeterPassword(m_meterPassword);
        channel = opto;
        break;
    }
    case Medium::Dial: {
        auto *csd = new VChannelCSD(parent);
        csd->setPortName(m_port);
        csd->setBaudRate(m_baudRate);
        csd->setPhoneNumber(m_number);
        channel = csd;
        break;
    }
    case Medium::Tcp: {
        QHostAddress address;
        // The lookup comes before the channel is created, so a failure leaves nothing to delete.
        if (!lookUp(m_host, &address, error))
            return nullptr;
        auto *socket = new VChannelSocket(parent);
        // The channel needs the numeric address: its open() puts the host into a QHostAddress,
        // which does not resolve names.
        socket->setHost(address.toString());
        socket->setPort(m_tcpPort);
        channel = socket;
        break;
    }
    case Medium::None:
        if (error)
            *error = tr("No connection given");
        return nullptr;
    }
    // Both failing cases have returned already, so channel is not null here.
    channel->setPassword(password);
    return channel;
}

bool VConnectionSpec::lookUp(const QString &host, QHostAddress *address, QString *error)
{
    if (address->setAddress(host))
        return true;
    // fromName() blocks the calling thread until the lookup ends, which can take seconds when a
    // name server is silent.
    const QHostInfo info = QHostInfo::fromName(host);
    const auto addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        if (error)
            *error = tr("Host \"%1\" not found: %2").arg(host, info.errorString());
        return false;
    }
    *address = addresses.first();
    // The first IPv4 address wins even if IPv6 ones are listed before it; without any, the first
    // address of the answer stays.
    for (const QHostAddress &candidate : addresses) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            *address = candidate;
            break;
        }
    }
    return true;
}
