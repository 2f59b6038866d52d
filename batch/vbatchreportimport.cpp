/*
 * Takes the reports of a folder into the inventory in file name order, turning each row that did
 * work into an imported run and noting which modem each row name stood for. That map of names
 * grows over all the reports and is handed to the backup import at the end. A report that cannot
 * be read is listed in the summary's problems and the rest go on, while an error from the
 * inventory ends the import with false.
 */
#include "batch/vbatchreportimport.h"

#include "batch/vbatchreport.h"

#include <QDir>

namespace {

// The inventory's outcome of a report row: the report's own word for how
// its last step ended, where it has one.
VInventory::Outcome outcomeOf(const VBatchResult &row)
{
    // Done and Cancelled are settled by the status alone; for other rows the outcome word decides.
    switch (row.status) {
    case VBatchResult::Status::Done:
        return VInventory::Outcome::Done;
    case VBatchResult::Status::Cancelled:
        return VInventory::Outcome::Cancelled;
    default:
        break;
    }
    if (row.outcome == QLatin1String("link-failed"))
        return VInventory::Outcome::LinkFailed;
    if (row.outcome == QLatin1String("login-refused"))
        return VInventory::Outcome::LoginRefused;
    if (row.outcome == QLatin1String("refused"))
        return VInventory::Outcome::Refused;
    if (row.outcome == QLatin1String("cancelled"))
        return VInventory::Outcome::Cancelled;
    // A failed row with an empty outcome word, or one not matched above, ends here.
    return VInventory::Outcome::Failed;
}

// A row without INFO: the modem the inventory knows by the row's name and
// connection, else the connection (a modem that was never reached).
QString modemOfRow(const VInventory &inventory, const VBatchResult &row)
{
    VInventory::Modem modem;
    QString ignored;
    // A name found under a different last connection is not taken as the same modem, as names can
    // be used again in another job list. A modem with no last connection is accepted by name
    // alone.
    if (!row.name.isEmpty() && inventory.find(row.name, &modem, &ignored)
        && (modem.lastConnection.isEmpty() || modem.lastConnection == row.connection))
        return modem.identity;
    return row.connection;
}

} // namespace

bool VBatchReportImport::importFolder(VInventory &inventory, const QString &folder, VInventory::ImportSummary *summary,
                                      QString *error)
{
    *summary = VInventory::ImportSummary();
    const QDir dir(folder);
    if (!dir.exists()) {
        *error = tr("%1 is not a folder").arg(folder);
        return false;
    }
    // Shared by all the reports: when two of them have the same row name, the later file's modem
    // replaces the earlier one.
    QHash<QString, QString> identityOfName;
    const QFileInfoList reports = dir.entryInfoList({QStringLiteral("*.csv"), QStringLiteral("*.json")}, QDir::Files,
                                                    QDir::Name);
    for (const QFileInfo &file : reports) {
        QVector<VBatchResult> rows;
        QString why;
        if (!VBatchReport::read(file.filePath(), &rows, &why)) {
            summary->problems << why;
            continue;
        }
        for (const VBatchResult &row : qAsConst(rows)) {
            // A skipped row only repeats work of an earlier run, and a row without a start time
            // never ran, so neither is an operation to import.
            if (row.status == VBatchResult::Status::Skipped || !row.started.isValid())
                continue;
            // A run that recorded itself: its rows are in the inventory
            // already, each under the modem it reached.
            QString recorded;
            // The search runs to one second past the row's end: a row of 5000 ms is looked for up
            // to 6000 ms after its start.
            if (!inventory.recordedBatchRow(row.name, row.started, row.started.addMSecs(row.durationMs + 1000),
                                            &recorded, error))
                return false;
            if (!recorded.isEmpty()) {
                // The row itself is not imported again, but its name still has to lead to its
                // modem for the backups.
                if (!row.name.isEmpty())
                    identityOfName.insert(row.name, recorded);
                ++summary->skipped;
                continue;
            }
            QHash<QString, QString> info;
            // Only the first equals sign splits an item, so "A=b=c" gives the code "A" and the
            // value "b=c". A code that comes twice keeps its last value.
            for (const QString &item : row.info)
                info.insert(item.section(QLatin1Char('='), 0, 0).trimmed(),
                            item.section(QLatin1Char('='), 1).trimmed());
            VInventory::ImportedRun run;
            run.identity = info.value(QStringLiteral("IMEI")).trimmed();
            if (run.identity.isEmpty())
                run.identity = modemOfRow(inventory, row);
            run.name = row.name;
            run.connection = row.connection;
            run.hardware = info.value(QStringLiteral("HARD"));
            run.firmware = info.value(QStringLiteral("SOFT"));
            run.outcome = outcomeOf(row);
            // A row that failed in the write step reads "failed at write"; one that ended before
            // its first step has the status word alone.
            run.outcomeText = row.step.isEmpty() ? VBatchResult::statusName(row.status)
                                                 : tr("%1 at %2").arg(VBatchResult::statusName(row.status), row.step);
            run.error = row.error;
            run.started = row.started;
            run.durationMs = row.durationMs;
            run.jobRow = row.index;
            // With no IMEI and no connection there is no modem to file the run under; such a row
            // is counted nowhere in the summary.
            if (run.identity.isEmpty())
                continue;
            if (!row.name.isEmpty())
                identityOfName.insert(row.name, run.identity);
            bool added = false;
            if (!inventory.importRun(run, &added, error))
                return false;
            added ? ++summary->operations : ++summary->skipped;
        }
    }
    // Has to come after the loop, since a backup may be named after a row of any of the reports.
    return inventory.importBackups(folder, identityOfName, summary, error);
}
