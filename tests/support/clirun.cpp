/*
 * Runs the command line program as a separate process in a user environment built for the test,
 * and collects its exit code and output. Both waiting loops alternate a short wait on the process
 * with a turn of the event loop, so that other objects of the test keep working meanwhile.
 */
#include "support/clirun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

bool waitForEnd(QProcess &process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning) {
        // The process is left running here; stopping it is up to the caller.
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(10);
    }
    return true;
}

QProcessEnvironment cliUserEnvironment(const QString &home)
{
    const QDir folder(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    // LC_ALL and LC_MESSAGES take precedence over LANG, so an inherited value would defeat the C
    // locale set below.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

CliRun runBrenoxCli(const QStringList &args, const QProcessEnvironment &environment, const QString &workingFolder,
                    int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(BRENOXCLI_PATH), args);
    CliRun run;
    // run still holds its defaults here: exit code -1 and no output.
    if (!process.waitForStarted())
        return run;
    // Events keep turning while it runs: a simulator the test started reads
    // its log through them, and a fleet of hundreds logs more than a pipe
    // holds (a simulator blocked on its log would answer nobody).
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        // Returns early when the process ends; otherwise 20 ms is the longest the events are kept
        // waiting by it.
        process.waitForFinished(20);
        QCoreApplication::processEvents();
    }
    if (process.state() != QProcess::NotRunning) {
        // The second wait lets the killed process really end before its QProcess is destroyed.
        // Whatever it had printed is dropped.
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit. A crash gives -1 too, but unlike a
    // timeout it keeps the output, which may tell why.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
