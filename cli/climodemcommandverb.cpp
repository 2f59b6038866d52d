/*
 * Runs verbs that consist of a single call on the modem session. The factory functions pair a name
 * and summary with a pointer to a VModemSession method, and run() prepares a CliSession, calls
 * through that pointer and turns the outcome into the exit status.
 */
#include "cli/climodemcommandverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "workflow/vmodemsession.h"

CliModemCommandVerb::CliModemCommandVerb(const QString &name, const QString &summary, Step step)
    : m_name(name)
    , m_summary(summary)
    , m_step(step)
{
}

CliModemCommandVerb *CliModemCommandVerb::reset()
{
    return new CliModemCommandVerb(QStringLiteral("reset"), tr("Restart the modem."), &VModemSession::reset);
}

CliModemCommandVerb *CliModemCommandVerb::defaults()
{
    return new CliModemCommandVerb(QStringLiteral("defaults"),
                                   tr("Put the modem's settings back to its defaults "
                                      "(the window's Write Default Settings)."),
                                   &VModemSession::defaults);
}

CliExitStatus CliModemCommandVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    // The stored member pointer needs an object, so it is bound here, after prepare() has
    // succeeded.
    status = session.report((session.modem().*m_step)());
    session.finish();
    if (status == CliExitStatus::Done)
        output.message(tr("Done"));
    return status;
}
