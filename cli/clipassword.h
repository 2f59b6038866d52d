#pragma once

#include <QCoreApplication>
#include <QString>

// Secrets for the command line. They never come from a plain argument
// (other users see those in the process list): from a file, the
// environment, or typed at the terminal without echo.
class CliPassword
{
    Q_DECLARE_TR_FUNCTIONS(CliPassword)

public:
    static constexpr const char *EnvironmentVariable = "BRENOX_PASSWORD";

    // The modem password: the file when one is named, else BRENOX_PASSWORD,
    // else asked on the terminal. False with the reason when there is none.
    static bool modemPassword(const QString &fileName, QString *password, QString *error);

    // A secret file is read no further than this (a password is far shorter).
    static constexpr int MaxFileBytes = 4096;

    // The first line of a regular file, without its line end; anything else
    // (a pipe, a device, a folder) is refused, and so is a first line that
    // does not end within MaxFileBytes. A file another user owns or can
    // write is refused (the secret may not be the user's own); one other
    // users can read is taken with a warning on stderr.
    static bool readFile(const QString &fileName, QString *secret, QString *error);

    // While the process holds a secret it leaves no core dump (which would
    // carry the secret) and no other process of the user may read its
    // memory. Called whenever a secret is taken; once is enough.
    static void protectProcess();
    // Takes BRENOX_PASSWORD out of the environment, its text wiped where
    // the process started with it: child processes and /proc/PID/environ
    // do not see it.
    static void removeFromEnvironment();

    // Whether a person can be asked: standard input is a terminal.
    static bool canAsk();
    // Asks on the terminal with echo off. False at the end of input.
    static bool ask(const QString &prompt, QString *answer);
};
