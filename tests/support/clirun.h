#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What one run of brenox-cli gave back.
struct CliRun
{
    // -1 when the program did not start, did not end in time or crashed.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real brenox-cli as a user does (a batch run is the batch verb
// with its job list: runBrenoxCli({"batch", jobs, "--steps", ...})), in
// the given environment and working folder (empty: the test's own), and
// waits up to timeoutMs for it to end.
// The environment of a user whose home is the given folder: preferences
// under home/config, data under home/data, runtime files in home, the C
// locale and no display (the command line must not need one).
QProcessEnvironment cliUserEnvironment(const QString &home);

// Waits up to timeoutMs for a started process to end, with events processed
// meanwhile: the simulator's log pipe must keep draining, or a busy
// simulator blocks on it. False when it is still running.
bool waitForEnd(QProcess &process, int timeoutMs);

CliRun runBrenoxCli(const QStringList &args, const QProcessEnvironment &environment,
                    const QString &workingFolder = QString(), int timeoutMs = 60000);
