#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "check FILE.vcfg": finds what is wrong in a settings file without a modem,
// as the engine's VSettingsCheck judges it: unknown keys, values out of
// range or not among the choices, values a command cannot carry. One line
// per finding, with the line of the file it stands on.
class CliCheckVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliCheckVerb)

public:
    QString name() const override { return QStringLiteral("check"); }
    bool usesConnection() const override { return false; }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("FILE.vcfg"); }
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;
};
