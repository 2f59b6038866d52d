/*
 * Turns a recorded failure into the ending of a step. openFailed() settles cancels and failures
 * without a kind itself and passes the rest to classify(). The kind chosen here also decides
 * mayRetry(), which holds for LinkFailed alone.
 */
#include "workflow/voutcome.h"

namespace {
// A cancel's words when nothing said more.
QString cancelledText()
{
    return VOutcome::tr("Operation cancelled");
}
} // namespace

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

VOutcome VOutcome::classify(const VFailure &failure, bool cancelRequested)
{
    // Tested before the failure's kind: a time-out recorded after a cancel request ends as
    // Cancelled, not LinkFailed, so mayRetry() stays false.
    if (cancelRequested)
        return VOutcome(Kind::Cancelled, failure.text.isEmpty() ? cancelledText() : failure.text);
    using Failure = VFailure::Kind;
    switch (failure.kind) {
    case Failure::None:
        // Failed without saying how: nothing tells that another try helps.
        return VOutcome(Kind::Refused, failure.text);
    case Failure::Cancelled:
        return VOutcome(Kind::Cancelled, failure.text.isEmpty() ? cancelledText() : failure.text);
    case Failure::LoginRefused:
        // Not a link failure: the password stays wrong, and repeating it
        // may lock the modem.
        return VOutcome(Kind::LoginRefused, failure.text, failure.modemText, failure.modemCode);
    case Failure::TimedOut:
    case Failure::Closed:
    case Failure::Io:
    case Failure::NoConnection:
    case Failure::NotResponding:
        return VOutcome(Kind::LinkFailed, failure.text);
    case Failure::ModemError:
    case Failure::BadAnswer:
    case Failure::Busy:
    case Failure::File:
    case Failure::Halted:
        // The empty modem text makes modemText() fall back to the failure's text, while the code
        // is kept: a ModemError with code 3 gives modemCode() 3.
        return VOutcome(Kind::Refused, failure.text, QString(), failure.modemCode);
    case Failure::NotSendable: {
        VOutcome outcome(Kind::Refused, failure.text);
        // The constructor takes no such flag, so it is set afterwards; withText() copies it along.
        outcome.m_beforeOpening = true;
        return outcome;
    }
    case Failure::Mismatch:
        return VOutcome(Kind::Mismatch, failure.text);
    }
    // A kind without a case above ends here as Refused, so it is not retried.
    return VOutcome(Kind::Refused, failure.text);
}

VOutcome VOutcome::openFailed(const VFailure &failure, bool cancelRequested)
{
    // The failure passed on is a new one without text, so classify() falls back to
    // cancelledText().
    if (cancelRequested || failure.kind == VFailure::Kind::Cancelled)
        return classify(VFailure(VFailure::Kind::Cancelled, QString()), true);
    // An opening that failed without saying how did not open the link.
    if (!failure.failed())
        return VOutcome(Kind::LinkFailed, failure.text);
    // The failure keeps its own kind here: an opening stopped by a refused login ends as
    // LoginRefused, which mayRetry() excludes.
    return classify(failure);
}

QString VOutcome::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Done:
        return QStringLiteral("done");
    case Kind::Refused:
    // Two kinds share this name, so a kind cannot be recovered from its name.
    case Kind::Mismatch:
        return QStringLiteral("refused");
    case Kind::LoginRefused:
        return QStringLiteral("login-refused");
    case Kind::LinkFailed:
        return QStringLiteral("link-failed");
    case Kind::Cancelled:
        return QStringLiteral("cancelled");
    case Kind::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}
