#pragma once

#include "cli/cliverb.h"

#include <QCoreApplication>

// "passwd": gives the modem a new password (PSW), taken from a file or
// typed twice at the terminal.
class CliPasswdVerb : public CliVerb
{
    Q_DECLARE_TR_FUNCTIONS(CliPasswdVerb)

public:
    QString name() const override { return QStringLiteral("passwd"); }
    QString summary() const override;
    QString syntax() const override { return QStringLiteral("[--new-password-file FILE]"); }
    void addOptions(QCommandLineParser &parser) const override;
    CliExitStatus run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output) override;

private:
    static bool newPassword(const QCommandLineParser &parser, QString *password, QString *error);
};
