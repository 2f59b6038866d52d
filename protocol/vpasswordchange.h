#pragma once

#include "protocol/vprotocol.h"

// Gives the modem a new password with the PSW command.
class VPasswordChange : public VProtocol
{
    Q_OBJECT

public:
    // Why a new password cannot be used; None when it can.
    enum class PasswordProblem {
        None,
        Empty,          // the login could never send it back
        Separator,      // ";" would split the command's arguments
        LineBreak,      // CR or LF would end the command early
        NotLatin1,      // would reach the modem as "?"
    };

    VPasswordChange(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    void setNewPassword(const QString &password) { m_newPassword = password; }

    static PasswordProblem checkNewPassword(const QString &password);

protected:
    bool checkBeforeOpen() override;
    bool execute() override;

private:
    QString m_newPassword;
};
