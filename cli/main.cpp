#include "cli/cliapplication.h"
#include "cli/cliconsole.h"
#include "cli/clilanguage.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    CliConsole::prepare();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brenox-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRENOX_VERSION));
    CliLanguage::install(application);
    CliApplication cli;
    return cli.run(QCoreApplication::arguments());
}
