#include "cli/climodemcommandverb.h"

#include "cli/clioutput.h"
#include "cli/clisession.h"
#include "protocol/vcommand.h"

CliModemCommandVerb::CliModemCommandVerb(const QString &name, const QString &summary,
                                         VModemCommands::Command command, const QString &progressText)
    : m_name(name)
    , m_summary(summary)
    , m_command(command)
    , m_progressText(progressText)
{
}

CliModemCommandVerb *CliModemCommandVerb::reset()
{
    return new CliModemCommandVerb(QStringLiteral("reset"), tr("Restart the modem."),
                                   VModemCommands::Command::Reset, tr("Resetting Modem..."));
}

CliModemCommandVerb *CliModemCommandVerb::defaults()
{
    return new CliModemCommandVerb(QStringLiteral("defaults"),
                                   tr("Put the modem's settings back to its defaults "
                                      "(the window's Write Default Settings)."),
                                   VModemCommands::Command::FactoryDefaults, tr("Writing default Modem settings..."));
}

CliExitStatus CliModemCommandVerb::run(const QCommandLineParser &parser, const QStringList &, CliOutput &output)
{
    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;
    VCommand command(m_command, m_progressText, session.channel(), session.progressSink());
    status = session.run(command);
    session.finish();
    if (status == CliExitStatus::Done)
        output.message(tr("Done"));
    return status;
}
