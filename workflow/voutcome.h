#pragma once

#include "vocabulary/vfailure.h"
#include "vocabulary/voutcomekind.h"

#include <QCoreApplication>
#include <QString>

// How one step on a modem ended, and its words. Every front end shows it
// its own way (status bar, exit status, report row, inventory record), but
// what kind of end it was is decided here, once, from the failure that the
// channel, the operation or the session recorded (VFailure):
//   Done          the step went through;
//   Refused       the modem answered with an error line (its code in
//                 modemCode()), answered wrongly, or the step could not go
//                 on for a reason that trying again will not mend (a file
//                 that cannot be saved, a busy channel);
//   LoginRefused  the modem answered the login with an error line (a wrong
//                 password): trying again may lock it;
//   LinkFailed    the link could not be opened or failed under the step
//                 (time-out, dropped link, a write that did not go out);
//   Cancelled     the user or the run asked the step to stop;
//   Mismatch      the values read back are not those written (or, for a
//                 check against a template, those expected).
class VOutcome
{
    Q_DECLARE_TR_FUNCTIONS(VOutcome)

public:
    // The one list of endings, shared with the inventory's records.
    using Kind = VOutcomeKind;

    VOutcome() = default;
    static VOutcome done();
    // The one place that decides how a step ended: from the kind of
    // failure recorded and whether the user or the run asked to stop (a
    // cancel wins). Without a text, a cancel reads "Operation cancelled".
    static VOutcome classify(const VFailure &failure, bool cancelRequested = false);
    // The outcome of opening the link, through classify(): a cancel reads
    // "Operation cancelled", whatever the channel's words for the opening.
    static VOutcome openFailed(const VFailure &failure, bool cancelRequested);

    Kind kind() const { return m_kind; }
    bool isDone() const { return m_kind == Kind::Done; }
    // Refused on the step's own data before the link was opened: nothing
    // reached the modem (a value no packet can hold, a bad file). The
    // command line tells this apart as a usage error.
    bool isRefusedBeforeOpening() const { return m_beforeOpening; }
    // Whether another attempt on a fresh link may succeed.
    bool mayRetry() const { return m_kind == Kind::LinkFailed; }
    // What to show: the operation's or the channel's words; empty when done.
    QString text() const { return m_text; }
    // The modem's own words for a refusal (for a refused login the
    // channel's text adds "Login failed: " in front); else text().
    QString modemText() const { return m_modemText.isEmpty() ? m_text : m_modemText; }
    // The same ending with other words (a firmware run's advice added).
    VOutcome withText(const QString &text) const
    {
        VOutcome copy = *this;
        copy.m_text = text;
        return copy;
    }
    // The number of the modem's "ERROR: n" line; -1 when there was none.
    int modemCode() const { return m_modemCode; }

    // A stable lower-case name for batch reports and the records' outcome
    // text: "done", "refused", "login-refused", "link-failed", "cancelled"
    // (a read-back that differs is "refused", as reports always named it;
    // the inventory's kind tells it apart).
    static QString kindName(Kind kind);

private:
    VOutcome(Kind kind, const QString &text, const QString &modemText = QString(), int modemCode = -1);

    Kind m_kind = Kind::Done;
    QString m_text;
    QString m_modemText;
    int m_modemCode = -1;
    bool m_beforeOpening = false;
};
