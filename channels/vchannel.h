#pragma once

#include "channels/vconnectionspec.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QString>
#include <QTime>

#include "vocabulary/vfailure.h"

#include <functional>
#include <limits>

class QIODevice;
class ProgressSink;
class VClock;
class VCommLog;

// The byte pipe to one modem. Subclasses own the device and do the
// medium-specific opening and closing; this base does the time-limited,
// cancellable reads and writes, the login handshake and the connected state.
class VChannel : public QObject
{
    Q_OBJECT

public:
    explicit VChannel(QObject *parent = nullptr);
    ~VChannel() override;

    virtual bool open();
    virtual void close();
    virtual bool isOpen() const;
    virtual QIODevice *device() const = 0;
    virtual bool keepsConnection() const = 0;
    virtual int timeout() const = 0;
    // Where this channel leads, as a connection description: the one it
    // was built from (VConnectionSpec::createChannel) as its settings hold
    // it (a serial device by its path, a host name as the address it was
    // looked up to); a channel set up by hand is described the same way.
    // The records name the link by it and the connection dialog fills
    // itself from it: nothing outside the channels needs to know which
    // kind of channel it is.
    virtual VConnectionSpec connectionSpec() const = 0;
    // A longer (or shorter) answer time-out than the medium's own, for a
    // slow remote link (the window's preferences); 0 goes back to the
    // medium's. The remote media (TCP, dial-up) honour it.
    void setTimeoutOverride(int ms) { m_timeoutOverrideMs = ms > 0 ? ms : 0; }

    // The clock every wait, pause and time limit of this channel runs on:
    // the wall clock unless a test or fuzz target gives it another (set
    // before the first operation; the caller keeps it alive as long as the
    // channel). nullptr goes back to the wall clock.
    void setClock(VClock *clock);
    VClock *clock() const { return m_clock; }

    // Sends WRX and reads the whole answer line. A refused login leaves the
    // modem's reason in loginRefusal().
    bool login();
    // The modem's words for the last login it refused with an error line;
    // empty after a login that got no such line.
    QString loginRefusal() const { return m_loginRefusal; }
    // The number of that error line ("ERROR: n"); -1 without one.
    int loginRefusalCode() const { return m_loginRefusalCode; }
    // The last refused login was refused by what stands in front of the
    // modem (a meter refusing its own password): the modem was never asked.
    bool refusedInFrontOfTheModem() const { return m_refusedInFront; }

    // A password change whose command went out but whose answer never came
    // (time-out, dropped link) leaves the modem's password unknown: a later
    // failed login says so. A successful login or change clears it.
    bool passwordMayHaveChanged() const { return m_passwordMayHaveChanged; }
    void setPasswordMayHaveChanged(bool mayHave) { m_passwordMayHaveChanged = mayHave; }

    // The real time a read waits for a byte, for an idle budget of budgetMs.
    // The budgets were chosen when a wait step counted 30 ms for about 40 ms
    // of real time; modems in the field are tuned to that, so every idle
    // budget keeps its 4/3 of real time.
    static qint64 idleAllowanceMs(int budgetMs);
    // How long one answer may take in all, however its bytes trickle in:
    // twice its idle allowance, plus the time maxSize bytes take at the
    // line's rate. A peer that sends a byte now and then never holds a
    // read longer than this.
    qint64 answerDeadlineMs(int budgetMs, qint64 maxSize) const;

    // The overall time limit of the operation that runs now (its opening
    // included): every wait of a read or write ends when it has passed,
    // with timeLimitText(). Closing steps (START, the hang-up) ignore it.
    // A limit already set by an enclosing scope (a batch row) is only
    // ever shortened; a negative limit sets none of its own.
    class OperationDeadline
    {
    public:
        OperationDeadline(VChannel *channel, qint64 limitMs, const QString &what = QString());
        ~OperationDeadline();
        OperationDeadline(const OperationDeadline &) = delete;
        OperationDeadline &operator=(const OperationDeadline &) = delete;

    private:
        QPointer<VChannel> m_channel;
        qint64 m_previous;
        QString m_previousText;
    };
    // Runs the closing steps of a link (the hang-up): Cancel counts only
    // as isClosingCancelled(), and the operation's time limit not at all.
    class ClosingScope
    {
    public:
        explicit ClosingScope(VChannel *channel);
        ~ClosingScope();
        ClosingScope(const ClosingScope &) = delete;
        ClosingScope &operator=(const ClosingScope &) = delete;

    private:
        VChannel *m_channel;
        bool m_outer;
    };
    // Whether the current operation's time limit has passed.
    bool operationDeadlinePassed() const;

    // Passwords the tool knows for this modem besides the login password
    // (a new password on its way, the meter's): removed, like it, from
    // every text that came from the modem (scrubbed()).
    void addKnownSecret(const QString &secret);
    void removeKnownSecret(const QString &secret);
    // Text that came from the modem with every known password replaced by
    // "********": a line that echoes a command would otherwise show it.
    QString scrubbed(const QString &modemText) const;

    // What went wrong while the link was closed (a hang-up the local modem
    // never confirmed); empty when the closing went as it should. Cleared
    // when the link is opened.
    QString closingProblem() const { return m_closingProblem; }

    // Reads one answer line (up to and including its line feed) or up to
    // maxSize bytes. The time-out is an idle time that restarts with every
    // byte. Never negative; on failure errorText() says why.
    qint64 read(char *buffer, qint64 maxSize, int timeoutMs);
    // The same with an answer deadline of the caller's (answerDeadlineMs()
    // otherwise).
    qint64 read(char *buffer, qint64 maxSize, int timeoutMs, qint64 answerMs);
    bool write(const char *data, qint64 size, int timeoutMs);
    bool write(const QString &text, int timeoutMs);
    // Writes a closing command that must go out even after a Cancel (START
    // after STOP): only the sink's isClosingCancelled() stops it.
    bool writeClosing(const QString &text, int timeoutMs);
    // Drops (and logs) bytes that arrived before an operation began: on a
    // link that stays up, a late answer to an earlier command must not be
    // taken for the answer to the next one.
    void discardStaleInput();

    const QString &password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString errorText() const { return m_failure.text; }
    // The last failure the channel recorded: its words (errorText()) and
    // what kind it was (a time-out, a closed link, Cancel, a refused
    // login, the device's error).
    const VFailure &failure() const { return m_failure; }
    // Grows by one with every failure the channel records, so that an
    // operation can tell whether the channel failed during its own run.
    quint64 failureCount() const { return m_failureCount; }
    void setProgress(ProgressSink *progress) { m_progress = progress; }
    ProgressSink *progress() const { return m_progress; }
    void setCommLog(VCommLog *log) { m_commLog = log; }
    VCommLog *commLog() const { return m_commLog; }

    // True while an operation runs on this channel. The window stays
    // responsive during an operation, so a second one could otherwise start
    // and interleave its commands with the first.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    int connectionTime() const;
    bool isConnected() const { return m_connected; }
    QTime connectTime() const { return m_connectTime; }

signals:
    void connected(bool connected);

protected slots:
    void on_readyRead();
    void on_bytesWritten(qint64 bytes);

protected:
    // The medium's own time-out, unless an override is set.
    int timeoutOr(int mediumMs) const { return m_timeoutOverrideMs > 0 ? m_timeoutOverrideMs : mediumMs; }
    // Why a wait ended.
    enum class WaitResult { Ready, TimedOut, Cancelled, Closed };
    // What a wait is for; it decides which link check applies, whether
    // Cancel counts and the words of a failure.
    // A pause is no wait for something: it has no failure of its own.
    enum class WaitPurpose { Read, Write, Connect, Disconnect, Pause };

    virtual void handleReadyRead() { }
    // How long count bytes take on the line (0 for a network link).
    virtual qint64 lineTimeMs(qint64 count) const;
    // Whether the next byte a read takes begins a line: the last byte
    // taken was a line feed, or none was taken since the link opened.
    bool atLineStart() const { return m_atLineStart; }
    void setClosingProblem(const QString &text) { m_closingProblem = text; }
    // The login was refused by what stands in front of the modem (a meter
    // that refused its password): a refused login, never to be retried.
    void setLoginRefusal(const QString &text, int code = -1);
    virtual void handleBytesWritten(qint64) { }

    void attachDevice(QIODevice *device);
    // Records a failure: its kind and its words.
    void setFailure(VFailure::Kind kind, const QString &text);
    void setFailure(const VFailure &failure);
    // The kind of the last failure recorded since the count was
    // failuresBefore; otherwise when there was none.
    VFailure::Kind kindSince(quint64 failuresBefore, VFailure::Kind otherwise) const;
    // Records a failed opening in the words of loginFailureText(what): a
    // refused login, a Cancel, the failure of the login's own exchange
    // (time-out, closed link, the device), else no modem answering.
    void failOpening(const QString &what);
    bool isCancelled() const;
    // Brackets an opening or closing step in the progress dialog, with the
    // busy indicator and the given text; nothing without a progress sink.
    void beginProgress(const QString &text);
    void endProgress();
    // Ends the current wait at once (data, a confirmation or a closed link).
    void wakeUp();
    // Waits with events processed until wakeUp() or at most ms milliseconds
    // on the channel's clock. Virtual so that a benchmark can put the old
    // fixed-step waits beside it.
    virtual void waitForEvent(int ms);
    // Now on the channel's clock, in milliseconds.
    qint64 nowMs() const;

    // The one wait of all channels: processes events until ready() holds,
    // Cancel is pressed (not for Disconnect), the link is lost or budgetMs
    // have passed on the channel's clock since sinceMs (nowMs()). The checks
    // run in that order before every step, so a condition already met never
    // waits, and a device signal ends a step at once. A failure sets the
    // error text (waitFailureText), except for a pause.
    WaitResult waitUntil(WaitPurpose purpose, const std::function<bool()> &ready, qint64 sinceMs, qint64 budgetMs);
    // A fixed pause the line needs (a meter's rate switch, a modem's guard
    // time, the settling of a call), on the channel's clock, with events
    // processed. It ends early and answers false at Cancel (in a closing
    // step only at isClosingCancelled()), at the operation's time limit
    // (never in a closing step) and when the link is gone. It records no
    // failure: the step after it finds the reason and says it.
    bool pause(int ms);
    // Whether the link is gone for the purpose of a wait.
    virtual bool linkLost(WaitPurpose purpose) const;
    // The words for a failed wait; empty when the failure sets no text.
    virtual QString waitFailureText(WaitResult result, WaitPurpose purpose) const;
    // Records the failure of a wait (or of the same check outside a wait).
    void setWaitFailure(WaitResult result, WaitPurpose purpose);

    // Whether the channel is still connected, once the events that arrived
    // since the last wait are processed: a link the modem closed between two
    // operations is then seen as closed and opened again.
    bool stillConnected();
    // The text of a failed opening: what the channel says, the modem's reason
    // when it refused the login, and the warning of a lost password change.
    QString loginFailureText(const QString &what) const;

private:
    void logIncoming(const char *data, qint64 size);

    ProgressSink *m_progress = nullptr;
    QString m_password;
    VFailure m_failure;
    // failureCount() when the last login began.
    quint64 m_loginFailuresBefore = 0;
    QString m_loginRefusal;
    int m_loginRefusalCode = -1;
    bool m_refusedInFront = false;
    bool m_passwordMayHaveChanged = false;
    VCommLog *m_commLog = nullptr;
    bool m_connected = false;
    bool m_busy = false;
    // Set while writeClosing() runs: Cancel then means isClosingCancelled().
    bool m_closing = false;
    QTime m_connectTime;
    QElapsedTimer m_connectClock;
    qint64 m_bytesWritten = 0;
    quint64 m_failureCount = 0;
    // The wait step that runs now: its loop, and whether it was woken.
    struct WaitStep;
    WaitStep *m_waitStep = nullptr;
    VClock *m_clock;
    // On m_clock; NoDeadline while no operation limit is set.
    static constexpr qint64 NoDeadline = std::numeric_limits<qint64>::max();
    qint64 m_operationDeadlineMs = NoDeadline;
    QString m_operationLimitText;
    QStringList m_knownSecrets;
    QString m_closingProblem;
    bool m_atLineStart = true;
    int m_timeoutOverrideMs = 0;
};
