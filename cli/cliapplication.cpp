#include "cli/cliapplication.h"

#include "cli/clibatchverb.h"
#include "cli/clicheckverb.h"
#include "cli/cliconnection.h"
#include "cli/clidiffverb.h"
#include "cli/clifirmwareverb.h"
#include "cli/cliinfoverb.h"
#include "cli/cliinventoryoption.h"
#include "cli/cliinventoryverb.h"
#include "cli/climodemcommandverb.h"
#include "cli/climonitorverb.h"
#include "cli/clioutput.h"
#include "cli/clipasswdverb.h"
#include "cli/cliportsverb.h"
#include "cli/clireadverb.h"
#include "cli/cliversionverb.h"
#include "cli/cliwriteverb.h"

#include <QCommandLineParser>

namespace {
const QString JsonOption = QStringLiteral("json");
const QString QuietOption = QStringLiteral("quiet");
const QString LogOption = QStringLiteral("log");
const QString VersionOption = QStringLiteral("version");
const QString HelpOption = QStringLiteral("help");
} // namespace

CliApplication::CliApplication()
{
    m_verbs.emplace_back(new CliPortsVerb);
    m_verbs.emplace_back(new CliReadVerb);
    m_verbs.emplace_back(new CliWriteVerb);
    m_verbs.emplace_back(new CliDiffVerb);
    m_verbs.emplace_back(new CliInfoVerb);
    m_verbs.emplace_back(new CliMonitorVerb);
    m_verbs.emplace_back(CliModemCommandVerb::reset());
    m_verbs.emplace_back(CliModemCommandVerb::defaults());
    m_verbs.emplace_back(new CliPasswdVerb);
    m_verbs.emplace_back(new CliFirmwareVerb);
    m_verbs.emplace_back(new CliCheckVerb);
    m_verbs.emplace_back(new CliBatchVerb);
    m_verbs.emplace_back(new CliInventoryVerb);
    m_verbs.emplace_back(new CliVersionVerb);
}

CliApplication::~CliApplication() = default;

CliVerb *CliApplication::findVerb(const QString &name) const
{
    for (const auto &verb : m_verbs) {
        if (verb->name() == name)
            return verb.get();
    }
    return nullptr;
}

void CliApplication::addCommonOptions(QCommandLineParser &parser, bool connectionShown, bool inventoryShown) const
{
    CliConnection::addOptions(parser, connectionShown);
    if (inventoryShown)
        CliInventoryOption::addOptions(parser);
    QCommandLineOption log(LogOption, tr("Write the traffic with the modem to FILE, with timestamps; passwords are masked."),
                           tr("FILE"));
    if (!connectionShown)
        log.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(log);
    parser.addOptions({
        {JsonOption, tr("Print one JSON result object on stdout.")},
        {{QStringLiteral("q"), QuietOption}, tr("No progress and no messages; only errors.")},
        {{QStringLiteral("h"), HelpOption}, tr("Show this help.")},
    });
}

QString CliApplication::commandList() const
{
    int width = 0;
    for (const auto &verb : m_verbs)
        width = qMax(width, verb->name().size());
    QString text = tr("Commands:") + QLatin1Char('\n');
    for (const auto &verb : m_verbs)
        text += QStringLiteral("  ") + verb->name().leftJustified(width + 2) + verb->summary() + QLatin1Char('\n');
    text += QLatin1Char('\n') + tr("\"brenox-cli COMMAND --help\" shows the options of a command.");
    return text;
}

CliExitStatus CliApplication::usageError(CliOutput &output, const QString &text, const QString &verb) const
{
    output.error(text);
    if (verb.isEmpty())
        output.message(tr("Try \"brenox-cli --help\"."));
    else
        output.message(tr("Try \"brenox-cli %1 --help\".").arg(verb));
    return CliExitStatus::Usage;
}

int CliApplication::run(const QStringList &arguments)
{
    CliOutput output;
    // Known before the command line is understood, so that even a usage
    // error comes as a result object and stays quiet.
    output.setJson(arguments.contains(QStringLiteral("--") + JsonOption));
    output.setQuiet(arguments.contains(QStringLiteral("--") + QuietOption) || arguments.contains(QStringLiteral("-q")));
    const int status = static_cast<int>(dispatch(arguments, output));
    output.finish(status);
    return status;
}

CliExitStatus CliApplication::dispatch(const QStringList &arguments, CliOutput &output)
{
    // First pass: the options before the command, and the command's name.
    QCommandLineParser general;
    addCommonOptions(general);
    general.addOption({VersionOption, tr("Show the program's version.")});
    general.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    general.setApplicationDescription(tr("Configures Velkora modems from the command line.") + QStringLiteral("\n\n")
                                      + commandList());
    general.addPositionalArgument(QStringLiteral("command"), tr("The command to run (see above)."),
                                  QStringLiteral("COMMAND [arguments]"));
    if (!general.parse(arguments))
        return usageError(output, general.errorText());
    if (general.isSet(HelpOption)) {
        output.result(general.helpText().replace(QStringLiteral("[options] COMMAND"),
                                                 QStringLiteral("[connection] [options] COMMAND")));
        return CliExitStatus::Done;
    }
    if (general.isSet(VersionOption)) {
        output.result(CliVersionVerb::versionLine());
        output.setField(VersionOption, QCoreApplication::applicationVersion());
        return CliExitStatus::Done;
    }
    const QStringList rest = general.positionalArguments();
    if (rest.isEmpty())
        return usageError(output, tr("No command given."));
    CliVerb *verb = findVerb(rest.first());
    if (!verb)
        return usageError(output, tr("Unknown command \"%1\".").arg(rest.first()));
    output.setField(QStringLiteral("command"), verb->name());

    // Second pass: everything again with the command's own options, which
    // may stand anywhere after the command's name.
    QCommandLineParser parser;
    verb->addOptions(parser);
    addCommonOptions(parser, verb->usesConnection(), verb->recordsInventory());
    parser.setApplicationDescription(verb->summary());
    parser.addPositionalArgument(verb->name(), QString(), (verb->name() + QLatin1Char(' ') + verb->syntax()).trimmed());
    if (!parser.parse(arguments))
        return usageError(output, parser.errorText(), verb->name());
    if (parser.isSet(HelpOption)) {
        QString help = parser.helpText();
        if (verb->usesConnection())
            help.replace(QStringLiteral("[options] ") + verb->name(), QStringLiteral("[connection] [options] ") + verb->name());
        output.result(help);
        return CliExitStatus::Done;
    }
    const QStringList verbArguments = parser.positionalArguments().mid(1);
    if (verbArguments.size() < verb->minArguments())
        return usageError(output, tr("%1 needs %2").arg(verb->name(), verb->syntax()), verb->name());
    if (verbArguments.size() > verb->maxArguments())
        return usageError(output, tr("Too many arguments for %1: %2")
                                      .arg(verb->name(), verbArguments.join(QLatin1Char(' '))),
                          verb->name());
    return CliInventoryOption::strictStatus(parser, verb->run(parser, verbArguments, output));
}
