#include "channels/vconnectionspec.h"

#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "settings/vpreferences.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>

namespace {

// Written by people around the digits of a phone number; dropped on the line.
const QString NumberSeparators = QStringLiteral(" -().");

bool parseRate(const QString &text, int *rate)
{
    bool ok = false;
    *rate = text.toInt(&ok, 10);
    return ok && *rate > 0;
}

// Splits "X@RATE" into X and RATE; hasRate false when there is no "@".
void splitRate(const QString &text, QString *head, QString *rate, bool *hasRate)
{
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

VConnectionSpec VConnectionSpec::parse(const QString &input, QString *error)
{
    VConnectionSpec spec;
    const QString text = input.trimmed();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return VConnectionSpec();
    };
    if (text.isEmpty())
        return fail(tr("no connection given"));
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? text : text.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    spec.m_text = text;

    if (kind == QLatin1String("serial") || kind == QLatin1String("opto")) {
        QString port, rate;
        bool hasRate = false;
        splitRate(rest, &port, &rate, &hasRate);
        port = port.trimmed();
        if (port.isEmpty())
            return fail(tr("\"%1\": no serial port after \"%2:\"").arg(text, kind));
        if (kind == QLatin1String("opto")) {
            if (hasRate)
                return fail(tr("\"%1\": an optical connection takes no baud rate, the meter sets it").arg(text));
            spec.m_medium = Medium::Opto;
            spec.m_meterPassword = VPreferences::defaultMeterPassword();
        } else {
            int baud = DirectRate;
            if (hasRate && (!parseRate(rate, &baud) || baud != DirectRate))
                return fail(tr("\"%1\": baud rate \"%2\": a modem on a direct cable talks at %3 baud only")
                                .arg(text, rate)
                                .arg(DirectRate));
            spec.m_medium = Medium::Serial;
            spec.m_baudRate = DirectRate;
        }
        spec.m_port = port;
        return spec;
    }

    if (kind == QLatin1String("dial")) {
        QString head, rate;
        bool hasRate = false;
        splitRate(rest, &head, &rate, &hasRate);
        int baud = DefaultDialRate;
        if (hasRate && (!parseRate(rate, &baud) || !dialRates().contains(baud))) {
            QStringList rates;
            for (int r : dialRates())
                rates << QString::number(r);
            return fail(tr("\"%1\": baud rate \"%2\" is not one of %3").arg(text, rate, rates.join(QLatin1String(", "))));
        }
        const int split = head.lastIndexOf(QLatin1Char(':'));
        if (split < 0)
            return fail(tr("\"%1\": expected dial:PORT:NUMBER").arg(text));
        const QString port = head.left(split).trimmed();
        const QString number = head.mid(split + 1).trimmed();
        if (port.isEmpty())
            return fail(tr("\"%1\": no serial port of the local modem").arg(text));
        if (number.isEmpty())
            return fail(tr("\"%1\": no phone number").arg(text));
        for (const QChar c : number) {
            if (!NumberSeparators.contains(c) && VChannelCSD::dialString(QString(c)).isEmpty())
                return fail(tr("\"%1\": the phone number holds \"%2\", which cannot be dialled").arg(text, QString(c)));
        }
        if (VChannelCSD::dialString(number).isEmpty())
            return fail(tr("\"%1\": the phone number has nothing to dial").arg(text));
        spec.m_medium = Medium::Dial;
        spec.m_port = port;
        spec.m_number = number;
        spec.m_baudRate = baud;
        return spec;
    }

    if (kind == QLatin1String("tcp")) {
        QString host;
        QString port;
        if (rest.startsWith(QLatin1Char('['))) {
            const int close = rest.indexOf(QLatin1Char(']'));
            if (close < 0 || rest.midRef(close + 1, 1) != QLatin1String(":"))
                return fail(tr("\"%1\": expected tcp:[ADDRESS]:PORT").arg(text));
            host = rest.mid(1, close - 1);
            port = rest.mid(close + 2);
        } else {
            const int split = rest.lastIndexOf(QLatin1Char(':'));
            if (split < 0)
                return fail(tr("\"%1\": expected tcp:HOST:PORT").arg(text));
            host = rest.left(split).trimmed();
            port = rest.mid(split + 1).trimmed();
        }
        if (host.isEmpty())
            return fail(tr("\"%1\": no host").arg(text));
        if (host.contains(QLatin1Char(' ')))
            return fail(tr("\"%1\": the host \"%2\" holds a blank").arg(text, host));
        bool ok = false;
        const uint number = port.toUInt(&ok, 10);
        if (!ok || number < 1 || number > 65535)
            return fail(tr("\"%1\": TCP port \"%2\" is not a number from 1 to 65535").arg(text, port));
        spec.m_medium = Medium::Tcp;
        spec.m_host = host;
        spec.m_tcpPort = static_cast<quint16>(number);
        return spec;
    }

    return fail(tr("\"%1\": unknown kind of connection \"%2\"; use serial:, opto:, dial: or tcp:").arg(text, kind));
}

QString VConnectionSpec::resourceKey() const
{
    switch (m_medium) {
    case Medium::Serial:
    case Medium::Opto:
    case Medium::Dial: {
        // A link to a device (/tmp/modem -> /dev/pts/7) is the same port.
        const QFileInfo info(m_port);
        QString port = info.exists() ? info.canonicalFilePath() : m_port;
#ifdef Q_OS_WIN
        port = port.toUpper();
#endif
        return QStringLiteral("port:") + port;
    }
    case Medium::Tcp:
        return QStringLiteral("tcp:%1:%2").arg(m_host.toLower()).arg(m_tcpPort);
    case Medium::None:
        break;
    }
    return QString();
}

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
    if (!literal.isNull())
        addresses = {literal};
    if (addresses.isEmpty())
        return {resourceKey()};
    QStringList keys;
    for (QHostAddress address : qAsConst(addresses)) {
        // ::ffff:10.0.0.7 is 10.0.0.7; a scope does not make another host.
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        if (isV4)
            address = QHostAddress(v4);
        address.setScopeId(QString());
        const QString key = QStringLiteral("tcp:%1:%2").arg(address.toString()).arg(m_tcpPort);
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

VChannel *VConnectionSpec::createChannel(const QString &password, QObject *parent, QString *error) const
{
    VChannel *channel = nullptr;
    switch (m_medium) {
    case Medium::Serial: {
        auto *serial = new VChannelDirectSerial(parent);
        serial->setPortName(m_port);
        serial->setBaudRate(DirectRate);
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
        if (!address.setAddress(m_host)) {
            const QHostInfo info = QHostInfo::fromName(m_host);
            const auto addresses = info.addresses();
            if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
                if (error)
                    *error = tr("Host \"%1\" not found: %2").arg(m_host, info.errorString());
                return nullptr;
            }
            address = addresses.first();
            for (const QHostAddress &candidate : addresses) {
                if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                    address = candidate;
                    break;
                }
            }
        }
        auto *socket = new VChannelSocket(parent);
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
    channel->setPassword(password);
    return channel;
}
