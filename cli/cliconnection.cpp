#include "cli/cliconnection.h"

#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "cli/clipassword.h"
#include "vocabulary/vmodemcommands.h"
#include "settings/vpreferences.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QHostInfo>
#include <QStringList>

namespace {
const QString SerialOption = QStringLiteral("serial");
const QString OptoOption = QStringLiteral("opto");
const QString MeterPasswordFileOption = QStringLiteral("meter-password-file");
const QString DialOption = QStringLiteral("dial");
const QString NumberOption = QStringLiteral("number");
const QString BaudOption = QStringLiteral("baud");
const QString TcpOption = QStringLiteral("tcp");
const QString PasswordFileOption = QStringLiteral("password-file");
// As the connection dialog: the meter's P1 message carries exactly eight.
constexpr int MeterPasswordLength = 8;
constexpr int DefaultDialRate = 9600;

QString dashed(const QString &option)
{
    return QStringLiteral("--") + option;
}

// "HOST:PORT", "[v6-address]:PORT". False when it is not of that form.
bool splitHostPort(const QString &text, QString *host, quint16 *port)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString name = text.left(colon);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok, 10);
    if (!ok || number == 0 || number > 65535 || name.isEmpty())
        return false;
    *host = name;
    *port = static_cast<quint16>(number);
    return true;
}

// The socket channel takes an address; a host name is looked up here.
bool resolve(const QString &host, QString *address, QString *error)
{
    QHostAddress parsed;
    if (parsed.setAddress(host)) {
        *address = parsed.toString();
        return true;
    }
    const QHostInfo info = QHostInfo::fromName(host);
    const QList<QHostAddress> found = info.addresses();
    for (const QHostAddress &candidate : found) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            *address = candidate.toString();
            return true;
        }
    }
    if (!found.isEmpty()) {
        *address = found.first().toString();
        return true;
    }
    *error = CliConnection::tr("Cannot find the host %1: %2").arg(host, info.errorString());
    return false;
}
} // namespace

void CliConnection::addOptions(QCommandLineParser &parser, bool shown)
{
    QList<QCommandLineOption> options({
        {SerialOption, tr("Modem cabled to serial port PORT."), tr("PORT")},
        {OptoOption, tr("Modem behind the optical port of a meter on serial port PORT."), tr("PORT")},
        {MeterPasswordFileOption,
         tr("Meter password (8 characters) from the first line of FILE; "
            "default: the preference default."),
         tr("FILE")},
        {DialOption, tr("Dial-up call through the local AT modem on serial port PORT."), tr("PORT")},
        {NumberOption, tr("Phone number to dial (with --dial)."), tr("NUMBER")},
        {BaudOption, tr("Line rate for --serial (default 115200) or --dial (default 9600)."),
         tr("RATE")},
        {TcpOption, tr("Modem listening for TCP connections at HOST:PORT."), tr("HOST:PORT")},
        {PasswordFileOption,
         tr("Modem password from the first line of FILE (else $%1, else asked on the terminal).")
             .arg(QLatin1String(CliPassword::EnvironmentVariable)),
         tr("FILE")},
    });
    for (QCommandLineOption &option : options) {
        if (!shown)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString CliConnection::passwordFile(const QCommandLineParser &parser)
{
    return parser.value(PasswordFileOption);
}

VChannel *CliConnection::createChannel(const QCommandLineParser &parser, QString *error,
                                       CliExitStatus *status)
{
    *status = CliExitStatus::Usage;
    QStringList chosen;
    for (const QString &option : {SerialOption, OptoOption, DialOption, TcpOption}) {
        if (parser.isSet(option))
            chosen << dashed(option);
    }
    if (chosen.isEmpty()) {
        *error = tr("No connection given: use --serial PORT, --opto PORT, "
                    "--dial PORT --number NUMBER or --tcp HOST:PORT");
        return nullptr;
    }
    if (chosen.size() > 1) {
        *error = tr("Choose one connection, not %1").arg(chosen.join(QLatin1String(", ")));
        return nullptr;
    }
    const QString kind = chosen.first().mid(2);
    if (parser.isSet(NumberOption) && kind != DialOption) {
        *error = tr("--number belongs to --dial");
        return nullptr;
    }
    if (parser.isSet(MeterPasswordFileOption) && kind != OptoOption) {
        *error = tr("--meter-password-file belongs to --opto");
        return nullptr;
    }
    int rate = 0;
    if (parser.isSet(BaudOption)) {
        if (kind != SerialOption && kind != DialOption) {
            *error = tr("--baud belongs to --serial or --dial");
            return nullptr;
        }
        bool ok = false;
        rate = parser.value(BaudOption).toInt(&ok, 10);
        if (!ok || rate <= 0) {
            *error = tr("--baud needs a positive whole number, not \"%1\"").arg(parser.value(BaudOption));
            return nullptr;
        }
    }

    if (kind == SerialOption) {
        auto *channel = new VChannelDirectSerial;
        channel->setPortName(parser.value(SerialOption));
        if (rate > 0)
            channel->setDirectRate(rate);
        return channel;
    }

    if (kind == OptoOption) {
        QString meterPassword = VPreferences::defaultMeterPassword();
        if (parser.isSet(MeterPasswordFileOption)
            && !CliPassword::readFile(parser.value(MeterPasswordFileOption), &meterPassword, error))
            return nullptr;
        // The meter's frame ends at control characters as the modem's
        // commands do: the one password rule, then the meter's own length.
        if (const QString problem = VModemCommands::passwordError(meterPassword); !problem.isEmpty()) {
            *error = tr("The meter password cannot be used: %1").arg(problem);
            return nullptr;
        }
        if (meterPassword.size() != MeterPasswordLength) {
            *error = tr("The meter password must be %1 characters long").arg(MeterPasswordLength);
            return nullptr;
        }
        auto *channel = new VChannelOpto;
        channel->setPortName(parser.value(OptoOption));
        channel->setMeterPassword(meterPassword);
        return channel;
    }

    if (kind == DialOption) {
        const QString number = parser.value(NumberOption);
        if (VChannelCSD::dialString(number).isEmpty()) {
            *error = number.isEmpty() ? tr("--dial needs --number NUMBER")
                                      : tr("\"%1\" is not a phone number").arg(number);
            return nullptr;
        }
        auto *channel = new VChannelCSD;
        channel->setPortName(parser.value(DialOption));
        channel->setBaudRate(rate > 0 ? rate : DefaultDialRate);
        channel->setPhoneNumber(number);
        return channel;
    }

    QString host;
    quint16 port = 0;
    if (!splitHostPort(parser.value(TcpOption), &host, &port)) {
        *error = tr("--tcp needs HOST:PORT with a port from 1 to 65535, not \"%1\"")
                     .arg(parser.value(TcpOption));
        return nullptr;
    }
    QString address;
    if (!resolve(host, &address, error)) {
        *status = CliExitStatus::Link;
        return nullptr;
    }
    auto *channel = new VChannelSocket;
    channel->setHost(address);
    channel->setPort(port);
    return channel;
}
