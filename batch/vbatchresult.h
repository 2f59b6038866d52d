#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What became of one modem in a batch run: one row of the report.
struct VBatchResult
{
    Q_DECLARE_TR_FUNCTIONS(VBatchResult)

public:
    enum class Status {
        Done, // every step succeeded
        Failed, // a step failed (after its retries)
        Skipped, // done in an earlier run, not touched in this one (resume)
        Cancelled, // was running when the run was stopped
        NotStarted, // the run halted before it (the reason in error)
    };

    int index = -1; // in the job list; -1 for a row carried from a report only
    QString name;
    QString connection;
    Status status = Status::Failed;
    QString step; // the step reached ("write"); empty before the first
    QString error; // why it failed; empty when done
    // How the step that ended the row ended, VOutcome::kindName() ("refused",
    // "login-refused", "link-failed", "cancelled"); empty when done, and in
    // a report of a version that did not keep it.
    QString outcome;
    int keysWritten = 0;
    QStringList differences; // keys that read back otherwise than written
    QString backupFile;
    QStringList info; // INFO items as "CODE=value"
    QDateTime started;
    qint64 durationMs = 0;
    int attempts = 0; // of the step that ended the row; more than 1 after retries
    // The modem took the new password (the passwd step, in this run or an
    // earlier one), whatever became of the steps after it.
    bool passwordChanged = false;
    // Something was sent that changes the modem (a write, firmware,
    // password or reset step got past the login): its failure says
    // something about what was sent. Not in the report.
    bool changeMade = false;
    // --restore-on-failure: "yes" (the backup was written back and
    // verified), "failed", "no" (nothing to restore, or a modem that did
    // not come back); empty when no restore was asked for.
    QString restored;
    // Did not come back after its reset: only a visit can help.
    bool needsVisit = false;

    // The report's word: "done", "failed", "skipped", "cancelled", "not-started".
    static QString statusName(Status status);
    // false for an unknown word.
    static bool statusFromName(const QString &name, Status *status);
    // The status as the window shows it.
    static QString statusTitle(Status status);

    // Done now, or done in an earlier run: nothing left to do.
    bool isComplete() const { return status == Status::Done || status == Status::Skipped; }
};

Q_DECLARE_METATYPE(VBatchResult)
