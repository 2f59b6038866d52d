#pragma once

#include "cli/cliexitstatus.h"
#include "cli/cliinventoryoption.h"

#include <QFile>
#include <QObject>
#include <QScopedPointer>

class CliInterrupt;
class CliOutput;
class CliProgress;
class QCommandLineParser;
class VCommLog;
class VCommLogFile;
class VModemSession;
class VOutcome;

// One command line run against one modem: the workflow's session on the
// connection the options name, with the terminal's progress sink, the --log
// traffic log and the interrupt path. The verbs run the session's steps and
// hand their outcomes to report(), which tells them and gives the exit
// status. The link is closed properly (START on a cable, the hang-up of a
// call, the TCP goodbye) before the session ends, also after Ctrl+C.
class CliSession : public QObject
{
    Q_OBJECT

public:
    CliSession(const QCommandLineParser &parser, CliOutput &output, QObject *parent = nullptr);
    ~CliSession() override;

    CliProgress *progress() const { return m_progress; }

    // Takes the connection from the options, opens the --log file, gets
    // the modem password and makes the session. Nothing reaches the modem
    // yet (a host name is looked up with the first step). Done, or Usage
    // with the reason already told.
    CliExitStatus prepare();

    // The session on the modem; after a successful prepare().
    VModemSession &modem() const { return *m_session; }

    // What a step's outcome means for the command line's exit status: the
    // one mapping (a verify mismatch, exit 5, is the write's own).
    static CliExitStatus exitStatus(const VOutcome &outcome);

    // Tells how a step ended unless it went through ("Error: ...", the
    // refused login, "Interrupted") and gives the exit status.
    CliExitStatus report(const VOutcome &outcome);

    // Opens the link unless it is up; report()ed.
    CliExitStatus open();

    bool isInterrupted() const;

    // Closes the link if it is still up. Called by the destructor too,
    // which then waits for the inventory's records (the command's output
    // goes out before that).
    void finish();

signals:
    // Ctrl+C, SIGTERM, SIGHUP or SIGQUIT came, or stdout was found closed
    // (the running step is being cancelled).
    void interrupted();

private:
    void onInterrupted(int count);

    const QCommandLineParser &m_parser;
    CliOutput &m_output;
    CliProgress *m_progress = nullptr;
    CliInterrupt *m_interrupt = nullptr;
    VModemSession *m_session = nullptr;
    VCommLog *m_commLog = nullptr;
    QFile m_logFile;
    QString m_logName;
    QScopedPointer<VCommLogFile> m_logSink;
    bool m_closingReported = false;
    // Declared last; flushed by the destructor, after the session has
    // ended its steps and the command has told its result.
    CliInventoryOption m_inventory;
};
