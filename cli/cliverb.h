#pragma once

#include "cli/cliexitstatus.h"

#include <QString>
#include <QStringList>

class CliOutput;
class QCommandLineParser;

// One command of brenox-cli ("read", "write", ...): its options, its help
// and what it does.
class CliVerb
{
public:
    virtual ~CliVerb() = default;

    virtual QString name() const = 0;
    // One line for the list of commands and the head of the command's help.
    virtual QString summary() const = 0;
    // The arguments after the command's name, as the usage line shows them.
    virtual QString syntax() const { return QString(); }
    // How many arguments the command takes after its name.
    virtual int minArguments() const { return 0; }
    virtual int maxArguments() const { return 0; }
    virtual void addOptions(QCommandLineParser &) const { }
    // Whether the command reaches one modem through the connection options
    // (and --log). A command that does not still accepts them, so that a
    // script that passes them everywhere keeps working, or refuses them
    // itself (batch); its help does not list them.
    virtual bool usesConnection() const { return true; }
    // Whether what the command does to modems is recorded in the fleet
    // inventory, so that --inventory URL and --no-inventory apply to it.
    virtual bool recordsInventory() const { return usesConnection(); }
    // Whether the command itself refuses outputs that would overwrite its
    // inputs (batch, whose job list names more inputs); for the others the
    // program compares every output named with every file named.
    virtual bool checksItsOutputs() const { return false; }

    // arguments: what follows the command's name.
    virtual CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) = 0;
};
