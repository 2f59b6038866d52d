#pragma once

#include "cli/cliexitstatus.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <vector>

class CliVerb;
class CliOutput;
class QCommandLineParser;

// brenox-cli as a whole: reads the command line, picks the command, runs
// it and turns the outcome into the exit status.
class CliApplication
{
    Q_DECLARE_TR_FUNCTIONS(CliApplication)

public:
    CliApplication();
    ~CliApplication();

    int run(const QStringList &arguments);

    // Starts the inventory's writer (it loads the database driver) when
    // the command line names a command that records. Called first thing in
    // main(), before Qt is set up: the loading then runs beside that.
    static void startInventoryWriterAhead(int argc, char *argv[]);

private:
    CliExitStatus dispatch(const QStringList &arguments, CliOutput &output);
    CliVerb *findVerb(const QString &name) const;
    // The command's options, the common ones and its usage line.
    void setUpVerbParser(QCommandLineParser &parser, CliVerb *verb) const;
    // The command named among arguments when its own options stand before
    // its name; null when no command takes the line so.
    CliVerb *verbAfterItsOptions(const QStringList &arguments) const;
    // The usage line of help with "[connection]" before "[options] command".
    static QString withConnection(QString help, const QString &command);
    void addCommonOptions(QCommandLineParser &parser, bool connectionShown = true, bool inventoryShown = true) const;
    QString commandList() const;
    // Why an output named on the command line would overwrite a file the
    // command reads (or another output); empty when none does.
    static QString sameFileProblem(const QCommandLineParser &parser, const QStringList &arguments);
    CliExitStatus usageError(CliOutput &output, const QString &text, const QString &verb = QString()) const;

    std::vector<std::unique_ptr<CliVerb>> m_verbs;
};
