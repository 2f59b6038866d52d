#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

class VModemSession;
class VOutcome;

// A step that only needs the modem's OK: "reset" (RST) and "defaults"
// (DEF, the window's Write Default Settings).
class CliModemCommandVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliModemCommandVerb)

public:
    static CliModemCommandVerb *reset();
    static CliModemCommandVerb *defaults();

    QString name() const override { return m_name; }
    QString summary() const override { return m_summary; }
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

private:
    using Step = VOutcome (VModemSession::*)();
    CliModemCommandVerb(const QString &name, const QString &summary, Step step);

    QString m_name;
    QString m_summary;
    Step m_step;
};
