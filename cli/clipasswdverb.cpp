/*
 * Changes the modem's password in a fixed order: the session is prepared, the new password is read
 * or typed, then checked, and only then sent. newPassword gets the text, and run does the rest,
 * including finishing the session. When the change does not end with Done, run also tells which
 * password the modem is left with, as far as changePassword reported it.
 */
#include "cli/clipasswdverb.h"

#include "cli/clioutput.h"
#include "cli/clipassword.h"
#include "cli/clisession.h"
#include "vocabulary/vmodemcommands.h"
#include "workflow/vmodemsession.h"

#include <QCommandLineParser>

namespace {
const QString NewPasswordFileOption = QStringLiteral("new-password-file");
}

QString CliPasswdVerb::summary() const
{
    return tr("Change the modem's password.");
}

void CliPasswdVerb::addOptions(QCommandLineParser &parser) const
{
    parser.addOption({NewPasswordFileOption,
                      tr("The new password from the first line of FILE (else asked twice on the terminal)."),
                      tr("FILE")});
}

// A named file wins; without one the text is typed twice and must match. On false, error holds the
// reason, but password may already hold the first typed text, so it may be used only after true.
bool CliPasswdVerb::newPassword(const QCommandLineParser &parser, QString *password, QString *error)
{
    if (parser.isSet(NewPasswordFileOption))
        return CliPassword::readFile(parser.value(NewPasswordFileOption), password, error);
    if (!CliPassword::canAsk()) {
        *error = tr("No new password: use --new-password-file FILE or run on a terminal to be asked");
        return false;
    }
    QString again;
    if (!CliPassword::ask(tr("New modem password: "), password)
        || !CliPassword::ask(tr("New modem password again: "), &again)) {
        *error = tr("No new password was typed");
        return false;
    }
    if (*password != again) {
        *error = tr("Passwords are not equal");
        return false;
    }
    return true;
}

CliExitStatus CliPasswdVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    // The current password is asked first, then the new one; the modem is
    // reached only when both are there and the new one can be sent.
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    QString password;
    QString error;
    if (!newPassword(parser, &password, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    // The one rule every password passes, with its words.
    error = VModemCommands::passwordError(password);
    if (!error.isEmpty()) {
        output.error(error);
        return CliExitStatus::Usage;
    }

    // Starts as Old, so if changePassword fails without touching it, the old password is reported
    // as still valid.
    VModemSession::PasswordAfterChange holds = VModemSession::PasswordAfterChange::Old;
    status = session.report(session.modem().changePassword(password, &holds));
    // Runs after success and failure alike, before either path below returns.
    session.finish();
    if (status == CliExitStatus::Done) {
        output.message(tr("Password changed"));
        return status;
    }
    // Interrupted or cut off after PSW went out: the next run must know
    // which password to give.
    switch (holds) {
    case VModemSession::PasswordAfterChange::Old:
        if (status != CliExitStatus::Usage)
            output.error(tr("The modem still has the old password."));
        break;
    case VModemSession::PasswordAfterChange::New:
        // An error rather than a message, so that it shows even with --quiet and enters the JSON
        // error text.
        output.error(tr("The modem took the new password: it has the new password now."));
        break;
    case VModemSession::PasswordAfterChange::Unknown:
        output.error(tr("It is not known which password the modem has now (the answer to the change was lost): "
                        "try the new password first, then the old one."));
        break;
    }
    // The failure status stays even when the modem took the new password; only the texts above
    // tell the two cases apart.
    return status;
}
