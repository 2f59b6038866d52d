#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "diff FILE.vcfg": the keys whose values differ between the modem and the
// file. Exit status 1 when there are any.
class CliDiffVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliDiffVerb)

public:
    QString name() const override { return QStringLiteral("diff"); }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("FILE.vcfg"); }
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;
};
