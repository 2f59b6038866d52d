/*
 * Compares a settings file with the settings read from the modem and reports the differences as a
 * JSON field and a text table. The file is loaded before the session is prepared, so an unreadable
 * one ends the run without a modem.
 */
#include "cli/clidiffverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "cli/clisettingsdiff.h"
#include "cli/clisettingsfile.h"
#include "settings/vsettings.h"
#include "workflow/vmodemsession.h"

QString CliDiffVerb::summary() const
{
    return tr("Compare the modem's settings with FILE.vcfg: key, name, modem value, file value "
              "of every difference.");
}

CliExitStatus CliDiffVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    VSettings file;
    QString error;
    if (!CliSettingsFile::load(arguments.first(), file, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    VSettings modem;
    // report() turns the outcome of the session's call into the exit status to return.
    status = session.report(session.modem().readSettings(&modem));
    if (status != CliExitStatus::Done)
        return status;
    session.finish();

    const auto differences = CliSettingsDiff::compare(modem, file);
    output.setField(QStringLiteral("differences"), CliSettingsDiff::json(differences));
    if (differences.isEmpty()) {
        output.message(tr("No differences"));
        return CliExitStatus::Done;
    }
    // resultBytes() takes bytes, so the table is converted to the local encoding here.
    output.resultBytes(CliSettingsDiff::table(differences).toLocal8Bit());
    return CliExitStatus::Differences;
}
