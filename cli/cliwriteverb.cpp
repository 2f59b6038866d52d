/*
 * Writes a settings file into the modem, optionally reading it back, or only shows what a write
 * would change. run() first puts the file through checks that need no modem, then prepares a
 * CliSession and either hands over to dryRun() or has the session write. Results go to the output
 * as named fields, a difference table and messages, and the return value is the exit status. Where
 * a step has succeeded, the link is closed before its result is told.
 */
#include "cli/cliwriteverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "cli/clisettingsdiff.h"
#include "cli/clisettingsfile.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"
#include "settings/vsettingssendcheck.h"
#include "workflow/vmodemsession.h"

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

CliExitStatus CliWriteVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    if (parser.isSet(VerifyOption) && parser.isSet(DryRunOption)) {
        output.error(tr("--verify and --dry-run exclude each other"));
        return CliExitStatus::Usage;
    }
    VSettings file;
    QString error;
    // first() needs a non-empty list, so the caller must have checked the argument count.
    if (!CliSettingsFile::load(arguments.first(), file, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    // Refused here, before the link is opened: the modem takes every packet
    // it acknowledges, and a half-written configuration is worse than none.
    const QStringList unsendable = VSettingsSendCheck::unsendableValues(file.map());
    if (!unsendable.isEmpty()) {
        output.error(tr("%1: %2").arg(arguments.first(), VSettingsSendCheck::valuesText(unsendable)));
        return CliExitStatus::Usage;
    }
    // A server's address the modem cannot reach by ("512") is refused as
    // the window's field refuses it.
    const QStringList addresses = VSettingsSendCheck::addressProblems(VSettingsSchema::textValues(file.map()));
    if (!addresses.isEmpty()) {
        for (const QString &problem : addresses)
            output.error(tr("%1: %2").arg(arguments.first(), problem));
        return CliExitStatus::Usage;
    }

    // Made only after the file has passed: prepare() truncates the --log file, so a refused
    // settings file leaves an earlier log untouched. From here on the destructor closes the link
    // on every return path.
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    if (parser.isSet(DryRunOption))
        return dryRun(session, file, output);

    const bool verify = parser.isSet(VerifyOption);
    VModemSession::WriteReport report;
    const VOutcome outcome = session.modem().writeSettings(file, verify, &report);
    // The report decides here, not the outcome: an outcome other than Done can also mean that the
    // write went through and only the reading back failed or differed.
    if (!report.written) {
        status = session.report(outcome);
        // An interrupt is told as such, without the write's error text;
        // but that packets were stored must still be said.
        if (status == CliExitStatus::Interrupted && report.mayHoldMix)
            output.error(VWriteSettings::mixedWarning());
        return status;
    }
    // Counts the file's keys, not the changed ones: a file of 12 keys gives 12 even if the modem
    // already held them all. It is set before the switch, so a mismatch or a failed read-back
    // still carries it.
    output.setField(QStringLiteral("written"), file.map().size());
    switch (outcome.kind()) {
    case VOutcome::Kind::Done:
        // Closing comes before "Done", so a problem with it is told first and its Link status is
        // handed to the output, although this function still returns Done. The destructor calls
        // finish() again, which does not repeat that error.
        session.finish();
        if (!verify) {
            output.message(tr("Done"));
            return CliExitStatus::Done;
        }
        output.setField(QStringLiteral("differences"), CliSettingsDiff::json(report.differences));
        output.setField(QStringLiteral("verified"), true);
        output.message(tr("Done: every value read back matches the file"));
        return CliExitStatus::Done;
    case VOutcome::Kind::Mismatch:
        session.finish();
        output.setField(QStringLiteral("differences"), CliSettingsDiff::json(report.differences));
        output.setField(QStringLiteral("verified"), false);
        output.resultBytes(CliSettingsDiff::table(report.differences).toLocal8Bit());
        output.error(tr("Verification failed: the modem holds other values for %1")
                         .arg(report.differingKeys().join(QLatin1String(", "))));
        // exitStatus() only maps the outcome; report() would print a second error line after the
        // one above.
        return CliSession::exitStatus(outcome);
    // No "verified" field is set here, since no comparison was completed; that differs from false,
    // which means values were found to differ.
    default:
        // Written; reading it back failed.
        return session.report(outcome);
    }
}

CliExitStatus CliWriteVerb::dryRun(CliSession &session, const VSettings &file, CliOutput &output)
{
    VSettings modem;
    // report() has already told a failed read, so the status is passed on without another message.
    const CliExitStatus status = session.report(session.modem().readSettings(&modem));
    if (status != CliExitStatus::Done)
        return status;
    session.finish();
    const auto differences = CliSettingsDiff::compare(modem, file);
    output.setField(QStringLiteral("differences"), CliSettingsDiff::json(differences));
    output.setField(QStringLiteral("written"), 0);
    // Both branches end in Done: differences do not change the exit status, and a script has to
    // look at the "differences" field, which is an empty array when nothing would change.
    if (differences.isEmpty()) {
        output.message(tr("Dry run: the modem already holds every value of the file; nothing was written"));
    } else {
        output.resultBytes(CliSettingsDiff::table(differences).toLocal8Bit());
        output.message(tr("Dry run: nothing was written"));
    }
    return CliExitStatus::Done;
}
