#include "support/clirun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

CliRun runBrenoxCli(const QStringList &args, const QProcessEnvironment &environment, const QString &workingFolder,
                    int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(BRENOXCLI_PATH), args);
    CliRun run;
    if (!process.waitForStarted())
        return run;
    // Events keep turning while it runs: a simulator the test started reads
    // its log through them, and a fleet of hundreds logs more than a pipe
    // holds (a simulator blocked on its log would answer nobody).
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        process.waitForFinished(20);
        QCoreApplication::processEvents();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
