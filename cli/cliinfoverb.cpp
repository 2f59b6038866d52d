/*
 * Reads the modem's information items and shows each as a labelled line and as a member of one
 * JSON object. The session is finished before anything is printed, because the items are in memory
 * by then.
 */
#include "cli/cliinfoverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "protocol/vmodeminfo.h"
#include "workflow/vmodemsession.h"

#include <QJsonObject>

QString CliInfoVerb::summary() const
{
    return tr("Show the modem's identity and radio status.");
}

CliExitStatus CliInfoVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    VModemInfo modemInfo;
    status = session.report(session.modem().info(&modemInfo, tr("Reading modem information...")));
    if (status != CliExitStatus::Done)
        return status;
    session.finish();

    QJsonObject info;
    for (const VModemInfo::Item &item : modemInfo) {
        // The object keeps the raw value, while the text line passes through printable(). If a
        // code came twice, the object would hold the last value and the text would show both
        // lines.
        info.insert(item.code, item.value);
        output.result(VModemInfo::label(item.code).leftJustified(VModemInfo::LabelWidth)
                      + CliOutput::printable(item.value));
    }
    output.setField(QStringLiteral("info"), info);
    return CliExitStatus::Done;
}
