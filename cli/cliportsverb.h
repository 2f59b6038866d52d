#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "ports": the serial ports the system lists, with their descriptions.
class CliPortsVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliPortsVerb)

public:
    QString name() const override { return QStringLiteral("ports"); }
    bool usesConnection() const override { return false; }
    QString summary() const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;
};
