/*
 * Gives steps and snapshot reasons the fixed names used for storage. Changing a string here would
 * make new records differ from those already stored under the old name.
 */
#include "workflow/vsessionrecorder.h"

QString VSessionRecorder::stepName(Step step)
{
    switch (step) {
    case Step::Read:
        return QStringLiteral("read");
    case Step::Write:
        return QStringLiteral("write");
    case Step::Verify:
        return QStringLiteral("verify");
    case Step::Backup:
        return QStringLiteral("backup");
    case Step::Info:
        return QStringLiteral("info");
    case Step::Firmware:
        return QStringLiteral("firmware");
    case Step::PasswordChange:
        return QStringLiteral("password");
    case Step::Reset:
        return QStringLiteral("reset");
    case Step::Defaults:
        return QStringLiteral("defaults");
    case Step::SignalReading:
        return QStringLiteral("signal");
    case Step::ComeBack:
        return QStringLiteral("come-back");
    case Step::Restore:
        return QStringLiteral("restore");
    case Step::Halt:
        return QStringLiteral("halt");
    }
    // Neither switch has a default case, so a step added to the enum without a name here would
    // yield a null string.
    return QString();
}

// "read" and "backup" are step names too, so a stored name needs its context to tell a reason from
// a step.
QString VSessionRecorder::reasonName(SnapshotReason reason)
{
    switch (reason) {
    case SnapshotReason::Read:
        return QStringLiteral("read");
    case SnapshotReason::VerifiedWrite:
        return QStringLiteral("verified-write");
    case SnapshotReason::Backup:
        return QStringLiteral("backup");
    }
    return QString();
}
