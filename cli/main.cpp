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
#ifdef Q_OS_UNIX
    // Qt's own event loop: a console program has no use for GLib's, which
    // costs more to set up, in every thread that runs one.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
#endif
    CliApplication::startInventoryWriterAhead(argc, argv);
    CliConsole::prepare();
#ifdef Q_OS_UNIX
    CliInterrupt::ignoreBrokenPipe();
#endif
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brenox-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRENOX_VERSION));
    CliLanguage::install(application);
    int status = 0;
    {
        // The verb's records are written or spooled, and its files closed,
        // once this ends.
        CliApplication cli;
        status = cli.run(QCoreApplication::arguments());
    }
    // Nothing is left that the system does not reclaim by itself: the
    // program ends without tearing down Qt, the database driver and their
    // libraries. An inventory writer caught in a call of the database's
    // that did not return (its records are in the spool) is thus also
    // never torn down under it. A sanitized build ends in full, for its
    // leak check.
#if !defined(BRENOX_SANITIZED)
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
#else
    if (VInventoryRecorder::abandoned()) {
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
    }
#endif
    return status;
}
