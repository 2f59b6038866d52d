#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "info [--json]": the modem's identity and radio status (INFO), shown as
// the information dialog shows it.
class CliInfoVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliInfoVerb)

public:
    QString name() const override { return QStringLiteral("info"); }
    QString summary() const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;
};
