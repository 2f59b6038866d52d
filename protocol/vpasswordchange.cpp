#include "protocol/vpasswordchange.h"

#include "channels/vchannel.h"
#include "vocabulary/vmodemcommands.h"

VPasswordChange::VPasswordChange(VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
{
}

VPasswordChange::PasswordProblem VPasswordChange::checkNewPassword(const QString &password)
{
    return VModemCommands::passwordProblem(password);
}

bool VPasswordChange::checkBeforeOpen()
{
    // The dialog refuses these before anything is sent; this keeps any
    // other caller from locking the modem out or bending the command,
    // without even logging in.
    if (checkNewPassword(m_newPassword) == PasswordProblem::None)
        return true;
    setErrorText(tr("The new password cannot be sent to the modem"));
    return false;
}

bool VPasswordChange::execute()
{
    reportProgress(-1, tr("Changing Password..."));
    m_result = Result::NotSent;
    // An echo of PSW, or the modem quoting it, must not show either one.
    channel()->addKnownSecret(m_newPassword);
    const QString command = VModemCommands::passwordChange(password(), m_newPassword);
    const quint64 channelFailures = channel()->failureCount();
    if (!sendCommand(command, 500)) {
        // The channel gave up before an answer line came (time-out, dropped
        // link, Cancel, failed write): the modem may have taken the command
        // all the same, and a later refused login must not look like a mere
        // typing error. When an answer line came, the modem has spoken.
        m_result = Result::Kept;
        if (channel()->failureCount() != channelFailures) {
            channel()->setPasswordMayHaveChanged(true);
            takeChannelError();
            const VFailure lost = failure();
            m_result = probeAfterLostAnswer();
            setFailure(lost);
        }
        return false;
    }
    m_result = Result::Changed;
    channel()->addKnownSecret(password());
    // The modem now knows only the new password: the closing command of
    // this run, the next operation and the next login must carry it.
    channel()->setPassword(m_newPassword);
    channel()->setPasswordMayHaveChanged(false);
    return true;
}

VPasswordChange::Result VPasswordChange::probeAfterLostAnswer()
{
    VChannel *link = channel();
    if (!link->isOpen())
        return Result::Unknown;
    const QString oldPassword = link->password();
    const VChannel::ClosingScope closing(link);
    link->setPassword(m_newPassword);
    if (link->login()) {
        link->setPasswordMayHaveChanged(false);
        link->addKnownSecret(oldPassword);
        return Result::Changed;
    }
    link->setPassword(oldPassword);
    if (!link->loginRefusal().isEmpty()) {
        // The modem refused the new password: it still has the old one.
        link->setPasswordMayHaveChanged(false);
        return Result::Kept;
    }
    return Result::Unknown;
}
