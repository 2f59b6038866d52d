#pragma once

#include "channels/vconnectionspec.h"

#include <QCoreApplication>
#include <QString>

class QCommandLineParser;

// The connection options and the connection they describe. What each
// medium accepts, and the channel built from it, are VConnectionSpec's, as
// for a job list's connection column.
class CliConnection
{
    Q_DECLARE_TR_FUNCTIONS(CliConnection)

public:
    static void addOptions(QCommandLineParser &parser, bool shown = true);

    // The connection the options name; invalid, with the reason, for
    // options that do not fit together or break the medium's rule. A host
    // name is looked up only when the channel is made.
    static VConnectionSpec connection(const QCommandLineParser &parser, QString *error);

    // The password file option, for CliSession.
    static QString passwordFile(const QCommandLineParser &parser);
};
