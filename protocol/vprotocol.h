#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "vocabulary/vfailure.h"

class ProgressSink;
class VChannel;

// One exchange with the modem after login. A subclass implements its
// command sequence in execute(); run() does everything around it, once
// for every caller: the check of its own data, the channel's busy mark,
// the opening and, on a medium that does not keep its link, the closing.
class VProtocol : public QObject
{
    Q_OBJECT

public:
    VProtocol(VChannel *channel, ProgressSink *progress, QObject *parent = nullptr);

    bool run();
    // Where the last run() stopped, when it failed: on the operation's own
    // data (nothing reached the modem), on a channel busy with another
    // operation, at the opening of the link, or in the exchange itself.
    enum class FailedAt { Nothing, Check, Busy, Opening, Exchange };
    FailedAt failedAt() const { return m_failedAt; }
    // Runs the exchange on the link that is up now, as a part of the
    // opening under way (what a session asks as a link comes up): no busy
    // mark, no opening and no closing, whatever the outcome.
    bool runOnOpenLink();
    // Whether the operation can go ahead on its own data (a file, a new
    // password, the values to send), asked before anything reaches the
    // modem; false with the error text set. run() asks it too.
    bool check();
    QString errorText() const { return m_failure.text; }
    // How the last run failed: its words (errorText()) and what kind of
    // failure it was, the channel's when the channel failed under it (a
    // time-out, a closed link, Cancel, a refused login), else the
    // operation's own (the modem's error line, a wrong answer, data that
    // cannot be sent).
    const VFailure &failure() const { return m_failure; }
    VChannel *channel() const { return m_channel; }
    // The code of the modem's error line when the last run ended on one
    // ("ERROR: n"); -1 otherwise.
    int modemErrorCode() const { return m_failure.modemCode; }
    // On a medium whose every operation is a link of its own (a cable, an
    // optical port), the link stays up after this one for the operation
    // that follows at once, which then closes it. The caller must run that
    // operation, or close the channel itself.
    void setLeavesLinkUp(bool leaves) { m_leavesLinkUp = leaves; }
    // The overall time limit of one run, its opening included: every
    // answer has a deadline of its own, and this bounds their sum. Asked
    // after check() (a firmware image's size is known then).
    virtual qint64 deadlineMs() const;
    static constexpr qint64 ExchangeDeadlineMs = 180000;

protected:
    virtual bool execute() = 0;
    // Runs before the channel is opened. An operation that can tell from
    // its own data that it must not go ahead sets the error text and
    // returns false, and the modem is not disturbed at all.
    virtual bool checkBeforeOpen() { return true; }

    bool sendCommand(const QByteArray &command, int extraTimeoutMs);
    bool sendCommand(const QString &command, int extraTimeoutMs);
    bool send(const QString &command);
    bool readLines(QStringList &lines, int maxLines, int extraTimeoutMs);
    // Text that came from the modem, without any password the tool knows.
    QString scrubbed(const QString &modemText) const;
    void parseError(const QString &line);
    void reportProgress(double fraction, const QString &text);

    // A failure of the operation's own: the modem's answer is not what the
    // command expects (before the link opens: data that cannot be sent).
    void setErrorText(const QString &text)
    {
        m_failure = VFailure(VFailure::Kind::BadAnswer, text, m_failure.modemCode);
    }
    // The same failure in other words (what it means for the modem added).
    void rewordFailure(const QString &text) { m_failure.text = text; }
    void setFailure(const VFailure &failure) { m_failure = failure; }
    // After a failed exchange: the channel's own words when the channel
    // failed during this run (time-out, cancel, closed link, failed write),
    // else the engine's text stays (an error line, a wrong answer).
    void takeChannelError();
    // The channel failed during this run (time-out, cancel, closed link,
    // failed write).
    bool channelFailed() const;
    // The last answer was the modem's error line: it refused the command.
    bool modemRefused() const { return m_modemRefused; }
    const QString &password() const { return m_password; }
    int timeout() const { return m_timeout; }
    ProgressSink *progress() const { return m_progress; }

private:
    bool openAndExecute();
    // execute() between the progress sink's start and stop.
    bool executeWithProgress();
    // Reads one answer line into buffer; returns the byte count, or -1
    // (error text set) when the line does not fit.
    qint64 readAnswerLine(char *buffer, int extraTimeoutMs);
    void rememberCommand(const QByteArray &command);

    VChannel *m_channel = nullptr;
    ProgressSink *m_progress = nullptr;
    QString m_password;
    VFailure m_failure;
    // The last command sent, up to its first CR: an answer line equal to
    // it is the line echoing, not a modem answering.
    QByteArray m_lastCommand;
    int m_timeout = 0;
    quint64 m_channelFailuresAtStart = 0;
    bool m_modemRefused = false;
    bool m_leavesLinkUp = false;
    FailedAt m_failedAt = FailedAt::Nothing;
};
