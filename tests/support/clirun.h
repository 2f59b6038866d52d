#pragma once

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
CliRun runBrenoxCli(const QStringList &args, const QProcessEnvironment &environment,
                    const QString &workingFolder = QString(), int timeoutMs = 60000);
