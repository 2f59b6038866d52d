#include "cli/cliinfoverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "protocol/vcommand.h"
#include "protocol/vmodeminfo.h"

#include <QJsonObject>

namespace {
// The information dialog's label column.
constexpr int LabelWidth = 33;
} // namespace

QString CliInfoVerb::summary() const
{
    return tr("Show the modem's identity and radio status.");
}

QString CliInfoVerb::label(const QString &code)
{
    // The information dialog's labels, in the order the modem sends them.
    if (code == QLatin1String("HARD")) return tr("Hardware ID");
    if (code == QLatin1String("SOFT")) return tr("Software ID");
    if (code == QLatin1String("TYPE")) return tr("Device Model");
    if (code == QLatin1String("CELL")) return tr("Network Technology");
    if (code == QLatin1String("CGMM")) return tr("Module Type");
    if (code == QLatin1String("CGMR")) return tr("Module Software ID");
    if (code == QLatin1String("IMEI")) return tr("IMEI");
    if (code == QLatin1String("IMSI")) return tr("IMSI");
    if (code == QLatin1String("CCID")) return tr("CCID");
    if (code == QLatin1String("OPER")) return tr("Operator");
    if (code == QLatin1String("SYGN")) return tr("Signal Quality");
    if (code == QLatin1String("TIME")) return tr("Date/Time");
    return code;
}

CliExitStatus CliInfoVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    VCommand command(VModemCommands::Command::Info, tr("Reading modem information..."),
                     session.channel(), session.progressSink());
    command.multiLine = true;
    status = session.run(command);
    if (status != CliExitStatus::Done)
        return status;
    session.finish();

    QJsonObject info;
    for (const VModemInfo::Item &item : VModemInfo::parse(command.lines)) {
        const QString &code = item.code;
        const QString &value = item.value;
        info.insert(code, value);
        output.result(label(code).leftJustified(LabelWidth) + CliOutput::printable(value));
    }
    output.setField(QStringLiteral("info"), info);
    return CliExitStatus::Done;
}
