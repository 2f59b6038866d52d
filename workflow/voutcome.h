#pragma once

#include <QCoreApplication>
#include <QString>

class ProgressSink;
class VChannel;
class VProtocol;

// How one step on a modem ended, and its words. Every front end shows it
// its own way (status bar, exit status, report row), but what kind of end
// it was is decided here, once, from what the channel and the operation
// recorded:
//   Done          the step went through;
//   Refused       the modem answered with an error line (its code in
//                 modemCode()), answered wrongly, or the step could not go
//                 on for a reason that trying again will not mend (a file
//                 that cannot be saved, a read-back that differs);
//   LoginRefused  the modem answered the login with an error line (a wrong
//                 password): trying again may lock it;
//   LinkFailed    the link could not be opened or failed under the step
//                 (time-out, dropped link, a write that did not go out);
//   Cancelled     the user or the run asked the step to stop.
class VOutcome
{
    Q_DECLARE_TR_FUNCTIONS(VOutcome)

public:
    enum class Kind { Done, Refused, LoginRefused, LinkFailed, Cancelled };

    VOutcome() = default;
    static VOutcome done();
    static VOutcome refused(const QString &text, int modemCode = -1);
    // Refused on the step's own data before the link was opened: nothing
    // reached the modem (a value no packet can hold, a bad file). The
    // command line tells this apart as a usage error.
    static VOutcome refusedBeforeOpening(const QString &text);
    static VOutcome loginRefused(const QString &text, const QString &modemText, int modemCode = -1);
    static VOutcome linkFailed(const QString &text);
    // Without a text: "Operation cancelled".
    static VOutcome cancelled(const QString &text = QString());

    // What the evidence of one step says. failuresBefore is the channel's
    // failureCount() when the step began; cancelRequested whether the user
    // or the run asked to stop; operation the step's exchange, run on a
    // link that was open before it (null when opening failed). A cancel
    // wins; then a failure the channel recorded during the step (link);
    // everything else is the modem's answer.
    static VOutcome classify(const VChannel &channel, quint64 failuresBefore, bool cancelRequested,
                             const VProtocol *operation);
    // The same for work that is no operation of its own (a signal monitor
    // that stopped with text): besides the channel's failures, a link
    // meant to stay up that is down was lost.
    static VOutcome classify(const VChannel &channel, quint64 failuresBefore, bool cancelRequested,
                             const QString &text);
    // The outcome of opening the link: open failed, so it is a cancel, a
    // refused login or a link failure.
    static VOutcome openFailed(const VChannel &channel, bool cancelRequested);

    Kind kind() const { return m_kind; }
    bool isDone() const { return m_kind == Kind::Done; }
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

    // A stable lower-case name for records and reports: "done",
    // "refused", "login-refused", "link-failed", "cancelled".
    static QString kindName(Kind kind);

private:
    VOutcome(Kind kind, const QString &text, const QString &modemText = QString(), int modemCode = -1);

    Kind m_kind = Kind::Done;
    QString m_text;
    QString m_modemText;
    int m_modemCode = -1;
    bool m_beforeOpening = false;
};
