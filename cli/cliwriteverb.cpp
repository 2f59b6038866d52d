#include "cli/cliwriteverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "cli/clisettingsdiff.h"
#include "cli/clisettingsfile.h"
#include "vocabulary/vmodemcommands.h"
#include "protocol/vreadsettings.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettings.h"

#include <QCommandLineParser>

namespace {
const QString VerifyOption = QStringLiteral("verify");
const QString DryRunOption = QStringLiteral("dry-run");
} // namespace

QString CliWriteVerb::summary() const
{
    return tr("Write the settings of FILE.vcfg into the modem.");
}

void CliWriteVerb::addOptions(QCommandLineParser &parser) const
{
    parser.addOptions({
        {VerifyOption, tr("Read the settings back after writing and compare them with the file.")},
        {DryRunOption, tr("Only read the modem and show what the write would change; write nothing.")},
    });
}

CliExitStatus CliWriteVerb::run(const QCommandLineParser &parser, const QStringList &arguments,
                                CliOutput &output)
{
    if (parser.isSet(VerifyOption) && parser.isSet(DryRunOption)) {
        output.error(tr("--verify and --dry-run exclude each other"));
        return CliExitStatus::Usage;
    }
    VSettings file;
    QString error;
    if (!CliSettingsFile::load(arguments.first(), file, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    // Refused here, before the link is opened: the modem takes every packet
    // it acknowledges, and a half-written configuration is worse than none.
    QStringList unsendable;
    const QMap<QString, QVariant> &map = file.map();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!VModemCommands::canCarryValue(it.value().toString()))
            unsendable << it.key();
    }
    if (!unsendable.isEmpty()) {
        output.error(tr("%1: the value of %2 cannot be sent to the modem: it contains \";\", "
                        "a line break or a character outside Latin-1")
                         .arg(arguments.first(), unsendable.join(QLatin1String(", "))));
        return CliExitStatus::Usage;
    }

    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    if (parser.isSet(DryRunOption))
        return dryRun(session, file, output);

    VWriteSettings writing(session.channel(), session.progressSink());
    writing.setSettings(file);
    status = session.run(writing);
    // An interrupt is told as such, without the operation's error text;
    // but that packets were stored must still be said.
    if (status == CliExitStatus::Interrupted && writing.mayHoldMix())
        output.error(VWriteSettings::mixedWarning());
    if (status != CliExitStatus::Done)
        return status;
    output.setField(QStringLiteral("written"), map.size());
    if (parser.isSet(VerifyOption))
        return verify(session, file, output);
    session.finish();
    output.message(tr("Done"));
    return CliExitStatus::Done;
}

CliExitStatus CliWriteVerb::dryRun(CliSession &session, const VSettings &file, CliOutput &output)
{
    VReadSettings reading(session.channel(), session.progressSink());
    const CliExitStatus status = session.run(reading);
    if (status != CliExitStatus::Done)
        return status;
    session.finish();
    const auto differences = CliSettingsDiff::compare(reading.settings, file);
    output.setField(QStringLiteral("differences"), CliSettingsDiff::json(differences));
    output.setField(QStringLiteral("written"), 0);
    if (differences.isEmpty()) {
        output.message(tr("Dry run: the modem already holds every value of the file; nothing was written"));
    } else {
        output.resultBytes(CliSettingsDiff::table(differences).toLocal8Bit());
        output.message(tr("Dry run: nothing was written"));
    }
    return CliExitStatus::Done;
}

CliExitStatus CliWriteVerb::verify(CliSession &session, const VSettings &file, CliOutput &output)
{
    VReadSettings reading(session.channel(), session.progressSink());
    const CliExitStatus status = session.run(reading);
    if (status != CliExitStatus::Done)
        return status;
    session.finish();
    const auto differences = CliSettingsDiff::compare(reading.settings, file);
    output.setField(QStringLiteral("differences"), CliSettingsDiff::json(differences));
    output.setField(QStringLiteral("verified"), differences.isEmpty());
    if (differences.isEmpty()) {
        output.message(tr("Done: every value read back matches the file"));
        return CliExitStatus::Done;
    }
    output.resultBytes(CliSettingsDiff::table(differences).toLocal8Bit());
    output.error(tr("Verification failed: the modem holds other values for %1")
                     .arg(CliSettingsDiff::keys(differences).join(QLatin1String(", "))));
    return CliExitStatus::Mismatch;
}
