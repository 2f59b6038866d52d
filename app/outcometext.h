#pragma once

#include <QCoreApplication>
#include <QString>

class VChannel;
class VOutcome;

// The window's words for how a step on the modem ended. A refused login
// is told as such on every medium ("The modem refused the password", as
// the command line says it), not in the channel's words for a modem that
// does not answer, which the guide maps to the power and the cable.
class OutcomeText
{
    Q_DECLARE_TR_FUNCTIONS(OutcomeText)

public:
    // The reason alone, without "Error: "; empty when done. channel: the
    // one the step ran on, when known (it tells a password change whose
    // answer was lost).
    static QString reason(const VOutcome &outcome, const VChannel *channel = nullptr);
};
