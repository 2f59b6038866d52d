/*
 * Turns the connection options of a command line into one VConnectionSpec, or into an invalid one
 * with a reason in *error. The option names below are shared by the declaring and the reading
 * side, so addOptions() must have run on the parser before it parses and connection() asks it.
 * connection() first settles which single medium is chosen, then refuses options that belong to
 * another medium, then reads the values and hands them to that medium's factory. Nothing is opened
 * here except a meter password file.
 */
#include "cli/cliconnection.h"

#include "cli/clipassword.h"
#include "settings/vpreferences.h"

#include <QCommandLineParser>
#include <QStringList>

namespace {
// Names without dashes, as QCommandLineParser wants them; connection() also compares its chosen
// kind with them.
const QString SerialOption = QStringLiteral("serial");
const QString OptoOption = QStringLiteral("opto");
const QString MeterPasswordFileOption = QStringLiteral("meter-password-file");
const QString DialOption = QStringLiteral("dial");
const QString NumberOption = QStringLiteral("number");
const QString BaudOption = QStringLiteral("baud");
const QString TcpOption = QStringLiteral("tcp");
const QString PasswordFileOption = QStringLiteral("password-file");

// The form used in messages; connection() takes these two dashes off again to get back the name.
QString dashed(const QString &option)
{
    return QStringLiteral("--") + option;
}

// "HOST:PORT", "[v6-address]:PORT". False when it is not of that form.
bool splitHostPort(const QString &text, QString *host, quint16 *port)
{
    // The last colon splits, as an IPv6 address has colons of its own: "[::1]:502" gives host
    // "::1" and port 502. No colon (-1) or nothing before it (0) is refused.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString name = text.left(colon);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok, 10);
    // The range is checked before the cast, which would turn 65536 into 0. An empty name is caught
    // here because "[]:80" loses its brackets above. *host and *port are written only on success.
    if (!ok || number == 0 || number > 65535 || name.isEmpty())
        return false;
    *host = name;
    *port = static_cast<quint16>(number);
    return true;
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
        {BaudOption, tr("Line rate for --serial (default 115200) or --dial (default 9600)."), tr("RATE")},
        {TcpOption, tr("Modem listening for TCP connections at HOST:PORT."), tr("HOST:PORT")},
        {PasswordFileOption,
         tr("Modem password from the first line of FILE (else $%1, else asked on the terminal).")
             .arg(QLatin1String(CliPassword::EnvironmentVariable)),
         tr("FILE")},
    });
    // The flag is set before addOption(), which stores a copy. A hidden option still parses, so a
    // verb can find it set and refuse it in its own words, as the batch verb does.
    for (QCommandLineOption &option : options) {
        if (!shown)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Empty when the option was not given.
QString CliConnection::passwordFile(const QCommandLineParser &parser)
{
    return parser.value(PasswordFileOption);
}

VConnectionSpec CliConnection::connection(const QCommandLineParser &parser, QString *error)
{
    // All media given are gathered, not just the first, so that the message can name them:
    // "--serial, --tcp".
    QStringList chosen;
    for (const QString &option : {SerialOption, OptoOption, DialOption, TcpOption}) {
        if (parser.isSet(option))
            chosen << dashed(option);
    }
    if (chosen.isEmpty()) {
        *error = tr("No connection given: use --serial PORT, --opto PORT, "
                    "--dial PORT --number NUMBER or --tcp HOST:PORT");
        return VConnectionSpec();
    }
    if (chosen.size() > 1) {
        *error = tr("Choose one connection, not %1").arg(chosen.join(QLatin1String(", ")));
        return VConnectionSpec();
    }
    // "--dial" becomes "dial", comparable with the option names.
    const QString kind = chosen.first().mid(2);
    if (parser.isSet(NumberOption) && kind != DialOption) {
        *error = tr("--number belongs to --dial");
        return VConnectionSpec();
    }
    if (parser.isSet(MeterPasswordFileOption) && kind != OptoOption) {
        *error = tr("--meter-password-file belongs to --opto");
        return VConnectionSpec();
    }
    // 0 means that no rate was given; it cannot clash with a given one, which must be positive.
    int rate = 0;
    if (parser.isSet(BaudOption)) {
        if (kind != SerialOption && kind != DialOption) {
            *error = tr("--baud belongs to --serial or --dial");
            return VConnectionSpec();
        }
        bool ok = false;
        rate = parser.value(BaudOption).toInt(&ok, 10);
        if (!ok || rate <= 0) {
            *error = tr("--baud needs a positive whole number, not \"%1\"").arg(parser.value(BaudOption));
            return VConnectionSpec();
        }
    }

    // What each medium accepts is the connection description's rule, the
    // same a job list's connection column meets.
    if (kind == SerialOption)
        return VConnectionSpec::serial(parser.value(SerialOption), rate, error);

    if (kind == OptoOption) {
        // The preference applies unless a file is named; a file that cannot be read ends in an
        // error, not in a fall back to the preference.
        QString meterPassword = VPreferences::defaultMeterPassword();
        if (parser.isSet(MeterPasswordFileOption)
            && !CliPassword::readFile(parser.value(MeterPasswordFileOption), &meterPassword, error))
            return VConnectionSpec();
        return VConnectionSpec::opto(parser.value(OptoOption), meterPassword, error);
    }

    if (kind == DialOption) {
        const QString number = parser.value(NumberOption);
        // Covers both a missing --number and an empty one.
        if (number.isEmpty()) {
            *error = tr("--dial needs --number NUMBER");
            return VConnectionSpec();
        }
        return VConnectionSpec::dial(parser.value(DialOption), number, rate, error);
    }

    QString host;
    quint16 port = 0;
    if (!splitHostPort(parser.value(TcpOption), &host, &port)) {
        *error = tr("--tcp needs HOST:PORT with a port from 1 to 65535, not \"%1\"").arg(parser.value(TcpOption));
        return VConnectionSpec();
    }
    // A host name is looked up when the channel is made, by the session.
    return VConnectionSpec::tcp(host, port, error);
}
