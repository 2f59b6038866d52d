#pragma once

#include "protocol/vsignalreading.h"
#include "workflow/voperationorigin.h"
#include "workflow/voutcome.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// What a modem session tells the fleet's records. A VModemSession with a
// recorder calls it after every step, from one place, whatever the front
// end (window, command line, batch run).
//
// Rules for an implementation:
// - Never block and never throw: the calls come between exchanges with a
//   modem, some of them on a link that stays up. Queue the record and
//   write it elsewhere (the session also catches anything thrown and goes
//   on).
// - A failure to record is the recorder's to report (once, as a warning);
//   it never changes the outcome of the modem operation.
// - Calls come from the session's thread; batch runs have one session per
//   worker thread, so one recorder shared by a run is called from many
//   threads at once.
// - Secrets: settings snapshots hold the modem's values as they are
//   (APN passwords, PINs), since a snapshot must be restorable; the modem
//   password is never passed.
class VSessionRecorder
{
public:
    // The steps a session records.
    // ComeBack, Restore and Halt are a batch run's own: the check that a
    // modem came back after its reset, the write of its backup after a
    // failure, and the run's halt (recorded on the modem whose failure
    // tripped it).
    enum class Step {
        Read,
        Write,
        Verify,
        Backup,
        Info,
        Firmware,
        PasswordChange,
        Reset,
        Defaults,
        SignalReading,
        ComeBack,
        Restore,
        Halt
    };
    // Why a snapshot of the settings was taken.
    enum class SnapshotReason { Read, VerifiedWrite, Backup };

    // Who a modem is: its IMEI when INFO told it, else the connection text.
    struct Modem
    {
        QString imei; // empty until INFO told it
        QString hardwareVersion; // from INFO, empty until then
        QString firmwareVersion; // from INFO, empty until then
        QString connection; // the connection text ("tcp:host:port", ...)
        QString key() const { return imei.isEmpty() ? connection : imei; }
    };

    struct Operation
    {
        Step step = Step::Read;
        QDateTime started;
        QDateTime finished;
        VOutcome outcome;
        // What a step that went through found worth keeping (a check
        // against a template that differs); empty otherwise.
        QString note;
        VOperationOrigin origin;
    };

    virtual ~VSessionRecorder() = default;

    // The link to the modem came up (once per session), or INFO told more
    // about who it is (again, with the IMEI and versions filled in).
    virtual void modemReached(const Modem &modem, const QDateTime &when) = 0;
    // One step ended, whatever its outcome.
    virtual void operationFinished(const Modem &modem, const Operation &operation) = 0;
    // The settings the modem holds, every value as text: after a read, a
    // write whose read-back matched, and a backup. Told after the step's
    // operationFinished(), so that the order of the calls is the order of
    // the records.
    virtual void settingsSnapshot(const Modem &modem, const QMap<QString, QString> &values, SnapshotReason why,
                                  const QDateTime &when) = 0;
    // A reading of the modem's radio status.
    virtual void signalReading(const Modem &modem, const VSignalReading &reading) = 0;

    // For a caller that says a piece of work is finished only once its
    // records are kept (a batch run's row, so that a run killed right after
    // has them): a mark taken now, and whether everything recorded before
    // that mark is written or given up. Neither call may block. A recorder
    // that writes at once keeps the defaults.
    virtual quint64 mark() const { return 0; }
    virtual bool passed(quint64 mark) const
    {
        Q_UNUSED(mark)
        return true;
    }

    // Stable lower-case names for storage: "read", "write", "verify",
    // "backup", "info", "firmware", "password", "reset", "defaults",
    // "signal"; "read", "verified-write", "backup".
    static QString stepName(Step step);
    static QString reasonName(SnapshotReason reason);
};
