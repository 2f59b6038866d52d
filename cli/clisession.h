#pragma once

#include "cli/cliexitstatus.h"

#include <QFile>
#include <QObject>
#include <QScopedPointer>

class CliInterrupt;
class CliOutput;
class CliProgress;
class ProgressSink;
class QCommandLineParser;
class VChannel;
class VCommLog;
class VCommLogFile;
class VProtocol;

// One command line run against one modem: the channel the options name,
// its progress sink and traffic log, the interrupt path, and the operations
// run back to back on it. The link is closed properly (START on a cable,
// the hang-up of a call, the TCP goodbye) before the session ends, also
// after Ctrl+C.
class CliSession : public QObject
{
    Q_OBJECT

public:
    CliSession(const QCommandLineParser &parser, CliOutput &output, QObject *parent = nullptr);
    ~CliSession() override;

    CliProgress *progress() const { return m_progress; }

    // Builds the channel, opens the --log file and gets the modem password.
    // Nothing reaches the modem yet. Done, or Usage / Link with the reason
    // already told.
    CliExitStatus prepare();

    // What an operation is built with: VReadSettings op(session.channel(),
    // session.progressSink()).
    VChannel *channel() const { return m_channel; }
    ProgressSink *progressSink() const;

    // Runs one operation: opens the link first (so that a failure there is
    // told apart from a refused command), then the operation. The error is
    // told; the status says what failed.
    CliExitStatus run(VProtocol &operation);

    // Opens the link unless it is up. Done, or Link / Interrupted with the
    // reason told.
    CliExitStatus open();

    // Tells an error of the work on the link ("Error: ..."), or that it was
    // interrupted; the status to end with.
    CliExitStatus failure(const QString &errorText, CliExitStatus status);

    bool isInterrupted() const;

    // Closes the link if it is still up. Called by the destructor too.
    void finish();

signals:
    // Ctrl+C or SIGTERM came (the running operation is being cancelled).
    void interrupted();

private:
    void onInterrupted(int count);

    const QCommandLineParser &m_parser;
    CliOutput &m_output;
    CliProgress *m_progress = nullptr;
    CliInterrupt *m_interrupt = nullptr;
    VChannel *m_channel = nullptr;
    VCommLog *m_commLog = nullptr;
    QFile m_logFile;
    QScopedPointer<VCommLogFile> m_logSink;
};
