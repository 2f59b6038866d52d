#include "cli/cliapplication.h"
#include "cli/cliconsole.h"
#include "cli/cliinterrupt.h"
#include "cli/clilanguage.h"

#include "workflow/vinventoryrecorder.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    CliConsole::prepare();
#ifdef Q_OS_UNIX
    CliInterrupt::ignoreBrokenPipe();
#endif
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brenox-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRENOX_VERSION));
    CliLanguage::install(application);
    CliApplication cli;
    const int status = cli.run(QCoreApplication::arguments());
    if (VInventoryRecorder::abandoned()) {
        // An inventory writer is caught in a call of the database's that
        // did not return (its records are in the spool): Qt's database
        // connections must not be torn down under it.
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
    }
    return status;
}
