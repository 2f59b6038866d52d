#include "app/outcometext.h"

#include "channels/vchannel.h"
#include "workflow/voutcome.h"

QString OutcomeText::reason(const VOutcome &outcome, const VChannel *channel)
{
    if (outcome.isDone())
        return QString();
    if (outcome.kind() != VOutcome::Kind::LoginRefused)
        return outcome.text();
    // A meter that refused its own password never let the modem be asked:
    // its own words say which password to check.
    if (channel && channel->refusedInFrontOfTheModem())
        return outcome.modemText();
    QString text = tr("The modem refused the password");
    if (channel && channel->passwordMayHaveChanged()) {
        text = tr("%1. %2").arg(
            text, QCoreApplication::translate("VChannel", "The password may have been changed by the last password "
                                                          "change, whose answer was lost."));
    }
    return text;
}
