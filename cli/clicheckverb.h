#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "check FILE.vcfg": finds what is wrong in a settings file without a modem:
// unknown keys and values the modem cannot take. One line per finding.
class CliCheckVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliCheckVerb)

public:
    QString name() const override { return QStringLiteral("check"); }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("FILE.vcfg"); }
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments,
                      CliOutput &output) override;
};
