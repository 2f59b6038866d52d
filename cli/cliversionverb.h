/*
 * Declares the command that tells the program's version; by returning false from usesConnection()
 * it also switches off recordsInventory(), whose default follows it.
 */
#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "version": the program's version.
class CliVersionVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliVersionVerb)

public:
    QString name() const override { return QStringLiteral("version"); }
    bool usesConnection() const override { return false; }
    QString summary() const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

    static QString versionLine();
};
