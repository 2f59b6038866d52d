#include "workflow/voutcome.h"

#include "channels/vchannel.h"
#include "protocol/vprotocol.h"

VOutcome::VOutcome(Kind kind, const QString &text, const QString &modemText, int modemCode)
    : m_kind(kind)
    , m_text(text)
    , m_modemText(modemText)
    , m_modemCode(modemCode)
{
}

VOutcome VOutcome::done()
{
    return VOutcome(Kind::Done, QString());
}

VOutcome VOutcome::refused(const QString &text, int modemCode)
{
    return VOutcome(Kind::Refused, text, QString(), modemCode);
}

VOutcome VOutcome::refusedBeforeOpening(const QString &text)
{
    VOutcome outcome(Kind::Refused, text);
    outcome.m_beforeOpening = true;
    return outcome;
}

VOutcome VOutcome::loginRefused(const QString &text, const QString &modemText, int modemCode)
{
    return VOutcome(Kind::LoginRefused, text, modemText, modemCode);
}

VOutcome VOutcome::linkFailed(const QString &text)
{
    return VOutcome(Kind::LinkFailed, text);
}

VOutcome VOutcome::cancelled(const QString &text)
{
    // The batch run's words, which its report and the Russian catalogue use.
    return VOutcome(Kind::Cancelled,
                    text.isEmpty() ? QCoreApplication::translate("VBatchWorker", "Operation cancelled") : text);
}

VOutcome VOutcome::openFailed(const VChannel &channel, bool cancelRequested)
{
    if (cancelRequested)
        return cancelled();
    // A refused login is not a link failure: the password stays wrong, and
    // repeating it may lock the modem.
    if (!channel.loginRefusal().isEmpty())
        return loginRefused(channel.errorText(), channel.loginRefusal(), channel.loginRefusalCode());
    return linkFailed(channel.errorText());
}

VOutcome VOutcome::classify(const VChannel &channel, quint64 failuresBefore, bool cancelRequested,
                            const VProtocol *operation)
{
    if (cancelRequested)
        return cancelled(operation ? operation->errorText() : channel.errorText());
    if (!operation)
        return openFailed(channel, false);
    // The channel records its own failures (time-out, lost link, a write
    // that did not go out); anything else is the modem's answer.
    if (channel.failureCount() == failuresBefore)
        return refused(operation->errorText(), operation->modemErrorCode());
    // The channel's words: an operation may call a time-out a malformed
    // answer. Unless the operation built on them, adding what the failure
    // means for the modem (a write that may have left a mix of settings).
    const QString channelText = channel.errorText();
    const QString operationText = operation->errorText();
    if (!channelText.isEmpty() && !operationText.startsWith(channelText))
        return linkFailed(channelText);
    return linkFailed(operationText.isEmpty() ? channelText : operationText);
}

VOutcome VOutcome::classify(const VChannel &channel, quint64 failuresBefore, bool cancelRequested,
                            const QString &text)
{
    if (cancelRequested)
        return cancelled(text);
    if (channel.failureCount() != failuresBefore || (channel.keepsConnection() && !channel.isConnected()))
        return linkFailed(text);
    return refused(text);
}

QString VOutcome::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Done:
        return QStringLiteral("done");
    case Kind::Refused:
        return QStringLiteral("refused");
    case Kind::LoginRefused:
        return QStringLiteral("login-refused");
    case Kind::LinkFailed:
        return QStringLiteral("link-failed");
    case Kind::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}
