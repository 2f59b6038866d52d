#pragma once

#include "protocol/vprotocol.h"
#include "vocabulary/vmodemcommands.h"

// Gives the modem a new password with the PSW command.
class VPasswordChange : public VProtocol
{
    Q_OBJECT

public:
    // A new password must be one the login can carry afterwards.
    using PasswordProblem = VModemCommands::PasswordProblem;

    VPasswordChange(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    void setNewPassword(const QString &password) { m_newPassword = password; }

    static PasswordProblem checkNewPassword(const QString &password);

protected:
    bool checkBeforeOpen() override;
    bool execute() override;

private:
    QString m_newPassword;
};
