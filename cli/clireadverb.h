#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "read [-o FILE.vcfg]": the modem's settings into a settings file, or as
// the text of one on stdout.
class CliReadVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliReadVerb)

public:
    QString name() const override { return QStringLiteral("read"); }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("[-o FILE.vcfg]"); }
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;
};
