#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

class CliSession;
class VSettings;

// "write FILE.vcfg [--verify] [--dry-run]": a settings file into the modem.
// --verify reads the settings back at once and compares; --dry-run only
// reads and shows what a write would change.
class CliWriteVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliWriteVerb)

public:
    QString name() const override { return QStringLiteral("write"); }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("FILE.vcfg [--verify] [--dry-run]"); }
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

private:
    static CliExitStatus dryRun(CliSession &session, const VSettings &file, CliOutput &output);
};
