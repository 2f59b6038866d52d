/*
 * Reads each .csv and .json file of a folder as a batch report, hands its usable rows to the
 * inventory as runs, then imports the folder's backups. The reports must come first, because their
 * rows build the map from job name to modem identity that the backup import is given. An
 * unreadable report is noted in the summary and passed over, while a failed importRun() ends the
 * import at once.
 */
#include "batch/vbatchreportimport.h"

#include "batch/vbatchreport.h"

#include <QDir>

bool VBatchReportImport::importFolder(VInventory &inventory, const QString &folder, VInventory::ImportSummary *summary,
                                      QString *error)
{
    *summary = VInventory::ImportSummary();
    const QDir dir(folder);
    if (!dir.exists()) {
        *error = tr("%1 is not a folder").arg(folder);
        return false;
    }
    QHash<QString, QString> identityOfName;
    const QFileInfoList reports =
        dir.entryInfoList({QStringLiteral("*.csv"), QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : reports) {
        QVector<VBatchResult> rows;
        QString why;
        if (!VBatchReport::read(file.filePath(), &rows, &why)) {
            summary->problems << why;
            continue;
        }
        for (const VBatchResult &row : qAsConst(rows)) {
            // Such a row only repeats that an earlier run finished the modem; no work was done in
            // this one.
            if (row.status == VBatchResult::Status::Skipped)
                continue;
            QHash<QString, QString> info;
            for (const QString &item : row.info)
                info.insert(item.section(QLatin1Char('='), 0, 0).trimmed(), item.section(QLatin1Char('='), 1).trimmed());
            VInventory::ImportedRun run;
            run.identity = info.value(QStringLiteral("IMEI"), row.connection).trimmed();
            run.name = row.name;
            run.connection = row.connection;
            run.hardware = info.value(QStringLiteral("HARD"));
            run.firmware = info.value(QStringLiteral("SOFT"));
            run.outcome = row.status == VBatchResult::Status::Done        ? VInventory::Outcome::Done
                          : row.status == VBatchResult::Status::Cancelled ? VInventory::Outcome::Cancelled
                                                                          : VInventory::Outcome::Failed;
            run.outcomeText = row.step.isEmpty() ? VBatchResult::statusName(row.status)
                                                 : tr("%1 at %2").arg(VBatchResult::statusName(row.status), row.step);
            run.error = row.error;
            run.started = row.started;
            run.durationMs = row.durationMs;
            // read() does not restore the index, so this is -1 for imported rows.
            run.jobRow = row.index;
            if (run.identity.isEmpty() || !run.started.isValid())
                continue;
            // Reports are read in file name order, so a name found in several keeps the identity
            // from the last one.
            if (!row.name.isEmpty())
                identityOfName.insert(row.name, run.identity);
            bool added = false;
            if (!inventory.importRun(run, &added, error))
                return false;
            added ? ++summary->operations : ++summary->skipped;
        }
    }
    return inventory.importBackups(folder, identityOfName, summary, error);
}
