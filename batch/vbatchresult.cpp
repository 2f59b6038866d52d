/*
 * Gives each row status a fixed word for the report and a translated title for the window. The
 * words stay untranslated because reading a report turns them back into statuses, whatever the
 * language.
 */
#include "batch/vbatchresult.h"

QString VBatchResult::statusName(Status status)
{
    switch (status) {
    case Status::Done:
        return QStringLiteral("done");
    case Status::Failed:
        return QStringLiteral("failed");
    case Status::Skipped:
        return QStringLiteral("skipped");
    case Status::Cancelled:
        return QStringLiteral("cancelled");
    case Status::NotStarted:
        return QStringLiteral("not-started");
    }
    return QString();
}

bool VBatchResult::statusFromName(const QString &name, Status *status)
{
    // Compares with statusName() itself, so both directions share one spelling. A new status must
    // join this list too, or its word would be written but not recognised.
    for (Status s : {Status::Done, Status::Failed, Status::Skipped, Status::Cancelled, Status::NotStarted}) {
        if (statusName(s) == name) {
            *status = s;
            return true;
        }
    }
    // The caller's status is left as it was.
    return false;
}

QString VBatchResult::statusTitle(Status status)
{
    switch (status) {
    case Status::Done:
        return tr("Done");
    case Status::Failed:
        return tr("Failed");
    case Status::Skipped:
        return tr("Skipped (done earlier)");
    case Status::Cancelled:
        return tr("Cancelled");
    case Status::NotStarted:
        return tr("Not started");
    }
    return QString();
}
