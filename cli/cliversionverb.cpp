/*
 * Prints the application's name and version as one line and sets the bare version as a field;
 * main() has stored both in QCoreApplication before.
 */
#include "cli/cliversionverb.h"

#include "cli/clioutput.h"

QString CliVersionVerb::summary() const
{
    return tr("Show the program's version.");
}

QString CliVersionVerb::versionLine()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

CliExitStatus CliVersionVerb::run(const QCommandLineParser &, const QStringList &, CliOutput &output)
{
    output.result(versionLine());
    output.setField(QStringLiteral("version"), QCoreApplication::applicationVersion());
    return CliExitStatus::Done;
}
