#pragma once

#include "cli/cliexitstatus.h"

#include <QCoreApplication>
#include <QString>

class QCommandLineParser;
class VChannel;

// The connection options and the channel they describe, configured the way
// the connection dialog configures it: the same channel classes, so every
// byte on the line is the window's.
class CliConnection
{
    Q_DECLARE_TR_FUNCTIONS(CliConnection)

public:
    static void addOptions(QCommandLineParser &parser, bool shown = true);

    // The channel the options name, not opened, without its password. On
    // failure null, with the reason and the exit status (Usage for options
    // that do not fit together, Link for a host name that does not resolve).
    static VChannel *createChannel(const QCommandLineParser &parser, QString *error,
                                   CliExitStatus *status);

    // The password file option, for CliSession.
    static QString passwordFile(const QCommandLineParser &parser);
};
