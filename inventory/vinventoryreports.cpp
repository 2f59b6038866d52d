/*
 * Answers two questions about the recorded history of the modems: which settings changed between
 * snapshots, and which operations were run. Both reports turn the range into SQL conditions with
 * values bound by position, run them through a statement on the inventory's connection, and share
 * one column list and one reader for operations. The change report first loads the snapshots in
 * the range, then walks them modem by modem, comparing each with the one before it and looking up
 * the operation that led to it. The audit is a single query copied row by row. A failed read ends
 * either report with false.
 */
#include "inventory/vinventoryreports.h"

#include "settings/vsecretkeys.h"

#include "inventory/vinventorystatement.h"

namespace {

// Through the inventory's bounded statement: values bound, each answer
// within the connection's deadline.
bool run(VInventoryStatement &query, const QString &sql, const QVariantList &values, QString *why)
{
    return query.exec(sql, values, why);
}

// Each condition is added together with its value, because the placeholders are filled by
// position: a caller that adds its own conditions must append their values in the same order. Both
// time bounds are inclusive. The times are compared as text, so this relies on timeText() giving a
// form that sorts by time. The modem condition needs the modems table joined under the alias m.
void addRange(const VInventoryReports::Range &range, const QString &column, QStringList *conditions,
              QVariantList *values)
{
    if (range.since.isValid()) {
        *conditions << column + QStringLiteral(" >= ?");
        *values << VInventory::timeText(range.since);
    }
    if (range.until.isValid()) {
        *conditions << column + QStringLiteral(" <= ?");
        *values << VInventory::timeText(range.until);
    }
    if (!range.modem.isEmpty()) {
        *conditions << QStringLiteral("m.identity = ?");
        *values << range.modem;
    }
}

// The order here is the order operationOf() reads by index, so a column added or moved must be
// changed in both places. The query must name the operations table o.
const char *const OperationColumns = "o.kind, o.started, o.duration_ms, o.outcome, o.outcome_kind, o.error, o.origin,"
                                     " o.job_row, o.local_user, o.host, o.job_list, o.db_role, o.seq, o.run_id, o.wave";

// Here from is the index of o.kind in the result: 0 where the operation's columns stand alone, 2
// where identity and name come first, so that the outcome is then read from column 5.
VInventory::Operation operationOf(const VInventoryStatement &query, int from)
{
    VInventory::Operation operation;
    operation.kind = query.value(from).toString();
    operation.started = VInventory::timeOf(query.value(from + 1));
    operation.durationMs = query.value(from + 2).toLongLong();
    operation.outcome = query.value(from + 3).toString();
    operation.outcomeKind = query.value(from + 4).toString();
    operation.error = query.value(from + 5).toString();
    operation.origin = query.value(from + 6).toString();
    // A null becomes -1, so that an operation without a job row is not taken for one of row 0.
    operation.jobRow = query.value(from + 7).isNull() ? -1 : query.value(from + 7).toInt();
    operation.user = query.value(from + 8).toString();
    operation.host = query.value(from + 9).toString();
    operation.jobList = query.value(from + 10).toString();
    operation.role = query.value(from + 11).toString();
    // Records without a counter get -1, which the ordering in changes() treats as unknown rather
    // than as the earliest.
    operation.seq = query.value(from + 12).isNull() ? -1 : query.value(from + 12).toLongLong();
    operation.run = query.value(from + 13).toString();
    operation.wave = query.value(from + 14).toInt();
    return operation;
}

} // namespace

// Works in two passes: the first copies the snapshots of the range into memory, the second
// compares neighbours and runs up to two further queries per snapshot on the same connection.
// Changes are appended as they are found, so after a false return the list may hold only part of
// them.
bool VInventoryReports::changes(const VInventory &inventory, const Range &range, QVector<Change> *changes,
                                QString *error)
{
    changes->clear();
    return inventory.query(
        [&](QSqlDatabase &db, QString *why) {
            QStringList conditions;
            QVariantList values;
            addRange(range, QStringLiteral("s.taken"), &conditions, &values);
            if (!range.run.isEmpty()) {
                // The modems the run touched, from its first operation on.
                conditions << QStringLiteral("s.modem_id IN (SELECT modem_id FROM operations WHERE run_id = ?)")
                           << QStringLiteral("s.taken >= (SELECT MIN(started) FROM operations WHERE run_id = ?)");
                // Bound twice, once for each of the two placeholders above, and after the values
                // addRange() added. These conditions only narrow the snapshots read; whether the
                // run led to a change is decided further down.
                values << range.run << range.run;
            }
            QString sql = QStringLiteral(
                "SELECT m.identity, m.name, s.id, s.modem_id, s.taken, s.why, s.hash, c.body, s.seq"
                " FROM snapshots s JOIN modems m ON m.id = s.modem_id JOIN contents c ON c.hash = s.hash");
            if (!conditions.isEmpty())
                sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
            // Within a millisecond the order the records were made in.
            sql += QStringLiteral(" ORDER BY m.identity, s.taken, COALESCE(s.seq, 0), s.id");
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            if (!run(query, sql, values, why))
                return false;
            struct Row
            {
                QString identity, name;
                qint64 id = 0, modemId = 0;
                VInventory::Snapshot snapshot;
            };
            // Grows with the range, since each row keeps the full values of its snapshot.
            QVector<Row> rows;
            while (query.next()) {
                Row row;
                row.identity = query.value(0).toString();
                row.name = query.value(1).toString();
                row.id = query.value(2).toLongLong();
                row.modemId = query.value(3).toLongLong();
                row.snapshot.taken = VInventory::timeOf(query.value(4));
                row.snapshot.why = query.value(5).toString();
                row.snapshot.seq = query.value(8).isNull() ? -1 : query.value(8).toLongLong();
                // One content that cannot be read fails the whole report, with the modem and the
                // time put before the reason, instead of leaving a gap that would make two distant
                // snapshots look like neighbours.
                if (!inventory.snapshotValues(query.value(6).toString(), query.value(7).toString(), &row.snapshot,
                                              why)) {
                    *why = tr("the snapshot of %1 taken %2: %3")
                               .arg(row.identity, VInventory::timeText(row.snapshot.taken), *why);
                    return false;
                }
                rows.append(row);
            }
            VInventoryStatement earlier(db);
            VInventoryStatement leading(db);
            VInventory::Snapshot before;
            // No row has this id, so the first row starts a new modem.
            qint64 beforeModem = -1;
            for (const Row &row : qAsConst(rows)) {
                // The rows are sorted by identity, so a modem's snapshots stand together and this
                // lookup runs once per modem.
                if (row.modemId != beforeModem) {
                    // The snapshot just before the range's first one of this modem.
                    beforeModem = row.modemId;
                    // Cleared so that the last snapshot of the previous modem is not compared with
                    // this one's.
                    before = VInventory::Snapshot();
                    const QString taken = VInventory::timeText(row.snapshot.taken);
                    // Looks outside the range on purpose. With snapshots at 09:00 and 11:00 and a
                    // range from 10:00, only the one of 11:00 is among the rows; the one of 09:00
                    // is found here, and the difference is reported as a change of 11:00.
                    if (!run(
                            earlier,
                            QStringLiteral(
                                "SELECT s.taken, s.hash, c.body, s.seq FROM snapshots s JOIN contents c ON c.hash = s.hash"
                                " WHERE s.modem_id = ? AND (s.taken < ? OR (s.taken = ? AND s.id < ?))"
                                " ORDER BY s.taken DESC, COALESCE(s.seq, 0) DESC, s.id DESC LIMIT 1"),
                            {row.modemId, taken, taken, row.id}, why))
                        return false;
                    if (earlier.next()) {
                        before.taken = VInventory::timeOf(earlier.value(0));
                        before.seq = earlier.value(3).isNull() ? -1 : earlier.value(3).toLongLong();
                        if (!inventory.snapshotValues(earlier.value(1).toString(), earlier.value(2).toString(), &before,
                                                      why)) {
                            *why = tr("the snapshot of %1 taken %2: %3")
                                       .arg(row.identity, VInventory::timeText(before.taken), *why);
                            return false;
                        }
                    }
                    earlier.finish();
                }
                // Still invalid when the lookup found nothing: this is the modem's first snapshot,
                // which serves only as the base for the next one.
                if (!before.taken.isValid()) {
                    before = row.snapshot;
                    continue;
                }
                QStringList keys = VInventory::changedKeys(VInventory::comparable(before),
                                                           VInventory::comparable(row.snapshot));
                // Filtering before the operation lookup saves that query when none of the wanted
                // keys changed.
                if (!range.keys.isEmpty()) {
                    QStringList wanted;
                    for (const QString &key : qAsConst(keys))
                        if (range.keys.contains(key, Qt::CaseInsensitive))
                            wanted << key;
                    keys = wanted;
                }
                if (!keys.isEmpty()) {
                    // The last operation that came before this snapshot (as the
                    // history places it: started earlier, or in its millisecond
                    // and recorded before it) and not before the one before.
                    const auto precedes = [](const VInventory::Operation &operation,
                                             const VInventory::Snapshot &snapshot) {
                        if (operation.started != snapshot.taken)
                            return operation.started < snapshot.taken;
                        // In the same millisecond the per-modem counter decides: operation 4
                        // precedes snapshot 5, operation 6 does not. If either has no counter, the
                        // operation does not count as earlier.
                        return operation.seq >= 0 && snapshot.seq >= 0 && operation.seq < snapshot.seq;
                    };
                    VInventory::Operation by;
                    // Both ends are inclusive because SQL cannot settle a shared millisecond here;
                    // precedes() sorts out the operations at either end.
                    if (!run(
                            leading,
                            QStringLiteral(
                                "SELECT %1 FROM operations o WHERE o.modem_id = ? AND o.started >= ? AND o.started <= ?"
                                " ORDER BY o.started DESC, COALESCE(o.seq, 0) DESC, o.id DESC")
                                .arg(QLatin1String(OperationColumns)),
                            {row.modemId, VInventory::timeText(before.taken), VInventory::timeText(row.snapshot.taken)},
                            why))
                        return false;
                    // Newest first, so the first operation that precedes this snapshot decides.
                    // For snapshots at 10:00 and 10:05, an operation of 10:05 recorded after the
                    // snapshot is skipped and one of 10:04 is taken.
                    while (leading.next()) {
                        const VInventory::Operation operation = operationOf(leading, 0);
                        if (!precedes(operation, row.snapshot))
                            continue;
                        // Only an operation in the earlier snapshot's own millisecond can get
                        // here. It belongs to that snapshot, as do the older ones, so by stays
                        // empty.
                        if (precedes(operation, before))
                            break;
                        by = operation;
                        break;
                    }
                    leading.finish();
                    // A change that no operation led to has an empty run and is dropped here too.
                    if (!range.run.isEmpty() && by.run != range.run)
                        keys.clear();
                    for (const QString &key : qAsConst(keys)) {
                        Change change;
                        change.identity = row.identity;
                        change.name = row.name;
                        change.key = key;
                        change.when = row.snapshot.taken;
                        change.why = row.snapshot.why;
                        change.by = by;
                        // Only a mark: the values below are copied as the snapshot holds them, and
                        // masking is left to whoever shows them.
                        change.secret = VSecretKeys::contains(key);
                        change.sealed = before.sealed.contains(key) || row.snapshot.sealed.contains(key);
                        // A key that is absent or sealed gives an empty text as its value; these
                        // two flags tell a missing key from an empty or sealed one.
                        change.hadBefore = before.values.contains(key) || before.sealed.contains(key);
                        change.hasAfter = row.snapshot.values.contains(key) || row.snapshot.sealed.contains(key);
                        change.before = before.values.value(key);
                        change.after = row.snapshot.values.value(key);
                        changes->append(change);
                    }
                }
                // Moves on even when the filters dropped every key, so that the next snapshot is
                // compared with its direct predecessor and not with the last one reported.
                before = row.snapshot;
            }
            return true;
        },
        error);
}

// Uses only the times and the modem of the range; its keys and run have no effect here.
bool VInventoryReports::audit(const VInventory &inventory, const Range &range, QVector<AuditEntry> *entries,
                              QString *error)
{
    entries->clear();
    return inventory.query(
        [&](QSqlDatabase &db, QString *why) {
            QStringList conditions;
            QVariantList values;
            addRange(range, QStringLiteral("o.started"), &conditions, &values);
            QString sql = QStringLiteral(
                              "SELECT m.identity, m.name, %1 FROM operations o JOIN modems m ON m.id = o.modem_id")
                              .arg(QLatin1String(OperationColumns));
            if (!conditions.isEmpty())
                sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
            // The counter is kept per modem, so it orders records of one modem within a
            // millisecond; between different modems it only makes the order repeatable.
            sql += QStringLiteral(" ORDER BY o.started, COALESCE(o.seq, 0), o.id");
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            if (!run(query, sql, values, why))
                return false;
            while (query.next()) {
                AuditEntry entry;
                entry.identity = query.value(0).toString();
                entry.name = query.value(1).toString();
                // The operation's columns start after identity and name.
                entry.operation = operationOf(query, 2);
                entry.role = entry.operation.role;
                entries->append(entry);
            }
            return true;
        },
        error);
}
