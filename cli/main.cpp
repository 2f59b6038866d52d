#include "cli/cliapplication.h"
#include "cli/cliinterrupt.h"
#include "cli/clilanguage.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    CliInterrupt::ignoreBrokenPipe();
#endif
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brenox-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRENOX_VERSION));
    CliLanguage::install(application);
    CliApplication cli;
    return cli.run(QCoreApplication::arguments());
}
