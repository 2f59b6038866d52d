#include "cli/cliapplication.h"

#include "channels/vfiletrust.h"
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
#include <QDir>
#include <QFileInfo>

namespace {
const QString JsonOption = QStringLiteral("json");
const QString QuietOption = QStringLiteral("quiet");
const QString LogOption = QStringLiteral("log");
const QString VersionOption = QStringLiteral("version");
const QString HelpOption = QStringLiteral("help");
} // namespace

// The order here is the order of the command list in the help. Each raw pointer becomes a
// unique_ptr owned by m_verbs.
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

// Defined here because the header only forward-declares CliVerb, and deleting through unique_ptr
// needs the complete type.
CliApplication::~CliApplication() = default;

// Matches the whole name, case-sensitively. The pointer stays owned by m_verbs, and nullptr means
// there is no such command.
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
    QCommandLineOption log(
        LogOption, tr("Write the traffic with the modem to FILE, with timestamps; passwords are masked."), tr("FILE"));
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
    // The longest name sets the column. If it had 9 characters, "batch" would be padded to 11, and
    // after the two leading spaces every summary would start at the 14th character.
    int width = 0;
    for (const auto &verb : m_verbs)
        width = qMax(width, verb->name().size());
    QString text = tr("Commands:") + QLatin1Char('\n');
    for (const auto &verb : m_verbs)
        text += QStringLiteral("  ") + verb->name().leftJustified(width + 2) + verb->summary() + QLatin1Char('\n');
    text += QLatin1Char('\n') + tr("\"brenox-cli COMMAND --help\" shows the options of a command.");
    return text;
}

void CliApplication::setUpVerbParser(QCommandLineParser &parser, CliVerb *verb) const
{
    verb->addOptions(parser);
    addCommonOptions(parser, verb->usesConnection(), verb->recordsInventory());
    parser.setApplicationDescription(verb->summary());
    parser.addPositionalArgument(verb->name(), QString(), (verb->name() + QLatin1Char(' ') + verb->syntax()).trimmed());
}

CliVerb *CliApplication::verbAfterItsOptions(const QStringList &arguments) const
{
    for (int i = 1; i < arguments.size(); ++i) {
        CliVerb *verb = findVerb(arguments.at(i));
        if (!verb)
            continue;
        QCommandLineParser parser;
        setUpVerbParser(parser, verb);
        if (parser.parse(arguments) && parser.positionalArguments().value(0) == verb->name())
            return verb;
    }
    return nullptr;
}

QString CliApplication::withConnection(QString help, const QString &command)
{
    // Qt's usage line in Qt's words, whatever the language: "[options]"
    // comes from Qt's catalogue.
    // Named through variables: the words are Qt's, not this catalogue's.
    static const char *const QtContext = "QCommandLineParser";
    static const char *const QtOptions = "[options]";
    const QString options = QCoreApplication::translate(QtContext, QtOptions);
    help.replace(options + QLatin1Char(' ') + command,
                 tr("[connection]") + QLatin1Char(' ') + options + QLatin1Char(' ') + command);
    return help;
}

// Returns Usage so that callers can report and leave in one statement. The hint names the verb
// once it is known, otherwise the general help.
CliExitStatus CliApplication::usageError(CliOutput &output, const QString &text, const QString &verb) const
{
    output.error(text);
    if (verb.isEmpty())
        output.message(tr("Try \"brenox-cli --help\"."));
    else
        output.message(tr("Try \"brenox-cli %1 --help\".").arg(verb));
    return CliExitStatus::Usage;
}

void CliApplication::startInventoryWriterAhead(int argc, char *argv[])
{
    // Loading the database driver costs more than a modem's answers take:
    // done by the writer beside the start of a command that may record,
    // the inventory is open by the time the records come. Only a library
    // is loaded before the command line is known to be good (no database
    // is touched); a usage error found later has cost nothing but that.
    // The names are ASCII and compared as the bytes come: no translation
    // is installed yet, and turning the arguments into text would first
    // set up the locale's codec, on the way of the thread's start.
    const QByteArray noInventory = QByteArray("--") + CliInventoryOption::NoInventoryOption;
    for (int i = 1; i < argc; ++i) {
        if (noInventory == argv[i])
            return;
    }
    const CliApplication names;
    for (int i = 1; i < argc; ++i) {
        if (const CliVerb *verb = names.findVerb(QLatin1String(argv[i])); verb && verb->recordsInventory()) {
            CliInventoryOption::startWriterAhead();
            return;
        }
    }
}

int CliApplication::run(const QStringList &arguments)
{
    CliOutput output;
    // Known before the command line is understood, so that even a usage
    // error comes as a result object and stays quiet.
    output.setJson(arguments.contains(QStringLiteral("--") + JsonOption));
    output.setQuiet(arguments.contains(QStringLiteral("--") + QuietOption) || arguments.contains(QStringLiteral("-q")));
    int status = static_cast<int>(dispatch(arguments, output));
    if (status == 0)
        status = output.statusAfterWork();
    if (output.isOutputClosed())
        status = static_cast<int>(CliExitStatus::OutputClosed);
    output.finish(status);
    return output.isOutputClosed() ? static_cast<int>(CliExitStatus::OutputClosed) : status;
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
    const QString commandSyntax = tr("COMMAND [arguments]");
    general.addPositionalArgument(QStringLiteral("command"), tr("The command to run (see above)."), commandSyntax);
    CliVerb *verb = nullptr;
    if (general.parse(arguments)) {
        if (general.isSet(HelpOption)) {
            output.result(withConnection(general.helpText(), commandSyntax));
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
        verb = findVerb(rest.first());
        if (!verb)
            return usageError(output, tr("Unknown command \"%1\".").arg(rest.first()));
    } else {
        // A command's own option may stand before the command's name
        // ("--new-password-file F passwd"): the command is the argument
        // that names one and whose options take the whole line with it
        // as the first positional argument.
        verb = verbAfterItsOptions(arguments);
        if (!verb)
            return usageError(output, general.errorText());
    }
    output.setField(QStringLiteral("command"), verb->name());

    // Second pass: everything again with the command's own options, which
    // may stand anywhere before or after the command's name.
    QCommandLineParser parser;
    setUpVerbParser(parser, verb);
    if (!parser.parse(arguments))
        return usageError(output, parser.errorText(), verb->name());
    if (parser.isSet(HelpOption)) {
        const QString help = parser.helpText();
        output.result(verb->usesConnection() ? withConnection(help, verb->name()) : help);
        return CliExitStatus::Done;
    }
    const QStringList verbArguments = parser.positionalArguments().mid(1);
    if (verbArguments.size() < verb->minArguments())
        return usageError(output, tr("%1 needs %2").arg(verb->name(), verb->syntax()), verb->name());
    if (verbArguments.size() > verb->maxArguments())
        return usageError(output,
                          tr("Too many arguments for %1: %2").arg(verb->name(), verbArguments.join(QLatin1Char(' '))),
                          verb->name());
    const QString sameFile = verb->checksItsOutputs() ? QString() : sameFileProblem(parser, verbArguments);
    if (!sameFile.isEmpty()) {
        output.error(sameFile);
        return CliExitStatus::Usage;
    }
    return CliInventoryOption::strictStatus(parser, verb->run(parser, verbArguments, output));
}

QString CliApplication::sameFileProblem(const QCommandLineParser &parser, const QStringList &arguments)
{
    // The options whose file the command writes; every other file named on
    // the command line (an option's value or an argument) may be read.
    static const QStringList outputOptions = {LogOption, QStringLiteral("o"), QStringLiteral("output"),
                                              QStringLiteral("backup"), QStringLiteral("report")};
    struct Named
    {
        QString option; // as given, without dashes; empty for an argument
        QString path;
    };
    QVector<Named> outputs;
    QVector<Named> inputs;
    QStringList seen;
    for (const QString &option : parser.optionNames()) {
        if (seen.contains(option))
            continue;
        seen << option;
        for (const QString &value : parser.values(option)) {
            if (value.isEmpty())
                continue;
            if (outputOptions.contains(option))
                outputs.append({option, value});
            else if (QFileInfo(value).isFile())
                inputs.append({option, value});
        }
    }
    for (const QString &argument : arguments) {
        if (QFileInfo(argument).isFile())
            inputs.append({QString(), argument});
    }
    const auto dashed = [](const QString &option) {
        return (option.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + option;
    };
    const auto same = [](const QString &a, const QString &b) {
        const QString identity = VFileTrust::identity(a);
        if (!identity.isEmpty())
            return identity == VFileTrust::identity(b);
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    for (int i = 0; i < outputs.size(); ++i) {
        const Named &output = outputs.at(i);
        for (const Named &input : qAsConst(inputs)) {
            if (!same(output.path, input.path))
                continue;
            const QString read = input.option.isEmpty() ? input.path
                                                        : dashed(input.option) + QLatin1Char(' ') + input.path;
            return tr("%1 %2 is the same file as %3, which the command reads: it would be overwritten. Name another "
                      "file; nothing was touched")
                .arg(dashed(output.option), output.path, read);
        }
        for (int j = i + 1; j < outputs.size(); ++j) {
            if (same(output.path, outputs.at(j).path))
                return tr("%1 and %2 name the same file %3: one would overwrite the other. Name another file; "
                          "nothing was touched")
                    .arg(dashed(output.option), dashed(outputs.at(j).option), output.path);
        }
    }
    return QString();
}
