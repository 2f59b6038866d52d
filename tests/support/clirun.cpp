/*
 * Runs the command-line program as a child process, blocks until it ends, and returns its exit
 * code and decoded output.
 */
#include "support/clirun.h"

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
    // Leaves the result at exit code -1 with empty texts; QProcess kills a child still running
    // when it is destroyed.
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
