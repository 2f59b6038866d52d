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

    // The first line of a file, without its line end.
    static bool readFile(const QString &fileName, QString *secret, QString *error);

    // Whether a person can be asked: standard input is a terminal.
    static bool canAsk();
    // Asks on the terminal with echo off. False at the end of input.
    static bool ask(const QString &prompt, QString *answer);
};
