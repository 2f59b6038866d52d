#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "batch JOBS.csv --steps ... --report FILE": the same steps on many modems
// of a job list, several at once, with a report (batch/, docs/batch.md). The
// connection options do not apply: every row names its own connection and
// password. One result line per finished modem.
class CliBatchVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliBatchVerb)

public:
    QString name() const override { return QStringLiteral("batch"); }
    bool usesConnection() const override { return false; }
    bool recordsInventory() const override { return true; }
    bool checksItsOutputs() const override { return true; }
    QString summary() const override;
    QString syntax() const override;
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;
};
