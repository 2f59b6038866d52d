/*
 * Declares the command-line verb that works on a stored inventory of modems, with run() as the
 * public way in and a private method for each kind of work. Most of those methods take an
 * inventory that is already at hand, while init() and sync() take only its location and key()
 * takes neither. Each reports through the CliOutput it is handed and returns a CliExitStatus.
 */
#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// References in the signatures need no more than these declarations, so includers are spared the
// inventory's own headers.
class VInventory;
class VInventoryLocation;

// "inventory list|show|history|signal|export|import|prune|forget|merge|check|changes|diff|audit|key":
// the fleet inventory's questions and upkeep, without a modem. The inventory is the one the
// preferences name, BRENOX_INVENTORY or --inventory URL.
class CliInventoryVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliInventoryVerb)

public:
    QString name() const override { return QStringLiteral("inventory"); }
    QString summary() const override;
    QString syntax() const override;
    // The action word counts as an argument: "list" alone makes one, and "merge" with its two
    // modems makes three, the maximum.
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 3; }
    // It asks the inventory, not a modem; its own --inventory names which.
    bool usesConnection() const override { return false; }
    bool recordsInventory() const override { return false; }
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

private:
    CliExitStatus list(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output);
    CliExitStatus show(const QCommandLineParser &parser, VInventory &inventory, const QString &modem,
                       CliOutput &output);
    CliExitStatus history(const QCommandLineParser &parser, VInventory &inventory, const QString &modem,
                          CliOutput &output);
    // Not named after its action as the others are, because export is a reserved word in C++.
    CliExitStatus exportSnapshot(const QCommandLineParser &parser, VInventory &inventory, const QString &modem,
                                 CliOutput &output);
    CliExitStatus import(VInventory &inventory, const QString &folder, CliOutput &output);
    CliExitStatus prune(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output);
    // init and sync: the inventory's set-up and its spool.
    CliExitStatus init(const QCommandLineParser &parser, const VInventoryLocation &location, CliOutput &output);
    CliExitStatus sync(const VInventoryLocation &location, CliOutput &output);
    CliExitStatus forget(VInventory &inventory, const QString &modem, CliOutput &output);
    CliExitStatus merge(VInventory &inventory, const QString &from, const QString &into, CliOutput &output);
    CliExitStatus signalReadings(const QCommandLineParser &parser, VInventory &inventory, const QString &modem,
                                 CliOutput &output);
    CliExitStatus check(VInventory &inventory, CliOutput &output);
    CliExitStatus changes(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output);
    CliExitStatus diff(const QCommandLineParser &parser, VInventory &inventory, const QString &first,
                       const QString &second, CliOutput &output);
    CliExitStatus audit(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output);
    // Gets the whole argument list instead of a picked-out modem, and no inventory, so it has to
    // read its own operands.
    CliExitStatus key(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output);
    CliExitStatus sealSecrets(VInventory &inventory, CliOutput &output);
};
