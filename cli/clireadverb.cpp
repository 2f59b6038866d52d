/*
 * Reads the modem's settings through a CliSession and delivers them to a file or to standard
 * output. The target is checked first, then the session is prepared, read from and finished, and
 * only then is anything written. Each step that fails ends the run with its own status.
 */
#include "cli/clireadverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "cli/clisettingsfile.h"
#include "cli/clisettingsjson.h"
#include "settings/vsettings.h"
#include "workflow/vmodemsession.h"

#include <QCommandLineParser>

namespace {
const QString OutputOption = QStringLiteral("output");
}

QString CliReadVerb::summary() const
{
    return tr("Read the modem's settings into FILE.vcfg, or write them to stdout "
              "in the settings file format.");
}

void CliReadVerb::addOptions(QCommandLineParser &parser) const
{
    parser.addOption({{QStringLiteral("o"), OutputOption},
                      tr("Write the settings to FILE (replaced whole) instead of stdout."),
                      tr("FILE")});
}

CliExitStatus CliReadVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    const QString fileName = parser.value(OutputOption);
    QString error;
    // Checked before the session exists, so an unusable path is reported without a password prompt
    // or any modem traffic.
    if (!fileName.isEmpty() && !CliSettingsFile::checkWritable(fileName, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    VSettings settings;
    status = session.report(session.modem().readSettings(&settings));
    if (status != CliExitStatus::Done)
        return status;
    // The link is closed before the output is written, so it is not held open during a save.
    session.finish();

    // Set before the save, so the settings are in the output's fields even when saving fails;
    // "file" is added only once the save succeeded.
    output.setField(QStringLiteral("settings"), CliSettingsJson::object(settings));
    if (fileName.isEmpty()) {
        output.resultBytes(CliSettingsFile::text(settings));
        return CliExitStatus::Done;
    }
    if (!CliSettingsFile::save(settings, fileName, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("file"), fileName);
    output.message(tr("Settings saved to %1").arg(fileName));
    return CliExitStatus::Done;
}
