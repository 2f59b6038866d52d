#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "firmware FILE.vka [--erase-settings] [--backup FILE.vcfg]": sends a
// firmware image. --backup saves the settings before the flash is touched;
// --erase-settings also erases them (the firmware dialog's Reset settings).
class CliFirmwareVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliFirmwareVerb)

public:
    QString name() const override { return QStringLiteral("firmware"); }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("FILE.vka [--erase-settings] [--backup FILE.vcfg]"); }
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

private:
    static bool checkImage(const QString &fileName, qint64 *size, QString *error);
};
