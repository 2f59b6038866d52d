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

    // Which password the modem holds after a run.
    enum class Result {
        NotSent, // PSW never went out: the old password
        Kept, // the modem refused PSW, or a login with the new one
        Changed, // PSW acknowledged, or a login with the new one taken
        Unknown, // PSW went out, and neither its answer nor a login said
    };
    Result result() const { return m_result; }

protected:
    bool checkBeforeOpen() override;
    bool execute() override;

private:
    // After PSW lost its answer (Cancel, time-out) on a link still up: a
    // login with the new password tells which one the modem has now. It
    // goes out as a closing step does (past a first Cancel).
    Result probeAfterLostAnswer();

    QString m_newPassword;
    Result m_result = Result::NotSent;
};
