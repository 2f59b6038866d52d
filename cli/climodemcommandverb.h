#pragma once

#include "cli/cliverb.h"
#include "vocabulary/vmodemcommands.h"

#include <QCoreApplication>

// A command that only needs the modem's OK: "reset" (RST) and "defaults"
// (DEF, the window's Write Default Settings).
class CliModemCommandVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliModemCommandVerb)

public:
    static CliModemCommandVerb *reset();
    static CliModemCommandVerb *defaults();

    QString name() const override { return m_name; }
    QString summary() const override { return m_summary; }
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments,
                      CliOutput &output) override;

private:
    CliModemCommandVerb(const QString &name, const QString &summary, VModemCommands::Command command,
                        const QString &progressText);

    QString m_name;
    QString m_summary;
    VModemCommands::Command m_command;
    QString m_progressText;
};
