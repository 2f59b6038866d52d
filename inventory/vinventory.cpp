/*
 * Keeps a record of modems in an SQLite or PostgreSQL database and answers questions about it.
 * open() prepares the database and the secrets key; after that records go through write() and
 * questions through read(), which both hand the calling thread's own connection to a body. A body
 * returns false with a bare reason, which the wrapper words with cause() and named(). batch() puts
 * several records into one transaction. Settings are stored once per content, under the SHA-256 of
 * a text in which secrets are sealed, and snapshots refer to that hash.
 */
#include "inventory/vinventory.h"

#include "channels/vfiletrust.h"
#include "channels/vprivatefile.h"
#include "inventory/vinventoryschema.h"
#include "inventory/vinventorystatement.h"
#include "inventory/vsqlitedriver.h"
#include "inventory/vlocalaccount.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettings.h"
#include "settings/vsettingsfile.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlDriverPlugin>
#include <QSqlError>
#include <QSqlField>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

#include "inventory/vinventorynative.h"
#include <numeric>

// Information and above is logged by default. The debug lines, such as server notices and the
// reasons a record was not made, show only when a logging rule turns them on.
Q_LOGGING_CATEGORY(lcInventory, "brenox.inventory", QtInfoMsg)

namespace {

// Numbers the inventory objects of this process. With the thread's number it forms the connection
// name: the second inventory used by the thread with number 5 gets "brenox-inventory-2-5". Qt
// keeps one list of connection names for the whole process, and adding a name already in it would
// push out the other connection.
QAtomicInteger<quint64> nextInventory{1};
QAtomicInteger<quint64> nextThread{1};

// The inventory whose batch() the calling thread is in, if any.
thread_local const VInventory *batchingInventory = nullptr;

// A number for the calling thread that no later thread gets again (thread
// ids are reused, and a connection must not pass to another thread).
quint64 threadNumber()
{
    // Drawn on the thread's first call and kept for its life, so the thread finds its connection
    // again under the same name. The atomic counter gives two threads that ask at the same moment
    // different numbers.
    thread_local const quint64 number = nextThread.fetchAndAddOrdered(1);
    return number;
}

// A backup's file is named a moment before its snapshot is recorded.
constexpr int BackupRecordedWithinS = 5;

// An empty text becomes NULL, typed as a string for the driver. The statements depend on it:
// mergeRows() takes over a name where "name IS NULL", and COALESCE passes over NULL but would keep
// an empty string. Read back with toString(), NULL is an empty text again.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

// Every statement through the bounded one (VInventoryStatement).
bool prepareExec(VInventoryStatement &query, const QString &sql, const QVariantList &values, QString *error)
{
    return query.exec(sql, values, error);
}

// The statements a command's records run, named once: the recording
// functions run them, and prepareRecording() prepares them ahead while the
// link is still being talked to.
namespace Sql {
// Inserting first and ignoring the conflict works whichever program comes first. Looking first and
// inserting afterwards would let two programs both find nothing, and the second insert would then
// fail.
const QString InsertModem = QStringLiteral("INSERT INTO modems (identity) VALUES (?) ON CONFLICT DO NOTHING");
// COALESCE lets a row without a counter start at 0, so its first record gets 1. RETURNING delivers
// the row id and the new number as columns 0 and 1, which modemId() reads by position.
const QString NextSeq = QStringLiteral("UPDATE modems SET record_seq = COALESCE(record_seq, 0) + 1"
                                       " WHERE identity = ? RETURNING id, record_seq");
const QString ModemIdOf = QStringLiteral("SELECT id FROM modems WHERE identity = ?");
// Failed operations are deliberately not part of the condition, since they are what such a row is
// expected to hold. The answer lies in whether a row comes back, not in the value 1.
const QString OnlyFailedLinks = QStringLiteral("SELECT 1 FROM modems m WHERE m.id = ? AND m.hardware IS NULL"
                                               " AND m.firmware IS NULL AND m.last_snapshot_hash IS NULL"
                                               " AND m.last_signal_time IS NULL"
                                               " AND NOT EXISTS (SELECT 1 FROM snapshots s WHERE s.modem_id = m.id)");
// modemReached() reads these by position, with the conflict as column 4, so a change of order here
// has to be made there too.
const QString ReachedBefore = QStringLiteral("SELECT first_reached, last_reached, hardware, last_connection, conflict"
                                             " FROM modems WHERE id = ?");
const QString FirstReached = QStringLiteral("UPDATE modems SET first_reached = ? WHERE id = ?");
// The newest reach's columns: last_reached, then those it tells.
const QString Reached = QStringLiteral("UPDATE modems SET %1 WHERE id = ?");
// The order counts: modemReached() picks the columns by index (0 the time, 1 the hardware, 2 and 3
// the firmware with its comparable key, 4 the connection) and appends the values in step. A column
// put in between would shift values into the wrong places.
const QStringList ReachedColumnsAll{QStringLiteral("last_reached = ?"), QStringLiteral("hardware = ?"),
                                    QStringLiteral("firmware = ?"), QStringLiteral("firmware_key = ?"),
                                    QStringLiteral("last_connection = ?")};
// Sixteen columns and sixteen places; operationFinished() lists its values in exactly this order.
const QString InsertOperation = QStringLiteral(
    "INSERT INTO operations (modem_id, kind, started, duration_ms, outcome,"
    " outcome_kind, error, origin, job_row, job_list, local_user, host, db_role, seq,"
    " run_id, wave)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// The modem's row repeats its newest outcome, so that a list need not search the operations. The
// time condition keeps an imported older run from replacing a newer one, and "<=" lets the record
// made later win when two times are equal. The time is therefore bound twice, as the new value and
// as the limit.
const QString LastOutcome = QStringLiteral(
    "UPDATE modems SET last_outcome = ?, last_outcome_kind = ?, last_outcome_time = ?"
    " WHERE id = ? AND (last_outcome_time IS NULL OR last_outcome_time <= ?)");
// The hash identifies the content, so equal settings share one row: ten backups of a modem that
// did not change are ten snapshots and one content. A conflict on the hash means the text is there
// already.
const QString InsertContent = QStringLiteral(
    "INSERT INTO contents (hash, body) VALUES (?, ?) ON CONFLICT (hash) DO NOTHING");
const QString InsertSnapshot = QStringLiteral(
    "INSERT INTO snapshots (modem_id, taken, why, hash, seq) VALUES (?, ?, ?, ?, ?)");
// Same rule as for the last outcome: a snapshot taken earlier than the one noted here, such as an
// imported backup, is stored but does not become the newest.
const QString LastSnapshot = QStringLiteral(
    "UPDATE modems SET last_snapshot_hash = ?, last_snapshot_taken = ?"
    " WHERE id = ? AND (last_snapshot_taken IS NULL OR last_snapshot_taken <= ?)");
const QString InsertSignal = QStringLiteral(
    "INSERT INTO signal_readings (modem_id, taken, raw, dbm, operator_name, technology)"
    " VALUES (?, ?, ?, ?, ?, ?)");
const QString LastSignal = QStringLiteral(
    "UPDATE modems SET last_signal_raw = ?, last_signal_dbm = ?, last_signal_time = ?"
    " WHERE id = ? AND (last_signal_time IS NULL OR last_signal_time <= ?)");
const QString ModemName = QStringLiteral("UPDATE modems SET name = ? WHERE id = ?");

QStringList recording()
{
    // The text of the reach statement must come out as modemReached() builds it when the modem
    // tells everything, down to the ", " between the columns. A reach that tells less runs a
    // shorter statement, which is not in this list.
    return {InsertModem,     NextSeq,       ModemIdOf,
            OnlyFailedLinks, ReachedBefore, Reached.arg(ReachedColumnsAll.join(QStringLiteral(", "))),
            InsertOperation, LastOutcome,   InsertContent,
            InsertSnapshot,  LastSnapshot,  InsertSignal,
            LastSignal};
}
} // namespace Sql

// The modem's row, made when it is not there yet; with seq, the next place
// in the modem's order of records (taken by the same statement, so two
// writers of one modem take two places).
bool modemId(QSqlDatabase &db, const QString &identity, qint64 *id, QString *error, qint64 *seq = nullptr)
{
    // A modem comes into being with its first record; there is no separate step to register it.
    // With seq the counter moves on inside the caller's transaction, so a record that is rolled
    // back gives its place back as well.
    VInventoryStatement query(db);
    if (!query.exec(Sql::InsertModem, {identity}, error))
        return false;
    const bool found = seq ? prepareExec(query, Sql::NextSeq, {identity}, error)
                           : prepareExec(query, Sql::ModemIdOf, {identity}, error);
    if (!found)
        return false;
    if (!query.next()) {
        *error = VInventory::tr("the modem %1 is not in the inventory").arg(identity);
        return false;
    }
    *id = query.value(0).toLongLong();
    if (seq)
        *seq = query.value(1).toLongLong();
    return true;
}

// One modem's row id, when it is there.
bool existingModemId(QSqlDatabase &db, const QString &identity, qint64 *id, QString *error)
{
    VInventoryStatement query(db);
    // A modem that is not there is no error: the result is true and id is -1. Callers have to test
    // id before they use it, as false is kept for a statement that failed.
    if (!prepareExec(query, Sql::ModemIdOf, {identity}, error))
        return false;
    *id = query.next() ? query.value(0).toLongLong() : -1;
    return true;
}

// Puts every record of the modem row from into the row into and removes
// from. The summary columns of into take what is newest of the two.
bool mergeRows(QSqlDatabase &db, qint64 from, qint64 into, QString *error)
{
    // The steps run in the transaction of the calling write(), so a failure half way leaves both
    // rows as they were. The records move first, then the summaries are compared while both rows
    // exist, and from is deleted last. The two ids must differ, or that last step would delete the
    // merged row itself.
    VInventoryStatement query(db);
    // The records of from follow those of into in the modem's order.
    if (!prepareExec(query, QStringLiteral("SELECT COALESCE(record_seq, 0) FROM modems WHERE id = ?"), {into}, error))
        return false;
    // With into at record_seq 5 and from holding the records 1 to 3, the offset is 5 and they
    // become 6 to 8. The counter is then set to 5 + 3 = 8, so the next record gets 9. The offset
    // has to be read before that sum is made.
    const qint64 offset = query.next() ? query.value(0).toLongLong() : 0;
    // A table name cannot be bound as a value, so it is put into the text, from this fixed list
    // only. A record without a number keeps NULL rather than being given a place it never had.
    for (const char *table : {"operations", "snapshots"}) {
        if (!prepareExec(query,
                         QStringLiteral(
                             "UPDATE %1 SET modem_id = ?, seq = CASE WHEN seq IS NULL THEN NULL ELSE seq + ? END"
                             " WHERE modem_id = ?")
                             .arg(QLatin1String(table)),
                         {into, offset, from}, error))
            return false;
    }
    // Readings carry no place in the modem's order, so only their owner changes.
    if (!prepareExec(query, QStringLiteral("UPDATE signal_readings SET modem_id = ? WHERE modem_id = ?"), {into, from},
                     error))
        return false;
    // Each summary column from the row that is newest in it.
    const QStringList statements{
        QStringLiteral(
            "UPDATE modems SET record_seq = COALESCE(record_seq, 0) + COALESCE((SELECT f.record_seq FROM modems f WHERE f.id = :from), 0) WHERE id = :into"),
        QStringLiteral(
            "UPDATE modems SET name = (SELECT f.name FROM modems f WHERE f.id = :from) WHERE id = :into AND name IS NULL"),
        QStringLiteral(
            "UPDATE modems SET first_reached = (SELECT f.first_reached FROM modems f WHERE f.id = :from) WHERE id = :into"
            " AND EXISTS (SELECT 1 FROM modems f WHERE f.id = :from AND f.first_reached IS NOT NULL"
            " AND (modems.first_reached IS NULL OR f.first_reached < modems.first_reached))"),
        QStringLiteral(
            "UPDATE modems SET last_reached = (SELECT f.last_reached FROM modems f WHERE f.id = :from),"
            " hardware = COALESCE((SELECT f.hardware FROM modems f WHERE f.id = :from), hardware),"
            " firmware = COALESCE((SELECT f.firmware FROM modems f WHERE f.id = :from), firmware),"
            " firmware_key = COALESCE((SELECT f.firmware_key FROM modems f WHERE f.id = :from), firmware_key),"
            " last_connection = COALESCE((SELECT f.last_connection FROM modems f WHERE f.id = :from), last_connection)"
            " WHERE id = :into AND EXISTS (SELECT 1 FROM modems f WHERE f.id = :from AND f.last_reached IS NOT NULL"
            " AND (modems.last_reached IS NULL OR f.last_reached > modems.last_reached))"),
        QStringLiteral(
            "UPDATE modems SET last_outcome = (SELECT f.last_outcome FROM modems f WHERE f.id = :from),"
            " last_outcome_kind = (SELECT f.last_outcome_kind FROM modems f WHERE f.id = :from),"
            " last_outcome_time = (SELECT f.last_outcome_time FROM modems f WHERE f.id = :from)"
            " WHERE id = :into AND EXISTS (SELECT 1 FROM modems f WHERE f.id = :from AND f.last_outcome_time IS NOT NULL"
            " AND (modems.last_outcome_time IS NULL OR f.last_outcome_time > modems.last_outcome_time))"),
        QStringLiteral(
            "UPDATE modems SET last_signal_raw = (SELECT f.last_signal_raw FROM modems f WHERE f.id = :from),"
            " last_signal_dbm = (SELECT f.last_signal_dbm FROM modems f WHERE f.id = :from),"
            " last_signal_time = (SELECT f.last_signal_time FROM modems f WHERE f.id = :from)"
            " WHERE id = :into AND EXISTS (SELECT 1 FROM modems f WHERE f.id = :from AND f.last_signal_time IS NOT NULL"
            " AND (modems.last_signal_time IS NULL OR f.last_signal_time > modems.last_signal_time))"),
        QStringLiteral(
            "UPDATE modems SET last_snapshot_hash = (SELECT f.last_snapshot_hash FROM modems f WHERE f.id = :from),"
            " last_snapshot_taken = (SELECT f.last_snapshot_taken FROM modems f WHERE f.id = :from)"
            " WHERE id = :into AND EXISTS (SELECT 1 FROM modems f WHERE f.id = :from AND f.last_snapshot_taken IS NOT NULL"
            " AND (modems.last_snapshot_taken IS NULL OR f.last_snapshot_taken > modems.last_snapshot_taken))"),
        QStringLiteral(
            "UPDATE modems SET conflict = COALESCE(conflict, (SELECT f.conflict FROM modems f WHERE f.id = :from)) WHERE id = :into"),
    };
    // :from and :into stand for the two rows' ids, bound in their order.
    static const QRegularExpression rowName(QStringLiteral(":(from|into)\\b"));
    // An outcome, a signal and a snapshot hash each move together with their time, in one
    // statement and under one condition, so that a summary never mixes two events. A row that has
    // no such time loses against one that has it. The name and the conflict are taken over only
    // where into has none.
    for (QString sql : statements) {
        QVariantList values;
        // Each marker found adds one value, in the order of the text. The statement for the name
        // reads ":from" and then ":into", which gives the values {from, into}. A marker used
        // several times is bound several times.
        for (auto it = rowName.globalMatch(sql); it.hasNext();)
            values << (it.next().captured(1) == QLatin1String("from") ? from : into);
        // Only now may the markers become question marks: the loop above still needed their names.
        sql.replace(rowName, QStringLiteral("?"));
        if (!prepareExec(query, sql, values, error))
            return false;
    }
    return prepareExec(query, QStringLiteral("DELETE FROM modems WHERE id = ?"), {from}, error);
}

// Whether the modem row holds nothing but what a link that never reached a
// modem leaves (failed operations under a connection's name): no snapshot,
// no version, no signal. Only such a row is folded into the modem found on
// its connection later; one that holds a modem's own data (a modem that
// does not tell its IMEI) stays a modem of its own.
bool onlyFailedLinks(QSqlDatabase &db, qint64 id, bool *only, QString *error)
{
    // The answer is in only; the return value just says whether the question could be asked. A
    // caller has to look at both before it merges anything.
    VInventoryStatement query(db);
    if (!prepareExec(query, Sql::OnlyFailedLinks, {id}, error))
        return false;
    *only = query.next();
    return true;
}

// The columns of a modem as the questions show it. The index
// modems_firmware_list (schema version 3) holds these and
// last_snapshot_hash, so that list() with a firmware filter reads the index
// alone: a column added here belongs in that index too.
const char *const ModemColumns =
    "identity, name, hardware, firmware, first_reached, last_reached, last_connection, last_outcome,"
    " last_outcome_kind, last_outcome_time, last_signal_dbm, last_signal_time";

// Reads by position and so fits only a row selected with ModemColumns, 0 for the identity up to 11
// for the time of the signal. list() may append the snapshot hash behind them. The conflict is not
// among these columns; conflictOf() or addConflicts() fills it in.
VInventory::Modem modemOf(const VInventoryStatement &query)
{
    VInventory::Modem modem;
    modem.identity = query.value(0).toString();
    modem.name = query.value(1).toString();
    modem.hardware = query.value(2).toString();
    modem.firmware = query.value(3).toString();
    modem.firstReached = VInventory::timeOf(query.value(4));
    modem.lastReached = VInventory::timeOf(query.value(5));
    modem.lastConnection = query.value(6).toString();
    modem.lastOutcome = query.value(7).toString();
    modem.lastOutcomeKind = query.value(8).toString();
    modem.lastOutcomeTime = VInventory::timeOf(query.value(9));
    // NULL stays an invalid QVariant. toInt() alone would make it 0, which could not be told from
    // a stored 0 dBm.
    modem.signalDbm = query.value(10).isNull() ? QVariant() : QVariant(query.value(10).toInt());
    modem.signalTime = VInventory::timeOf(query.value(11));
    return modem;
}

// Sorts the positions, then moves each modem once: a modem is a dozen
// members, and sorting them in place moves each many times over.
void sortByIdentity(QVector<VInventory::Modem> *modems)
{
    // Identities C, A, B give the positions 1, 2, 0, and the modems are then moved out in that
    // order. The comparison is QString's own, and addConflicts() searches with the same one; an
    // order made by the database could follow another collation and break that search.
    QVector<int> order(modems->size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [modems](int a, int b) { return modems->at(a).identity < modems->at(b).identity; });
    QVector<VInventory::Modem> sorted;
    sorted.reserve(modems->size());
    // Each position occurs once, so no modem is moved from twice. The old vector is left with
    // emptied modems, which the swap puts away.
    for (int position : qAsConst(order))
        sorted.append(std::move((*modems)[position]));
    modems->swap(sorted);
}

bool conflictOf(QSqlDatabase &db, VInventory::Modem *modem, QString *why)
{
    // A modem whose row has gone since it was found counts as one without a conflict.
    VInventoryStatement query(db);
    if (!prepareExec(query, QStringLiteral("SELECT conflict FROM modems WHERE identity = ?"), {modem->identity}, why))
        return false;
    modem->conflict = query.next() ? query.value(0).toString() : QString();
    return true;
}

// The conflicts of the modems listed (sorted by identity), from the few
// modems that have one: the wide list index stays as it is.
bool addConflicts(QSqlDatabase &db, QVector<VInventory::Modem> *modems, QString *why)
{
    VInventoryStatement query(db);
    // The rows are read once from front to back, so the driver need not keep them for going back.
    query.setForwardOnly(true);
    if (!prepareExec(query, QStringLiteral("SELECT identity, conflict FROM modems WHERE conflict IS NOT NULL"), {},
                     why))
        return false;
    while (query.next()) {
        const QString identity = query.value(0).toString();
        // lower_bound gives the first modem that does not sort before the identity, which is not
        // yet a match. A modem with a conflict that the filter left out of the list lands on its
        // neighbour or on the end, hence the test for equality.
        const auto found = std::lower_bound(modems->begin(), modems->end(), identity,
                                            [](const VInventory::Modem &modem, const QString &key) {
                                                return modem.identity < key;
                                            });
        if (found != modems->end() && found->identity == identity)
            found->conflict = query.value(1).toString();
    }
    return true;
}

// Fits only the column order of the second query in history(), from 0 for the kind to 14 for the
// wave. The user and the host stand before the job list there, unlike in the statement that
// inserts them.
VInventory::Operation operationOf(const VInventoryStatement &query)
{
    VInventory::Operation operation;
    operation.kind = query.value(0).toString();
    operation.started = VInventory::timeOf(query.value(1));
    operation.durationMs = query.value(2).toLongLong();
    operation.outcome = query.value(3).toString();
    operation.outcomeKind = query.value(4).toString();
    operation.error = query.value(5).toString();
    operation.origin = query.value(6).toString();
    // A job row of 0 is a real one, so -1 stands for an operation that came from no job list.
    operation.jobRow = query.value(7).isNull() ? -1 : query.value(7).toInt();
    operation.user = query.value(8).toString();
    operation.host = query.value(9).toString();
    operation.jobList = query.value(10).toString();
    operation.role = query.value(11).toString();
    // A record made without a number gets -1. history() then does not place it before a snapshot
    // of the same millisecond.
    operation.seq = query.value(12).isNull() ? -1 : query.value(12).toLongLong();
    operation.run = query.value(13).toString();
    operation.wave = query.value(14).toInt();
    return operation;
}

} // namespace

// Describes the account and the host this program runs under. The job list, the run and the wave
// are left for the caller to fill in. An origin that describes another program's work must not be
// made here, or it would carry the wrong user.
VInventory::Origin VInventory::Origin::here(Kind kind, int jobRow)
{
    Origin origin;
    origin.kind = kind;
    origin.jobRow = jobRow;
    origin.user = VLocalAccount::userName();
    origin.host = VLocalAccount::hostName();
    return origin;
}

// These texts are stored in the origin column and searched for there, as recordedBatchRow() does,
// so changing one would cut off the records already made. The switch has no default branch, which
// lets a compiler warn about a kind without a name; the empty text is for a value outside the
// enum.
QString VInventory::Origin::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Window:
        return QStringLiteral("window");
    case Kind::CommandLine:
        return QStringLiteral("command line");
    case Kind::Batch:
        return QStringLiteral("batch");
    }
    return QString();
}

// The text goes into the database as the kind of the outcome. The filter of list() for failed
// modems compares with 'done' written out in SQL, so that word has to stay the same in both
// places.
QString VInventory::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return QStringLiteral("done");
    case Outcome::Refused:
        return QStringLiteral("refused");
    case Outcome::LoginRefused:
        return QStringLiteral("login refused");
    case Outcome::LinkFailed:
        return QStringLiteral("link failed");
    case Outcome::Cancelled:
        return QStringLiteral("cancelled");
    case Outcome::Mismatch:
        return QStringLiteral("mismatch");
    case Outcome::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

// Only the name prefix is made here. Until open() has run, connection() refuses with "not open".
VInventory::VInventory()
    : m_prefix(QStringLiteral("brenox-inventory-%1-").arg(nextInventory.fetchAndAddOrdered(1)))
{
}

// Closing removes the connections of every thread that used this object, so none of them may still
// be working with it.
VInventory::~VInventory()
{
    close();
}

// The one place where a reason gets the database's name in front. The bodies given to write() and
// read() return their reasons without it, as those two add it; naming a reason inside a body would
// print the database twice.
QString VInventory::named(const QString &why) const
{
    if (m_location.kind == VInventoryLocation::Kind::PostgreSQL)
        return tr("Inventory database %1: %2").arg(m_location.displayName(), why);
    return tr("Inventory %1: %2").arg(m_location.displayName(), why);
}

namespace {

// The options every PostgreSQL connection gets unless the URL sets them:
// nothing the server does (stopping, a lost network, a held lock) may hold
// a call for long, and TLS is used whenever the server offers it.
QString postgresOptions(const QString &given)
{
    // Given "sslmode=require;connect_timeout=3", the set holds the two names, so neither default
    // is added, while the keepalive options still are. The given text itself is appended unchanged
    // at the end.
    QSet<QString> keys;
    for (const QString &option : given.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.insert(option.section(QLatin1Char('='), 0, 0).trimmed());
    QStringList options;
    const auto unless = [&](const char *key, const QString &option) {
        if (!keys.contains(QLatin1String(key)))
            options << option;
    };
    // libpq's own environment (PGSSLMODE=verify-full, PGCONNECT_TIMEOUT)
    // is the user's choice too: a default of ours never overrides it.
    if (!qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT"))
        unless("connect_timeout", QStringLiteral("connect_timeout=%1").arg(VInventory::ConnectTimeoutS));
    if (!qEnvironmentVariableIsSet("PGSSLMODE") && !qEnvironmentVariableIsSet("PGREQUIRESSL"))
        unless("sslmode", QStringLiteral("sslmode=prefer"));
    // A connection whose other end has gone silent is given up after about 10 + 3 × 3 = 19
    // seconds: ten idle seconds, then three probes three seconds apart. tcp_user_timeout, in
    // milliseconds, covers the other case, data sent that nobody acknowledges.
    unless("keepalives", QStringLiteral("keepalives=1"));
    unless("keepalives_idle", QStringLiteral("keepalives_idle=10"));
    unless("keepalives_interval", QStringLiteral("keepalives_interval=3"));
    unless("keepalives_count", QStringLiteral("keepalives_count=3"));
    unless("tcp_user_timeout", QStringLiteral("tcp_user_timeout=%1").arg(VInventoryStatement::DefaultDeadlineMs));
    unless("application_name", QStringLiteral("application_name=brenox"));
    // The server ends a statement or a lock wait itself too, and sends no
    // notices (they would reach the terminal through libpq).
    unless("options", QStringLiteral("options='-c statement_timeout=%1 -c lock_timeout=%2"
                                     " -c idle_in_transaction_session_timeout=60000 -c client_min_messages=error'")
                          .arg(VInventoryStatement::DefaultDeadlineMs)
                          .arg(VInventory::LockTimeoutMs));
    if (!given.isEmpty())
        options << given;
    return options.join(QLatin1Char(';'));
}

#ifdef BRENOX_HAVE_LIBPQ
// libpq's text ends in a line break, which the trace adds itself, hence the trimming.
void quietNotice(void *, const char *message)
{
    qCDebug(lcInventory) << "server:" << QString::fromUtf8(message).trimmed();
}
#endif

// Server notices go to the debug trace, not to stderr.
void silenceNotices(QSqlDatabase &db)
{
#ifdef BRENOX_HAVE_LIBPQ
    // The driver hands out its connection as a QVariant around a pointer. The type name is
    // compared before the cast, because reading another driver's handle as a PGconn would be
    // undefined. The processor belongs to one PGconn, so connection() has to call this again after
    // a reopen.
    const QVariant handle = db.driver()->handle();
    const VInventoryNative::LibPq *pq = VInventoryNative::libpq();
    if (pq && handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0) {
        if (PGconn *connection = *static_cast<PGconn *const *>(handle.data()))
            pq->setNoticeProcessor(connection, quietNotice, nullptr);
    }
#else
    Q_UNUSED(db)
#endif
}

#ifdef BRENOX_HAVE_SQLITE3
// The busy wait of this thread's SQLite connections: how long, and since
// when the current one waits.
thread_local int busyLimitMs = VInventory::DefaultWaitLimitMs;
// The limit and the clock are kept per thread, since each thread waits on a connection of its own.
// The handler finds them here and not through its first argument, which is registered as null.
thread_local QElapsedTimer busySince;

// SQLite calls this again and again while another connection holds the lock, with count back at 0
// for each new wait; that is when the clock starts. Returning 1 means try again, 0 means give up,
// and the statement then fails with "database is locked".
int busyHandler(void *, int count)
{
    if (count == 0)
        busySince.start();
    if (VInventoryStatement::cancelled() || busySince.elapsed() >= busyLimitMs)
        return 0;
    // The first ten tries come 2 ms apart, about 20 ms in all, to catch a short write of another
    // program quickly. After that 20 ms pass between tries, to spare the processor. The limit is
    // tested before each sleep, so a wait may run over it by one sleep.
    QThread::msleep(count < 10 ? 2 : 20);
    return 1;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // Null unless the driver's handle is a sqlite3 pointer by its type name. The driver stays the
    // owner of it, so nobody who gets it here may close it.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.data());
    return nullptr;
}
#endif

// A command's connection closes without a checkpoint and keeps the WAL
// file: the next program, or the WAL's own limit, checkpoints. Closing is
// then free, where a checkpoint costs two syncs. The busy wait ends also
// when the program is told to end.
void tuneSqlite(QSqlDatabase &db, int busyMs)
{
#ifdef BRENOX_HAVE_SQLITE3
    // Needs both SQLite's library and the connection's handle. Without them the time-out from the
    // connect options stays in force. Where they are there, the handler takes that time-out's
    // place, because SQLite keeps one busy handler per connection.
    const VInventoryNative::Sqlite *native = VInventoryNative::sqlite();
    if (sqlite3 *handle = sqliteHandle(db); native && handle) {
        native->dbConfig(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The switch is passed by pointer, since SQLite also writes the state in force back
        // through it.
        int persist = 1;
        native->fileControl(handle, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        busyLimitMs = busyMs;
        native->busyHandler(handle, busyHandler, nullptr);
    }
#else
    Q_UNUSED(db)
    Q_UNUSED(busyMs)
#endif
}

bool isSqlite(const QSqlDatabase &db)
{
    // Asks the connection itself and not the location, so that the free functions can use it as
    // well. The answer decides between BEGIN IMMEDIATE and BEGIN, and whether a connection can be
    // lost to a server at all.
    return VSqliteDriver::of(db) || (db.driver() && db.driver()->dbmsType() == QSqlDriver::SQLite);
}

// Qt's SQLite driver, loaded from the folder Qt keeps it in: asking for
// it by name first reads every database driver's metadata in every plugin
// folder, a good part of what opening costs a command. Null when it is
// not there (another installation): then it is asked for by name.
QSqlDriverPlugin *sqlitePlugin(QThread *owner = nullptr)
{
    // Loaded once, by whichever thread asks first; the others wait for it.
    static QSqlDriverPlugin *const plugin = [owner]() -> QSqlDriverPlugin * {
        // This runs once in the life of the program, so the owner given on the first call counts
        // and later ones are not looked at. The file name goes without its suffix, which
        // QPluginLoader completes for the platform.
        static QPluginLoader loader(QLibraryInfo::location(QLibraryInfo::PluginsPath)
                                    + QStringLiteral("/sqldrivers/libqsqlite"));
        auto *instance = qobject_cast<QSqlDriverPlugin *>(loader.instance());
        // The factory belongs to the program, not to a thread that loaded
        // it ahead and ends.
        QThread *const programThread =
            owner ? owner : QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
        // An object can be moved only from the thread it lives in, so the move is made only where
        // that is the current one. Without it the factory would stay tied to a thread that may
        // have ended by the time a driver is created.
        if (instance && programThread && instance->thread() == QThread::currentThread())
            instance->moveToThread(programThread);
        return instance;
    }();
    return plugin;
}

QSqlDriver *sqliteDriver()
{
    // A new driver for each connection; addDatabase() takes over its ownership. A null result
    // makes openConnection() ask Qt for the driver by name.
    if (VSqliteDriver::available())
        return new VSqliteDriver;
    QSqlDriverPlugin *const plugin = sqlitePlugin();
    return plugin ? plugin->create(QStringLiteral("QSQLITE")) : nullptr;
}

// BEGIN, COMMIT, ROLLBACK: through the bounded statement on PostgreSQL.
bool transaction(QSqlDatabase &db, const QString &command, QString *error)
{
    // Sent as a plain statement and not through QSqlDatabase::transaction(), which offers no BEGIN
    // IMMEDIATE and would go past the limits VInventoryStatement sets.
    VInventoryStatement statement(db);
    return statement.exec(command, error);
}

} // namespace

// Turns a database's message into one that tells the user what to do about it. It works on the
// message text, as that is what a failed statement hands back. PostgreSQL's reasons are only
// trimmed, because the messages looked for are SQLite's.
QString VInventory::cause(const QString &why) const
{
    if (m_location.kind != VInventoryLocation::Kind::SQLite)
        return why.trimmed();
    // A full disk shows itself in any of these three messages, but each can have another cause
    // too. The free space is therefore measured, and with FullDiskBytes or more left the message
    // stays as it is. open() uses that difference as a test for a full disk.
    if (why.contains(QLatin1String("disk I/O error")) || why.contains(QLatin1String("disk is full"))
        || why.contains(QLatin1String("unable to open database file"))) {
        const QStorageInfo storage(QFileInfo(m_location.fileName).absolutePath());
        if (storage.isValid() && storage.bytesAvailable() < FullDiskBytes)
            return tr("the disk is full (%1 bytes free on %2)").arg(storage.bytesAvailable()).arg(storage.rootPath());
    }
    // The time named is the limit in force, not one measured: a limit of 2500 ms reads as "waited
    // 2.5 s".
    if (why.contains(QLatin1String("database is locked")))
        return tr("another program holds the inventory's write lock (waited %1 s): %2")
            .arg(m_busyTimeoutMs / 1000.0)
            .arg(why.trimmed());
    return why.trimmed();
}

// May be called ahead, on a thread other than the one that opens the inventory, so that the plugin
// is in memory by then. owner is the thread the factory shall live in afterwards; null stands for
// the application's thread.
void VInventory::loadSqliteDriver(QThread *owner)
{
    // SQLite's own library serves where it is at hand (VSqliteDriver); Qt's
    // driver plugin only where it is not.
    if (!VSqliteDriver::available())
        sqlitePlugin(owner);
}

// Called by connection() with m_mutex held, which guards the two containers changed here. The
// order is fixed: options and deadline before opening, since opening already uses them, and what
// belongs to the single connection afterwards.
bool VInventory::openConnection(const QString &name, QSqlDatabase *db, QString *error) const
{
    const bool sqlite = m_location.kind == VInventoryLocation::Kind::SQLite;
    QSqlDriver *driver = sqlite ? sqliteDriver() : nullptr;
    QSqlDatabase connection = driver ? QSqlDatabase::addDatabase(driver, name)
                                     : QSqlDatabase::addDatabase(
                                         sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
    // Noted before the first step that can fail, so that close() removes the connection in that
    // case too.
    m_connections << name;
    if (!connection.isValid()) {
        *error = named(tr("the Qt database driver %1 is not installed").arg(connection.driverName()));
        return false;
    }
    if (sqlite) {
        connection.setDatabaseName(m_location.fileName);
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    } else {
        connection.setDatabaseName(m_location.database);
        // A host, port or user that was not given is not set at all. libpq then falls back on its
        // own defaults and environment.
        if (!m_location.host.isEmpty())
            connection.setHostName(m_location.host);
        if (m_location.port > 0)
            connection.setPort(m_location.port);
        if (!m_location.user.isEmpty())
            connection.setUserName(m_location.user);
        connection.setConnectOptions(postgresOptions(m_location.connectOptions));
    }
    // Set while the connection is still closed, so that the very first statements after opening
    // are already bounded.
    VInventoryStatement::setDeadlineMs(connection, m_deadlineMs);
    if (!connection.open()) {
        const QString why = connection.lastError().text();
        if (sqlite)
            *error = named(tr("cannot open the database: %1").arg(cause(why)));
        else
            *error = named(tr("the server refused the connection or the login as %1: %2")
                               .arg(m_location.user.isEmpty() ? tr("the local user") : m_location.user, why.trimmed()));
        return false;
    }
    if (!sqlite) {
        silenceNotices(connection);
        // Who the server knows this connection as, for the records beside
        // the local account.
        VInventoryStatement query(connection);
        // A failure here does not fail the opening. The role only adds to the records, and without
        // it roleOf() gives an empty text, which is stored as NULL.
        QString ignored;
        if (query.exec(QStringLiteral("SELECT session_user"), &ignored) && query.next())
            m_roles.insert(name, query.value(0).toString());
    }
    if (sqlite) {
        // On a full disk the shared memory beside a WAL file cannot be
        // made: reading then holds the file alone, with the wal-index in
        // this process's memory, and writes nothing.
        QStringList pragmas{QStringLiteral("PRAGMA foreign_keys = ON")};
        // The locking mode has to come before the first access to the WAL file, or SQLite sets up
        // the shared memory after all. The journal mode is left alone in this case, because
        // changing it means writing to the file.
        if (m_fullDisk)
            pragmas.prepend(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        else
            pragmas << QStringLiteral("PRAGMA journal_mode = WAL") << QStringLiteral("PRAGMA synchronous = NORMAL");
        tuneSqlite(connection, m_busyTimeoutMs);
        VInventoryStatement query(connection);
        for (const QString &pragma : qAsConst(pragmas)) {
            QString why;
            if (!query.exec(pragma, &why)) {
                // cause() gives the text back unchanged when it knows nothing better. Then the
                // likely reason is that the file holds something else, and the message says so; a
                // full disk or a lock keeps its own wording.
                const QString reason = cause(why);
                *error = named(reason == why.trimmed() ? tr("this is not an inventory database (%1)").arg(why)
                                                       : reason);
                // The statement has to let go of the connection before it is closed.
                query.finish();
                connection.close();
                return false;
            }
        }
    }
    *db = connection;
    return true;
}

QString VInventory::roleOf(const QSqlDatabase &db) const
{
    // Looked up by the name of the connection, so each thread gets the role its own login has; for
    // SQLite the result is empty. The lock is taken here, which works inside a body because
    // connection() has released it by then.
    QMutexLocker lock(&m_mutex);
    return m_roles.value(db.connectionName());
}

// Gives the calling thread a connection of its own and makes it on first use, because Qt allows a
// connection only in the thread that created it. The mutex stays held while one is opened, so
// other threads asking in the meantime wait for that opening.
bool VInventory::connection(QSqlDatabase *db, QString *error) const
{
    if (!m_open) {
        *error = tr("The inventory is not open.");
        return false;
    }
    const QString name = m_prefix + QString::number(threadNumber());
    QMutexLocker lock(&m_mutex);
    if (m_connections.contains(name)) {
        // false keeps database() from reopening a closed connection by itself. That way the test
        // for a program about to end comes before a new attempt, which could take as long as the
        // connect time-out.
        QSqlDatabase existing = QSqlDatabase::database(name, false);
        if (existing.isOpen()) {
            *db = existing;
            return true;
        }
        if (VInventoryStatement::cancelled()) {
            *error = named(tr("cancelled: the program is ending"));
            return false;
        }
        // Closed after a lost server: try again.
        if (!existing.open()) {
            *error = named(tr("the server cannot be reached: %1").arg(existing.lastError().text().trimmed()));
            return false;
        }
        // Reopening made a new PGconn, which writes its notices to stderr until told otherwise.
        // The role noted at the first opening still holds, as the login is the same.
        silenceNotices(existing);
        *db = existing;
        return true;
    }
    return openConnection(name, db, error);
}

// Sets one limit for both kinds of waiting, for a lock and for a statement. cause() also names
// this number when it reports a held lock.
void VInventory::setWaitLimitMs(int ms)
{
    // A connection belongs to its thread: the caller's own is told at once,
    // the others' when they are made.
    m_busyTimeoutMs = ms;
    m_deadlineMs = ms;
    QMutexLocker lock(&m_mutex);
    const QString name = m_prefix + QString::number(threadNumber());
    if (!m_connections.contains(name))
        return;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // The deadline is stored for the connection, open or not; the busy limit below needs an open
    // SQLite connection.
    VInventoryStatement::setDeadlineMs(db, ms);
    if (m_location.kind != VInventoryLocation::Kind::SQLite || !db.isOpen())
        return;
#ifdef BRENOX_HAVE_SQLITE3
    if (VInventoryNative::sqlite()) {
        busyLimitMs = ms;
        return;
    }
#endif
    QString ignored;
    VInventoryStatement(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms), &ignored);
}

// The short form for recording: it brings the schema up to this version and names no role as
// owner.
bool VInventory::open(const VInventoryLocation &location, QString *error)
{
    return open(location, OpenMode::Migrate, QString(), error);
}

// Closes what was open, checks or creates the SQLite file, then brings the schema up to date or,
// with OpenMode::Current, only compares its version, and takes the secrets key last. When the disk
// turns out to be full, a second round opens the file for reading. A false result leaves no
// connection behind.
bool VInventory::open(const VInventoryLocation &location, OpenMode mode, const QString &ownerRole, QString *error)
{
    close();
    m_location = location;
    m_fullDisk = false;
    if (location.kind == VInventoryLocation::Kind::SQLite) {
        const QFileInfo info(location.fileName);
        QString why;
        if (!VPrivateFile::makeFolder(info.absolutePath(), &why)) {
            *error = named(why);
            return false;
        }
        // Another user's file, or one others can write, could hold
        // anything and would receive every secret recorded. A link in the
        // (trusted) folder is the user's own: the file it names is judged.
        if (info.exists() && !info.isDir()) {
            why = VFileTrust::outputProblem(info.canonicalFilePath());
            if (!why.isEmpty()) {
                *error = named(why);
                return false;
            }
        }
        if (info.isDir()) {
            *error = named(tr("this is a folder, not a database file"));
            return false;
        }
        // Made by us with the owner's permissions only, before SQLite
        // opens it: it holds the access point passwords and PINs. SQLite
        // gives its journal files the same permissions.
        if (!info.exists()) {
            // NewOnly makes this fail if a file of that name has appeared since the check above,
            // instead of opening one whose owner and permissions nobody looked at.
            QFile file(location.fileName);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                *error = named(tr("cannot create the database file: %1").arg(cause(file.errorString())));
                return false;
            }
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_open = true;
        QString why;
        bool ready = false;
        {
            // In a block of its own, because this handle has to be gone before close() removes the
            // connection; Qt warns about a connection that is still in use when it is removed.
            QSqlDatabase db;
            if (connection(&db, &why)) {
                if (m_fullDisk || mode == OpenMode::Current) {
                    // No schema work at all: the version must be this one.
                    const int version = VInventorySchema::isCurrent(db) ? VInventorySchema::CurrentVersion
                                                                        : VInventorySchema::version(db, &why);
                    ready = version == VInventorySchema::CurrentVersion;
                    if (version >= 0 && !ready)
                        why =
                            tr("the inventory's schema is version %1, not %2: open it once for recording (a disk with room)")
                                .arg(version)
                                .arg(VInventorySchema::CurrentVersion);
                } else {
                    ready = VInventorySchema::migrate(db, VInventorySchema::CurrentVersion, &why, ownerRole);
                }
                if (!ready)
                    why = named(cause(why));
            }
        }
        if (ready)
            return takeSecretsKey(error);
        close();
        // A full disk: read what is there, without the files a writer needs.
        const bool full = location.kind == VInventoryLocation::Kind::SQLite && !m_fullDisk
                          && cause(QStringLiteral("disk I/O error")) != QLatin1String("disk I/O error");
        // cause() served as a probe above: handed a disk I/O error it answers with another text
        // only if too little space is free. On any other failure, and after the second round,
        // opening ends here with the reason found.
        if (!full) {
            // SQLite's words for a foreign file are replaced by ours, unless openConnection() has
            // worded the reason already.
            if (location.kind == VInventoryLocation::Kind::SQLite && why.contains(QLatin1String("not a database"))
                && !why.contains(QLatin1String("not an inventory")))
                why = named(tr("this is not an inventory database (%1)").arg(why));
            *error = why;
            return false;
        }
        m_fullDisk = true;
    }
    // Only for the compiler. In the second round m_fullDisk is set, so full is false and the loop
    // has returned either way.
    return false;
}

// Opens with migration as open() does and then, on PostgreSQL, settles who owns the tables.
// schemaOwner() names the role, and an empty one means there is nothing to hand over. owner is
// read back from the catalogue at the end, so it tells the result and not the wish; for SQLite it
// stays empty.
bool VInventory::initialize(const VInventoryLocation &location, const QString &ownerRole, QString *owner,
                            QString *error)
{
    if (!open(location, OpenMode::Migrate, ownerRole, error))
        return false;
    owner->clear();
    if (location.kind != VInventoryLocation::Kind::PostgreSQL)
        return true;
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    QString why;
    QString role;
    QStringList given;
    bool ok = VInventorySchema::schemaOwner(db, ownerRole, &role, &why)
              && (role.isEmpty() || VInventorySchema::giveTo(db, role, &given, &why));
    if (ok) {
        VInventoryStatement query(db);
        ok = query.exec(QStringLiteral("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE relname = 'modems'"
                                       " AND relnamespace = current_schema()::regnamespace"),
                        &why)
             && query.next();
        if (ok)
            *owner = query.value(0).toString();
    }
    // why is still empty when the query ran but found no table of that name in the current schema,
    // so that case gets a text of its own.
    if (!ok) {
        *error = named(why.isEmpty() ? tr("cannot read who owns the tables") : why);
        return false;
    }
    return true;
}

// The last step of open(). A chosen key that cannot be used fails the opening, so that nothing is
// recorded under a wrong assumption. Having no key at all is no failure: m_keyConfigured then
// tells storedText() whether it may still load the user's default key.
bool VInventory::takeSecretsKey(QString *error)
{
    VSecretsKey key;
    bool configured = false;
    if (!VSecretsKey::resolve(&key, error, &configured)) {
        close();
        return false;
    }
    QMutexLocker lock(&m_keyMutex);
    m_secretsKey = key;
    m_keyConfigured = configured;
    return true;
}

// The key counts as chosen even when it is an invalid one, which keeps storedText() from loading
// the default key in its place.
void VInventory::setSecretsKey(const VSecretsKey &key)
{
    QMutexLocker lock(&m_keyMutex);
    m_secretsKey = key;
    m_keyConfigured = true;
}

// Returns a copy made under the lock, so a caller can work through many contents with one key
// while another thread sets a new one.
VSecretsKey VInventory::secretsKey() const
{
    QMutexLocker lock(&m_keyMutex);
    return m_secretsKey;
}

// May be called on an inventory that is closed already: the list of names is then empty. It leaves
// m_fullDisk and the secrets key as they are, since the next open() sets both anew. No copy of a
// connection may outlive this call.
void VInventory::close()
{
    QMutexLocker lock(&m_mutex);
    // removeDatabase closes each one; asking for a connection of another
    // thread by name is refused.
    for (const QString &name : qAsConst(m_connections)) {
        VInventoryStatement::forget(name);
        QSqlDatabase::removeDatabase(name);
    }
    m_connections.clear();
    m_roles.clear();
    m_open = false;
}

// An empty text means the inventory can be written. Otherwise the fixed message makes cause()
// measure the disk now, so the number of free bytes is current. If room has been made in the
// meantime, the message itself is the answer, and the inventory stays read-only until it is opened
// again.
QString VInventory::readOnlyReason() const
{
    if (!m_fullDisk)
        return QString();
    return cause(QStringLiteral("disk is full"));
}

// Runs the body in a transaction, so its statements are kept together or not at all. The body
// returns false with a reason when a statement fails, and leaves BEGIN and COMMIT to this method.
// error may be null here, unlike in read().
bool VInventory::write(const Body &body, QString *error) const
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (m_fullDisk) {
        *error = named(tr("nothing can be written: %1").arg(readOnlyReason()));
        return false;
    }
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    // A second BEGIN would fail inside the open transaction. A failed body is only reported here;
    // to undo the whole batch, the callback of batch() has to pass that failure on by returning
    // false.
    if (batchingInventory == this) {
        // Inside batch(): its transaction holds this record too.
        QString why;
        if (body(db, &why))
            return true;
        *error = named(cause(why));
        return false;
    }
    const bool sqlite = isSqlite(db);
    QString why;
    // SQLite: take the write lock at the start (waiting for it up to the
    // busy time-out) rather than failing on the upgrade from reading.
    bool ok = transaction(db, sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), &why);
    if (ok) {
        ok = body(db, &why) && transaction(db, QStringLiteral("COMMIT"), &why);
        // COMMIT counts as part of the record, so its failure leads here too. The outcome of the
        // ROLLBACK goes into a text of its own, so that why keeps the first reason.
        if (!ok && db.isOpen()) {
            QString ignoredToo;
            transaction(db, QStringLiteral("ROLLBACK"), &ignoredToo);
        }
    }
    if (!ok) {
        *error = named(cause(why));
        qCDebug(lcInventory) << "not recorded:" << *error;
        // After the ROLLBACK on purpose: inside a failed PostgreSQL transaction each further
        // statement is refused, and the probe would take a live connection for a lost one.
        dropLostConnection(db);
    }
    return ok;
}

// Closes the connection if its server no longer answers, which is what makes the next connection()
// call reopen it. The statement that failed does not tell a lost server from a plain SQL error,
// hence the probe with SELECT 1. SQLite has no server to lose and is left alone.
void VInventory::dropLostConnection(QSqlDatabase &db) const
{
    // A server that went away: open again on the next call.
    if (isSqlite(db) || !db.isOpen() || VInventoryStatement::cancelled())
        return;
    VInventoryStatement probe(db);
    QString ignored;
    if (!probe.exec(QStringLiteral("SELECT 1"), &ignored))
        db.close();
}

// Puts one transaction around every write() that the callback makes through this inventory on this
// thread, so many records cost one commit. If the callback returns false, all of them are undone.
// The reason in error is then whatever the callback put there.
bool VInventory::batch(const std::function<bool()> &records, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // A batch() within another one starts no transaction of its own and only runs its records. The
    // marker is kept per thread, so batches on other threads do not count here.
    if (batchingInventory)
        return records();
    if (m_fullDisk) {
        *error = named(tr("nothing can be written: %1").arg(readOnlyReason()));
        return false;
    }
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    const bool sqlite = isSqlite(db);
    QString why;
    if (!transaction(db, sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), &why)) {
        *error = named(cause(why));
        dropLostConnection(db);
        return false;
    }
    batchingInventory = this;
    bool ok = records();
    // Valid for the time of the callback only. A write() after it must start its own transaction
    // again.
    batchingInventory = nullptr;
    if (ok && !transaction(db, QStringLiteral("COMMIT"), &why)) {
        *error = named(cause(why));
        ok = false;
    }
    if (!ok) {
        // Also after a failed COMMIT, so that no open transaction is left on the connection. As in
        // write(), it has to come before the probe for a lost server.
        if (db.isOpen())
            transaction(db, QStringLiteral("ROLLBACK"), &why);
        dropLostConnection(db);
    }
    return ok;
}

// Runs the body without a transaction, so each of its statements sees the database as it is at
// that moment. Maintenance comes through here for the same reason, as SQLite refuses VACUUM inside
// a transaction. error must not be null, and it is left untouched on success.
bool VInventory::read(const Body &body, QString *error) const
{
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    QString why;
    if (!body(db, &why)) {
        *error = named(cause(why));
        dropLostConnection(db);
        return false;
    }
    return true;
}

// --- recording ---------------------------------------------------------------

bool VInventory::modemReached(const QString &identity, const QString &hardware, const QString &firmware,
                              const QString &connectionText, const QDateTime &time, QString *error)
{
    // Turned into the stored form once. All comparisons below are between such texts, which are of
    // fixed width and in UTC, so the order of the texts is the order of the times.
    const QString when = timeText(time);
    return write(
        [&](QSqlDatabase &db, QString *why) {
            qint64 id = 0;
            if (!modemId(db, identity, &id, why))
                return false;
            VInventoryStatement query(db);
            // A modem known by its IMEI, reached over a connection under whose
            // name only failed links were recorded (a login refused before the
            // modem could tell who it is): those records are this modem's.
            if (!connectionText.isEmpty() && connectionText != identity) {
                // The id of the row kept under the connection's text, or -1 when there is none. It
                // is folded into this modem only if it holds nothing but failed links; otherwise
                // both rows stay.
                qint64 named = -1;
                bool only = false;
                if (!existingModemId(db, connectionText, &named, why))
                    return false;
                if (named >= 0 && (!onlyFailedLinks(db, named, &only, why) || (only && !mergeRows(db, named, id, why))))
                    return false;
            }
            // Read after the merge, which may just have changed these columns.
            if (!prepareExec(query, Sql::ReachedBefore, {id}, why) || !query.next()) {
                // A query that ran but found no row leaves why empty, and the caller would
                // otherwise get a failure without a reason.
                if (why->isEmpty())
                    *why = VInventory::tr("the modem %1 is not in the inventory").arg(identity);
                return false;
            }
            const QString first = query.value(0).toString();
            const QString last = query.value(1).toString();
            const QString storedHardware = query.value(2).toString();
            const QString storedConnection = query.value(3).toString();
            const bool conflicted = !query.value(4).isNull();
            // The values are copied out, and the same object runs the next statements.
            query.finish();
            // The hardware version of a modem never changes: another one under
            // the same identity is another modem (an IMEI given twice, two
            // modems that tell none behind one address). Marked, not mixed up
            // silently: list and show say so until a person decides.
            if (!conflicted && !hardware.isEmpty() && !storedHardware.isEmpty() && hardware != storedHardware) {
                // With hardware A known from COM3 and B seen now on COM4, the text reads "hardware
                // A (COM3) and B (COM4, TIME)". Only the first conflict is written; while one is
                // noted, later differences leave it as it is. The new hardware is still stored
                // below if this is the newest reach.
                const QString seen = QStringLiteral("hardware %1 (%2) and %3 (%4, %5)")
                                         .arg(storedHardware,
                                              storedConnection.isEmpty() ? QStringLiteral("-") : storedConnection,
                                              hardware, connectionText.isEmpty() ? QStringLiteral("-") : connectionText,
                                              when);
                if (!prepareExec(query, QStringLiteral("UPDATE modems SET conflict = ? WHERE id = ?"), {seen, id}, why))
                    return false;
            }
            if (first.isEmpty() || when < first) {
                if (!query.exec(Sql::FirstReached, {when, id}, why))
                    return false;
            }
            // Hardware, firmware and connection are those of the newest reach;
            // an older one (from an import) only moves the first reach back.
            if (!last.isEmpty() && when < last)
                return true;
            // Only what the modem told this time is set, so an empty hardware, firmware or
            // connection leaves the stored one in place. The columns and the values grow side by
            // side and have to stay in the same order.
            QStringList columns{Sql::ReachedColumnsAll.at(0)};
            QVariantList values{when};
            if (!hardware.isEmpty()) {
                columns << Sql::ReachedColumnsAll.at(1);
                values << hardware;
            }
            if (!firmware.isEmpty()) {
                // The comparable key goes with the firmware always. list() filters by the key
                // alone, so a firmware stored without it would be judged by its old one.
                columns << Sql::ReachedColumnsAll.at(2) << Sql::ReachedColumnsAll.at(3);
                values << firmware << VInventorySchema::firmwareKey(firmware);
            }
            if (!connectionText.isEmpty()) {
                columns << Sql::ReachedColumnsAll.at(4);
                values << connectionText;
            }
            // The id comes last because its place stands in the WHERE clause, behind all the
            // columns.
            values << id;
            return query.exec(Sql::Reached.arg(columns.join(QStringLiteral(", "))), values, why);
        },
        error);
}

// An empty name is stored as NULL and so takes the name away. A modem not yet known gets its row
// here. Names may occur twice; find() then asks for the identity.
bool VInventory::setModemName(const QString &identity, const QString &name, QString *error)
{
    return write(
        [&](QSqlDatabase &db, QString *why) {
            qint64 id = 0;
            VInventoryStatement query(db);
            return modemId(db, identity, &id, why) && query.exec(Sql::ModemName, {textOrNull(name), id}, why);
        },
        error);
}

bool VInventory::operationFinished(const QString &identity, const QString &kind, const QDateTime &started,
                                   qint64 durationMs, const QString &outcomeText, Outcome outcome,
                                   const QString &errorText, const Origin &origin, QString *error)
{
    // An operation is filed under the time it started, and the last outcome is judged by that time
    // as well, not by when it ended.
    const QString when = timeText(started);
    return write(
        [&](QSqlDatabase &db, QString *why) {
            // seq is the operation's place among this modem's records. It decides in history()
            // when an operation and a snapshot fall into the same millisecond.
            qint64 id = 0;
            qint64 seq = 0;
            if (!modemId(db, identity, &id, why, &seq))
                return false;
            VInventoryStatement query(db);
            // A job row below 0 and a wave of 0 or less are stored as NULL, typed as integers.
            // operationOf() reads them back as -1 and 0.
            return prepareExec(query, Sql::InsertOperation,
                               {id, kind, when, durationMs, textOrNull(outcomeText), outcomeName(outcome),
                                textOrNull(errorText), Origin::kindName(origin.kind),
                                origin.jobRow >= 0 ? QVariant(origin.jobRow) : QVariant(QVariant::Int),
                                textOrNull(origin.jobList), textOrNull(origin.user), textOrNull(origin.host),
                                textOrNull(roleOf(db)), seq, textOrNull(origin.run),
                                origin.wave > 0 ? QVariant(origin.wave) : QVariant(QVariant::Int)},
                               why)
                   && query.exec(Sql::LastOutcome, {textOrNull(outcomeText), outcomeName(outcome), when, id, when},
                                 why);
        },
        error);
}

bool VInventory::settingsSnapshot(const QString &identity, const QMap<QString, QString> &values, const QString &why,
                                  const QDateTime &time, QString *error, const QMap<QString, QString> &sealed)
{
    // The text is built and hashed before the transaction starts. Loading or making a key file for
    // it thus never happens while the write lock is held.
    const QString when = timeText(time);
    const QString text = storedText(values, sealed);
    const QString hash = contentHash(text);
    return write(
        [&](QSqlDatabase &db, QString *reason) {
            qint64 id = 0;
            qint64 seq = 0;
            if (!modemId(db, identity, &id, reason, &seq))
                return false;
            VInventoryStatement query(db);
            // The content goes first, so that no snapshot refers to a hash without a body. When
            // the same settings are there already, the first statement changes nothing and the new
            // snapshot shares them.
            return query.exec(Sql::InsertContent, {hash, text}, reason)
                   && prepareExec(query, Sql::InsertSnapshot, {id, when, textOrNull(why), hash, seq}, reason)
                   && prepareExec(query, Sql::LastSnapshot, {hash, when, id, when}, reason);
        },
        error);
}

bool VInventory::signalReading(const QString &identity, int raw, const QVariant &dbm, const QString &operatorName,
                               const QString &technology, const QDateTime &time, QString *error)
{
    // The time is the key to what counts as the last signal: an older reading is added to the
    // table but does not replace the values in the modem's row.
    const QString when = timeText(time);
    // The raw value and the dBm value are kept side by side. An unknown dBm is stored as NULL and
    // not as 0, which would look like a measurement.
    const QVariant dbmValue = dbm.isNull() ? QVariant(QVariant::Int) : QVariant(dbm.toInt());
    return write(
        [&](QSqlDatabase &db, QString *why) {
            qint64 id = 0;
            if (!modemId(db, identity, &id, why))
                return false;
            VInventoryStatement query(db);
            return query.exec(Sql::InsertSignal,
                              {id, when, raw, dbmValue, textOrNull(operatorName), textOrNull(technology)}, why)
                   && query.exec(Sql::LastSignal, {raw, dbmValue, when, id, when}, why);
        },
        error);
}

// --- questions ---------------------------------------------------------------

bool VInventory::list(const Filter &filter, QVector<Modem> *modems, QString *error) const
{
    // There are two ways through. Without a template each row goes straight into the result. With
    // one, the rows wait together with the hash of their newest snapshot until the contents have
    // been judged, and only the modems that differ from the template are listed.
    modems->clear();
    return read(
        [&](QSqlDatabase &db, QString *why) {
            QStringList conditions;
            QVariantList values;
            if (!filter.firmwareBelow.isEmpty()) {
                // In SQL a comparison with NULL is never true, so a modem whose firmware is not
                // known is not reported as being below the one asked for.
                conditions << QStringLiteral("firmware_key < ?");
                values << VInventorySchema::firmwareKey(filter.firmwareBelow);
            }
            if (filter.notReachedSince.isValid()) {
                // A modem that was never reached counts as not reached since that time, which has
                // to be said explicitly because of its NULL.
                conditions << QStringLiteral("(last_reached IS NULL OR last_reached < ?)");
                values << timeText(filter.notReachedSince);
            }
            // The other way round, a modem without any outcome has not failed and does not belong
            // in this answer.
            if (filter.lastFailed)
                conditions << QStringLiteral("(last_outcome_kind IS NOT NULL AND last_outcome_kind <> 'done')");
            const bool drift = !filter.driftTemplate.isEmpty();
            // The newest snapshot's hash only when a template asks for it: a
            // column less to fetch for every modem of a long list.
            QString sql = QStringLiteral("SELECT %1%2 FROM modems")
                              .arg(QLatin1String(ModemColumns),
                                   drift ? QStringLiteral(", last_snapshot_hash") : QString());
            if (!conditions.isEmpty())
                sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
            // Sorted here rather than by ORDER BY: SQLite would then walk the
            // whole fleet along the identity index instead of using the filter's.
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            if (!query.exec(sql, values, why))
                return false;
            // The number of comparisons follows the contents and not the modems: 500 modems with 3
            // different settings are judged by 3 comparisons.
            QHash<QString, QStringList> driftOfHash; // each distinct content judged once
            QSet<QString> wanted;
            QVector<QPair<Modem, QString>> rows;
            while (query.next()) {
                Modem modem = modemOf(query);
                if (!drift) {
                    modems->append(modem);
                    continue;
                }
                // ModemColumns fills the columns 0 to 11, so the hash appended behind them is
                // column 12. A column added to that list moves this number.
                const QString hash = query.value(12).toString();
                rows.append({modem, hash});
                if (!hash.isEmpty())
                    wanted.insert(hash);
            }
            if (!drift) {
                sortByIdentity(modems);
                return addConflicts(db, modems, why);
            }
            // The contents in one pass over the table rather than one query a modem.
            if (!wanted.isEmpty()) {
                VInventoryStatement contents(db);
                contents.setForwardOnly(true);
                if (!contents.exec(QStringLiteral("SELECT c.hash, c.body FROM contents c WHERE c.hash IN"
                                                  " (SELECT last_snapshot_hash FROM modems)"),
                                   {}, why))
                    return false;
                // Taken once before the loop, so that the lock is not needed for each content and
                // all are judged with the same key.
                const VSecretsKey key = secretsKey();
                while (contents.next()) {
                    const QString hash = contents.value(0).toString();
                    // The subquery delivers the newest contents of all modems, also of those the
                    // conditions left out.
                    if (!wanted.contains(hash))
                        continue;
                    Snapshot stored;
                    if (!snapshotValues(hash, contents.value(1).toString(), &stored, why)) {
                        // One damaged content fails the whole question, as leaving out its modems
                        // would make them look as if they followed the template. The message names
                        // each modem that uses it.
                        QStringList modemsOfHash;
                        for (const auto &row : qAsConst(rows))
                            if (row.second == hash)
                                modemsOfHash << row.first.identity;
                        *why = tr("the newest settings of %1: %2").arg(modemsOfHash.join(QStringLiteral(", ")), *why);
                        return false;
                    }
                    // Sees only the plain and the unsealed values. A key that is still sealed
                    // therefore counts as different at first, and the loop below takes it out
                    // again where its token matches or where it cannot be judged.
                    QStringList keys = driftKeys(filter.driftTemplate, stored.values);
                    // A sealed secret is judged by its token where the key is
                    // at hand, and left unjudged where it is not.
                    for (auto it = stored.sealed.cbegin(); it != stored.sealed.cend(); ++it) {
                        if (!filter.driftTemplate.contains(it.key()))
                            continue;
                        // Sealed with this key: its token is compared. Not kept,
                        // or sealed with another key: nothing can be judged.
                        const bool judged = key.isValid() && it.value().startsWith(key.id() + QLatin1Char(':'));
                        if (!judged || key.tokenOf(it.key(), filter.driftTemplate.value(it.key())) == it.value())
                            keys.removeAll(it.key());
                    }
                    driftOfHash.insert(hash, keys);
                }
            }
            for (auto &row : rows) {
                // A modem without a snapshot differs in every key of the template, since nothing
                // shows that it follows it. An empty list means no difference, and the modem is
                // left out.
                const QStringList keys = row.second.isEmpty() ? QStringList(filter.driftTemplate.keys())
                                                              : driftOfHash.value(row.second);
                if (keys.isEmpty())
                    continue;
                row.first.driftKeys = keys;
                modems->append(row.first);
            }
            sortByIdentity(modems);
            return addConflicts(db, modems, why);
        },
        error);
}

// Takes an identity or a name, and the identity wins. A name has to fit exactly one modem. The
// result is false both for a failed query and for a modem not found, with the reason in error;
// found may have been written to even then, so it counts only after true.
bool VInventory::find(const QString &modem, Modem *found, QString *error) const
{
    bool ok = false;
    QString notFound;
    const bool done = read(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            if (!query.exec(QStringLiteral("SELECT %1 FROM modems WHERE identity = ?").arg(QLatin1String(ModemColumns)),
                            {modem}, why))
                return false;
            if (query.next()) {
                *found = modemOf(query);
                ok = true;
                return conflictOf(db, found, why);
            }
            if (!query.exec(QStringLiteral("SELECT %1 FROM modems WHERE name = ?").arg(QLatin1String(ModemColumns)),
                            {modem}, why))
                return false;
            // All rows are read, not just two, because the message gives the number of modems that
            // share the name.
            int count = 0;
            while (query.next()) {
                *found = modemOf(query);
                ++count;
            }
            if (count == 1) {
                ok = true;
                return conflictOf(db, found, why);
            }
            if (count > 1)
                notFound = tr("%1 modems are named \"%2\"; give the IMEI").arg(count).arg(modem);
            else
                notFound = tr("no modem \"%1\" in the inventory").arg(modem);
            return true;
        },
        error);
    // The body itself succeeded, so read() has set no reason; the one noted along the way is used.
    if (done && !ok)
        *error = named(notFound);
    return done && ok;
}

// Lists the snapshots from oldest to newest, each with the keys changed since the one before and
// the operations that led up to it. The first is compared with nothing, so all its keys count as
// changed. Operations after the last snapshot go to since. An unknown identity gives two empty
// lists and true.
bool VInventory::history(const QString &identity, QVector<HistoryEntry> *entries, QVector<Operation> *since,
                         QString *error) const
{
    entries->clear();
    since->clear();
    return read(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            if (!prepareExec(query,
                             QStringLiteral("SELECT s.taken, s.why, s.hash, c.body, s.seq FROM snapshots s"
                                            " JOIN modems m ON m.id = s.modem_id JOIN contents c ON c.hash = s.hash"
                                            " WHERE m.identity = ? ORDER BY s.taken, s.id"),
                             {identity}, why))
                return false;
            while (query.next()) {
                HistoryEntry entry;
                entry.snapshot.taken = timeOf(query.value(0));
                entry.snapshot.why = query.value(1).toString();
                if (!snapshotValues(query.value(2).toString(), query.value(3).toString(), &entry.snapshot, why)) {
                    *why = tr("the snapshot of %1 taken %2: %3").arg(identity, timeText(entry.snapshot.taken), *why);
                    return false;
                }
                entry.snapshot.seq = query.value(4).isNull() ? -1 : query.value(4).toLongLong();
                entries->append(entry);
            }
            // Within one millisecond the order the records were made in
            // decides (a step's operation is recorded before the snapshot it
            // took); records kept before that order was, have the earlier rule:
            // a snapshot before an operation of its millisecond.
            std::stable_sort(entries->begin(), entries->end(), [](const HistoryEntry &a, const HistoryEntry &b) {
                // The query has ordered by time and id already; this adds the recorded order
                // within a millisecond. A stable sort keeps the order of the ids for snapshots
                // without a number, which all have -1.
                if (a.snapshot.taken != b.snapshot.taken)
                    return a.snapshot.taken < b.snapshot.taken;
                return a.snapshot.seq < b.snapshot.seq;
            });
            // Sealed secrets compare by their tokens.
            for (int i = 0; i < entries->size(); ++i)
                (*entries)[i].changedKeys = changedKeys(i == 0 ? QMap<QString, QString>()
                                                               : comparable(entries->at(i - 1).snapshot),
                                                        comparable(entries->at(i).snapshot));
            if (!prepareExec(query,
                             QStringLiteral(
                                 "SELECT o.kind, o.started, o.duration_ms, o.outcome, o.outcome_kind, o.error,"
                                 " o.origin, o.job_row, o.local_user, o.host, o.job_list, o.db_role, o.seq,"
                                 " o.run_id, o.wave"
                                 " FROM operations o JOIN modems m ON m.id = o.modem_id WHERE m.identity = ?"
                                 " ORDER BY o.started, o.id"),
                             {identity}, why))
                return false;
            QVector<Operation> operations;
            while (query.next())
                operations.append(operationOf(query));
            std::stable_sort(operations.begin(), operations.end(), [](const Operation &a, const Operation &b) {
                if (a.started != b.started)
                    return a.started < b.started;
                return a.seq < b.seq;
            });
            // An operation belongs to the first snapshot that comes after it:
            // taken later, or in the same millisecond and recorded after it.
            const auto before = [](const Operation &operation, const Snapshot &snapshot) {
                // An operation numbered 7 and a snapshot numbered 8 in the same millisecond belong
                // together. If either has no number the answer is no, and the operation moves on
                // to the next snapshot.
                if (operation.started != snapshot.taken)
                    return operation.started < snapshot.taken;
                return operation.seq >= 0 && snapshot.seq >= 0 && operation.seq < snapshot.seq;
            };
            // Both lists are in order, so next only moves forward and one pass is enough. With
            // snapshots at 3 and 5 and operations at 1, 4 and 9, the first goes to the snapshot at
            // 3, the second to the one at 5, and the third to since.
            int next = 0;
            for (const Operation &operation : qAsConst(operations)) {
                while (next < entries->size() && !before(operation, entries->at(next).snapshot))
                    ++next;
                if (next < entries->size())
                    (*entries)[next].operations.append(operation);
                else
                    since->append(operation);
            }
            return true;
        },
        error);
}

// An invalid since asks for all readings; a valid one includes readings of exactly that time. An
// unknown modem gives an empty list and true, not an error.
bool VInventory::signalReadings(const QString &identity, const QDateTime &since, QVector<SignalReading> *readings,
                                QString *error) const
{
    readings->clear();
    return read(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            QString sql = QStringLiteral(
                "SELECT r.taken, r.raw, r.dbm, r.operator_name, r.technology FROM signal_readings r"
                " JOIN modems m ON m.id = r.modem_id WHERE m.identity = ?");
            QVariantList values{identity};
            if (since.isValid()) {
                sql += QStringLiteral(" AND r.taken >= ?");
                values << timeText(since);
            }
            sql += QStringLiteral(" ORDER BY r.taken, r.id");
            if (!prepareExec(query, sql, values, why))
                return false;
            while (query.next()) {
                SignalReading reading;
                reading.taken = timeOf(query.value(0));
                // A reading without a raw value is given as -1, and one without dBm as an invalid
                // QVariant, so that neither passes for a measured 0.
                reading.raw = query.value(1).isNull() ? -1 : query.value(1).toInt();
                reading.dbm = query.value(2).isNull() ? QVariant() : QVariant(query.value(2).toInt());
                reading.operatorName = query.value(3).toString();
                reading.technology = query.value(4).toString();
                readings->append(reading);
            }
            return true;
        },
        error);
}

// Removes a modem with everything recorded about it, in one transaction, and tells how many
// operations and snapshots that were. The counts are taken before anything is deleted. For a modem
// that is not there the body ends without a change, and the result is false with a message of its
// own.
bool VInventory::forget(const QString &identity, int *operations, int *snapshots, QString *error)
{
    *operations = 0;
    *snapshots = 0;
    bool found = false;
    const bool done = write(
        [&](QSqlDatabase &db, QString *why) {
            qint64 id = -1;
            if (!existingModemId(db, identity, &id, why))
                return false;
            if (id < 0)
                return true;
            found = true;
            VInventoryStatement query(db);
            for (const auto &table :
                 {std::make_pair("operations", operations), std::make_pair("snapshots", snapshots)}) {
                if (!prepareExec(
                        query,
                        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE modem_id = ?").arg(QLatin1String(table.first)),
                        {id}, why)
                    || !query.next())
                    return false;
                *table.second = query.value(0).toInt();
            }
            // Children first: foreign keys may be off in another program.
            for (const char *table : {"operations", "snapshots", "signal_readings"}) {
                if (!prepareExec(query, QStringLiteral("DELETE FROM %1 WHERE modem_id = ?").arg(QLatin1String(table)),
                                 {id}, why))
                    return false;
            }
            // The modem's row goes before the contents are swept, because its last_snapshot_hash
            // would still hold on to its newest one. Contents that another modem's snapshots share
            // stay.
            return prepareExec(query, QStringLiteral("DELETE FROM modems WHERE id = ?"), {id}, why)
                   && prepareExec(
                       query,
                       QStringLiteral(
                           "DELETE FROM contents WHERE NOT EXISTS (SELECT 1 FROM snapshots s WHERE s.hash = contents.hash)"
                           " AND NOT EXISTS (SELECT 1 FROM modems m WHERE m.last_snapshot_hash = contents.hash)"),
                       {}, why);
        },
        error);
    if (done && !found)
        *error = named(tr("no modem \"%1\" in the inventory").arg(identity));
    return done && found;
}

// If into is not known yet, this is only a change of name: the records hang on the row id and not
// on the identity, so none of them has to move. renamed tells the caller which of the two
// happened. Otherwise mergeRows() joins the two rows.
bool VInventory::merge(const QString &from, const QString &into, bool *renamed, QString *error)
{
    *renamed = false;
    // Not just pointless: mergeRows() deletes the row it merged from, which here would be the one
    // merged into.
    if (from == into) {
        *error = named(tr("%1 cannot be merged into itself").arg(from));
        return false;
    }
    QString missing;
    const bool done = write(
        [&](QSqlDatabase &db, QString *why) {
            qint64 fromId = -1;
            qint64 intoId = -1;
            if (!existingModemId(db, from, &fromId, why) || !existingModemId(db, into, &intoId, why))
                return false;
            // Nothing has been changed yet and no statement has failed, so the body ends normally;
            // the message is put together after it.
            if (fromId < 0) {
                missing = tr("no modem \"%1\" in the inventory").arg(from);
                return true;
            }
            VInventoryStatement query(db);
            if (intoId < 0) {
                *renamed = true;
                return prepareExec(query, QStringLiteral("UPDATE modems SET identity = ? WHERE id = ?"), {into, fromId},
                                   why);
            }
            return mergeRows(db, fromId, intoId, why);
        },
        error);
    if (done && !missing.isEmpty())
        *error = named(missing);
    return done && missing.isEmpty();
}

// Gives the newest snapshot taken at or before at, or the newest of all when at is invalid. The
// result is false both after an error and when there is none. missing tells the two apart: it is
// true only if the question was answered and nothing was found.
bool VInventory::snapshot(const QString &identity, const QDateTime &at, Snapshot *snapshot, QString *error,
                          bool *missing) const
{
    bool found = false;
    const bool done = read(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            QString sql = QStringLiteral("SELECT s.taken, s.why, s.hash, c.body FROM snapshots s"
                                         " JOIN modems m ON m.id = s.modem_id JOIN contents c ON c.hash = s.hash"
                                         " WHERE m.identity = ?");
            QVariantList values{identity};
            if (at.isValid()) {
                sql += QStringLiteral(" AND s.taken <= ?");
                values << timeText(at);
            }
            // The first row in this order is the one wanted: the latest time, within a millisecond
            // the highest number, and then the highest id. A snapshot without a number counts as 0
            // and so stands behind the numbered ones.
            sql += QStringLiteral(" ORDER BY s.taken DESC, COALESCE(s.seq, 0) DESC, s.id DESC LIMIT 1");
            if (!prepareExec(query, sql, values, why))
                return false;
            if (query.next()) {
                snapshot->taken = timeOf(query.value(0));
                snapshot->why = query.value(1).toString();
                if (!snapshotValues(query.value(2).toString(), query.value(3).toString(), snapshot, why)) {
                    *why = tr("the snapshot of %1 taken %2: %3").arg(identity, timeText(snapshot->taken), *why);
                    return false;
                }
                found = true;
            }
            return true;
        },
        error);
    if (missing)
        *missing = done && !found;
    if (done && !found) {
        *error = at.isValid()
                     ? named(tr("the modem %1 has no snapshot taken at or before %2").arg(identity, timeText(at)))
                     : named(tr("the modem %1 has no snapshot").arg(identity));
    }
    return done && found;
}

// The short form for a number alone. It passes the work on to the other prune() and leaves the
// size of the file as it is.
bool VInventory::prune(int keep, int *removed, QString *error)
{
    if (keep < 1) {
        *error = tr("prune must keep at least one snapshot per modem");
        return false;
    }
    PruneRequest request;
    request.keep = keep;
    request.reclaim = false;
    PruneResult result;
    const bool ok = prune(request, &result, error);
    *removed = result.snapshots;
    return ok;
}

// Does ahead of time what a record would otherwise have to wait for. It must run on the thread
// that will record, since prepared statements belong to that thread's connection. When nothing can
// be recorded because the disk is full, there is nothing to prepare.
bool VInventory::prepareRecording(const std::function<bool()> &recordsWait, QString *error)
{
    if (m_fullDisk)
        return true;
    return read(
        [&](QSqlDatabase &db, QString *why) {
            if (isSqlite(db)) {
                VInventoryStatement query(db);
                // The WAL file is cut back to what it holds when it starts over
                // after a checkpoint, so that its size tells how much is in it.
                if (!query.exec(QStringLiteral("PRAGMA journal_size_limit = 0"), why))
                    return false;
                // A passive checkpoint copies what it can without waiting for other readers or
                // writers. Doing it here, above a certain size only, keeps that cost away from the
                // moment a record is written.
                if (QFileInfo(m_location.fileName + QStringLiteral("-wal")).size() > WalCheckpointBytes
                    && !query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), why))
                    return false;
            }
            for (const QString &sql : Sql::recording()) {
                // Asked before each statement, so that a waiting record is held up by one
                // preparation at most. Stopping early loses nothing, as the recording functions
                // run their statements themselves.
                if (recordsWait && recordsWait())
                    break;
                if (!VInventoryStatement::prepare(db, sql, why))
                    return false;
            }
            return true;
        },
        error);
}

// Brings the content of the WAL file into the database file and cuts the WAL file to nothing. For
// PostgreSQL and on a full disk there is nothing to do, and the result is true.
bool VInventory::checkpoint(QString *error)
{
    if (m_location.kind != VInventoryLocation::Kind::SQLite || m_fullDisk)
        return true;
    return read(
        [](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            return query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), why);
        },
        error);
}

// Counts the WAL file too, because recent records may stand only there; one that does not exist
// counts as 0. For PostgreSQL the result is -1, as there is no file of ours to measure.
qint64 VInventory::fileBytes() const
{
    if (m_location.kind != VInventoryLocation::Kind::SQLite)
        return -1;
    return QFileInfo(m_location.fileName).size() + QFileInfo(m_location.fileName + QStringLiteral("-wal")).size();
}

// Deletes in one transaction what the request allows and then, if asked and if anything went,
// gives the space back. The two parts are separate: should the second fail, the result is false
// but the deletions stand, with their numbers in result.
bool VInventory::prune(const PruneRequest &request, PruneResult *result, QString *error)
{
    *result = PruneResult();
    if (request.keep < 1 && !request.olderThan.isValid()) {
        *error = tr("prune needs --keep N (N at least 1) or --older-than TIME");
        return false;
    }
    // Only snapshots have a rule by number. Without an age there would be no limit at all for
    // these two tables, so the request is turned down.
    if ((request.operations || request.readings) && !request.olderThan.isValid()) {
        *error = tr("prune trims operations and signal readings by age only: give --older-than TIME");
        return false;
    }
    result->bytesBefore = fileBytes();
    const QString before = request.olderThan.isValid() ? timeText(request.olderThan) : QString();
    if (!write(
            [&](QSqlDatabase &db, QString *why) {
                VInventoryStatement query(db);
                // A snapshot goes when every condition given holds; the newest
                // of each modem (what a restore starts from) always stays.
                QStringList conditions{
                    QStringLiteral("(SELECT COUNT(*) FROM snapshots t WHERE t.modem_id = s.modem_id AND"
                                   " (t.taken > s.taken OR (t.taken = s.taken AND t.id > s.id))) >= ?")};
                // The subquery counts how many snapshots of the same modem are newer. With keep at
                // 2 the newest has 0 and the second 1, and both stay; from the third on the count
                // reaches 2 and they may go. qMax() protects the newest one also when only an age
                // was given and keep is 0.
                QVariantList values{qMax(1, request.keep)};
                if (!before.isEmpty()) {
                    conditions << QStringLiteral("s.taken < ?");
                    values << before;
                }
                if (!query.exec(QStringLiteral(
                                    "DELETE FROM snapshots WHERE id IN (SELECT s.id FROM snapshots s WHERE %1)")
                                    .arg(conditions.join(QStringLiteral(" AND "))),
                                values, why))
                    return false;
                result->snapshots = query.numRowsAffected();
                // After the snapshots, because only their going makes a content unused. The newest
                // content named in a modem's row is kept even if no snapshot refers to it.
                if (!query.exec(
                        QStringLiteral(
                            "DELETE FROM contents WHERE NOT EXISTS (SELECT 1 FROM snapshots s WHERE s.hash = contents.hash)"
                            " AND NOT EXISTS (SELECT 1 FROM modems m WHERE m.last_snapshot_hash = contents.hash)"),
                        {}, why))
                    return false;
                // Qt reports -1 when a driver cannot tell the number, which must not lower the sum
                // formed below.
                result->contents = qMax(0, query.numRowsAffected());
                if (request.operations) {
                    if (!query.exec(QStringLiteral("DELETE FROM operations WHERE started < ?"), {before}, why))
                        return false;
                    result->operations = query.numRowsAffected();
                }
                if (request.readings) {
                    if (!query.exec(QStringLiteral("DELETE FROM signal_readings WHERE taken < ?"), {before}, why))
                        return false;
                    result->readings = query.numRowsAffected();
                }
                return true;
            },
            error))
        return false;
    // Only after the transaction has been committed, as VACUUM cannot run inside one. If nothing
    // was deleted, the file is not rewritten.
    const bool removed = result->snapshots + result->contents + result->operations + result->readings > 0;
    if (request.reclaim && removed && m_location.kind == VInventoryLocation::Kind::SQLite) {
        // The freed pages back to the file system: VACUUM rewrites the file
        // (it needs room for a copy); a file made with auto_vacuum =
        // INCREMENTAL gives its free pages back in place.
        if (!read(
                [&](QSqlDatabase &db, QString *why) {
                    VInventoryStatement query(db);
                    if (!query.exec(QStringLiteral("PRAGMA auto_vacuum"), why) || !query.next())
                        return false;
                    // SQLite answers 0 for none, 1 for full and 2 for incremental.
                    const bool incremental = query.value(0).toInt() == 2;
                    query.finish();
                    if (!query.exec(
                            incremental ? QStringLiteral("PRAGMA incremental_vacuum") : QStringLiteral("VACUUM"), why))
                        return false;
                    // The pages are given back while the statement is being stepped through, so it
                    // has to be read to its end although its rows say nothing.
                    while (query.next()) { }
                    query.finish();
                    // In WAL mode the rewritten pages stand in the WAL file at first. Only this
                    // checkpoint makes the database file itself smaller, and fileBytes() below
                    // then measures the real gain.
                    return query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), why);
                },
                error))
            return false;
        result->reclaimed = true;
    }
    result->bytesAfter = fileBytes();
    return true;
}

// Records a run taken from outside, once. A run without an identity or a start time cannot be
// filed anywhere and is passed over: the result is true and added stays false. Identity, start
// time and kind together mark a run as present, so a second import of the same runs adds nothing.
bool VInventory::importRun(const ImportedRun &run, bool *added, QString *error)
{
    *added = false;
    if (run.identity.isEmpty() || !run.started.isValid())
        return true;
    bool present = false;
    if (!read(
            [&](QSqlDatabase &db, QString *reason) {
                VInventoryStatement query(db);
                if (!query.exec(QStringLiteral("SELECT 1 FROM operations o JOIN modems m ON m.id = o.modem_id"
                                               " WHERE m.identity = ? AND o.started = ? AND o.kind = ?"),
                                {run.identity, timeText(run.started), run.kind}, reason))
                    return false;
                present = query.next();
                return true;
            },
            error))
        return false;
    if (present)
        return true;
    // Not made with Origin::here(): the account importing now is not the one that did the work, so
    // user and host stay empty.
    Origin origin;
    origin.kind = Origin::Kind::Batch;
    origin.jobRow = run.jobRow;
    origin.jobList = run.jobList;
    if (!operationFinished(run.identity, run.kind, run.started, run.durationMs, run.outcomeText, run.outcome, run.error,
                           origin, error))
        return false;
    // Without a name the modem keeps the one it has, since an empty one would erase it.
    if (!run.name.isEmpty() && !setModemName(run.identity, run.name, error))
        return false;
    // Only a run that ended well is taken as proof that the modem was reached. The start of the
    // run serves as the time, and an older run cannot replace newer versions, as modemReached()
    // compares the times.
    if (run.outcome == Outcome::Done
        && !modemReached(run.identity, run.hardware, run.firmware, run.connection, run.started, error))
        return false;
    *added = true;
    return true;
}

// Finds the identity behind a modem's name, from the newest operation a batch recorded under that
// name between the two times, both included. Operations of the kind 'batch' itself do not count.
// An empty identity with true means there was none, or the question lacked a name or a valid time.
bool VInventory::recordedBatchRow(const QString &name, const QDateTime &from, const QDateTime &to, QString *identity,
                                  QString *error) const
{
    identity->clear();
    if (name.isEmpty() || !from.isValid() || !to.isValid())
        return true;
    return read(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            if (!prepareExec(query,
                             QStringLiteral("SELECT m.identity FROM operations o JOIN modems m ON m.id = o.modem_id"
                                            " WHERE m.name = ? AND o.origin = ? AND o.started >= ? AND o.started <= ?"
                                            " AND o.kind <> 'batch' ORDER BY o.started DESC, o.id DESC LIMIT 1"),
                             {name, Origin::kindName(Origin::Kind::Batch), timeText(from), timeText(to)}, why))
                return false;
            if (query.next())
                *identity = query.value(0).toString();
            return true;
        },
        error);
}

// A file that cannot be used is noted in summary->problems and the import goes on; a database
// error ends it. A second import of the same folder skips the snapshots it finds recorded, so the
// call can be repeated after it stopped half way.
bool VInventory::importBackups(const QString &folder, const QHash<QString, QString> &identityOfName,
                               ImportSummary *summary, QString *error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        *error = tr("%1 is not a folder").arg(folder);
        return false;
    }
    // The prefix may contain hyphens itself: "lab-3-yyyyMMdd-HHmmss-2.vcfg", with digits for the
    // time, gives the prefix "lab-3" and leaves out the "-2" behind the time.
    static const QRegularExpression backupName(QStringLiteral("^(.+)-(\\d{8}-\\d{6})(?:-\\d+)?\\.vcfg$"));
    static const QRegularExpression imei(QStringLiteral("^\\d{14,16}$"));
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.vcfg")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = backupName.match(file.fileName());
        const QDateTime taken = match.hasMatch()
                                    ? QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMdd-HHmmss"))
                                    : QDateTime();
        // The name is read as local time, and timeText() turns it into UTC later. Digits that form
        // no date, such as a month 13, end here as well.
        if (!taken.isValid()) {
            summary->problems << tr("%1: not named IDENTITY-yyyyMMdd-HHmmss.vcfg").arg(file.fileName());
            continue;
        }
        const VSettingsFile::Result settings = VSettingsFile::read(file.filePath());
        if (!settings.ok) {
            summary->problems << settings.error;
            continue;
        }
        const QString prefix = match.captured(1);
        // Sought in this order: the caller's table, the prefix itself if it is a number of 14 to
        // 16 digits, a modem of that name in the inventory. If none fits, the prefix becomes both
        // the identity and the name of a new modem, which is what named stands for.
        QString identity = identityOfName.value(prefix);
        bool named = false;
        if (identity.isEmpty()) {
            Modem byName;
            QString ignored;
            if (imei.match(prefix).hasMatch())
                identity = prefix;
            else if (find(prefix, &byName, &ignored))
                identity = byName.identity;
            else {
                identity = prefix;
                named = true;
            }
        }
        QMap<QString, QString> values;
        for (auto it = settings.values.cbegin(); it != settings.values.cend(); ++it)
            values.insert(it.key(), it.value().toString());
        // The very text settingsSnapshot() will store, secrets sealed included, so that its hash
        // can be looked for among the snapshots recorded.
        const QString hash = contentHash(storedText(values));
        bool present = false;
        // Imported before (taken as the name says), or recorded by the run
        // that saved it (a moment after the name's second).
        if (!read(
                [&](QSqlDatabase &db, QString *reason) {
                    VInventoryStatement query(db);
                    // A file whose name says second 10 matches a snapshot taken from 10.000 up to,
                    // but not including, 15.000. The hash has to agree too, so two different
                    // backups within these seconds are both kept.
                    if (!prepareExec(
                            query,
                            QStringLiteral("SELECT 1 FROM snapshots s JOIN modems m ON m.id = s.modem_id"
                                           " WHERE m.identity = ? AND s.taken >= ? AND s.taken < ? AND s.hash = ?"),
                            {identity, timeText(taken), timeText(taken.addSecs(BackupRecordedWithinS)), hash}, reason))
                        return false;
                    present = query.next();
                    return true;
                },
                error))
            return false;
        if (present) {
            ++summary->skipped;
            continue;
        }
        if (!settingsSnapshot(identity, values, QStringLiteral("import ") + file.fileName(), taken, error))
            return false;
        if (named && !setModemName(identity, prefix, error))
            return false;
        ++summary->snapshots;
    }
    return true;
}

// --- helpers -------------------------------------------------------------------

namespace {

// One line of the canonical text: KEY=value, the value's backslash, line
// breaks and NUL escaped.
void appendCanonicalLine(QString *text, const QString &key, const QString &value)
{
    *text += key;
    *text += QLatin1Char('=');
    // The backslash is escaped as well, so that the escapes stay unambiguous: a line break becomes
    // a backslash and n, while a backslash followed by n becomes two backslashes and n. The key is
    // written as it is and must therefore hold neither "=" nor a line break.
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            *text += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            *text += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            *text += QLatin1String("\\r");
        else if (c == QChar(0))
            *text += QLatin1String("\\0");
        else
            *text += c;
    }
    *text += QLatin1Char('\n');
}

} // namespace

// A QMap is walked in the order of its keys, so equal settings give the same text and the same
// hash, however they were put together. No settings at all give an empty text.
QString VInventory::canonicalText(const QMap<QString, QString> &values)
{
    QString text;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        appendCanonicalLine(&text, it.key(), it.value());
    return text;
}

// Undoes canonicalText(). Each line is split at its first "=", so a value may contain more of
// them, and a line without one is passed over. Text with sealed values has to go through
// snapshotValues() instead.
QMap<QString, QString> VInventory::valuesOfText(const QString &text)
{
    QMap<QString, QString> values;
    for (const QStringRef &line : text.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString value;
        const QStringRef raw = line.mid(equals + 1);
        for (int i = 0; i < raw.size(); ++i) {
            // A backslash at the very end has nothing to escape and is taken as it stands.
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                // Any character other than these three stands for itself, which is also how the
                // doubled backslash becomes one again.
                value += next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                         : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                         : next == QLatin1Char('0') ? QChar(0)
                                                    : next;
            } else {
                value += raw.at(i);
            }
        }
        values.insert(line.left(equals).toString(), value);
    }
    return values;
}

namespace {

// Where a stored value begins with this, the rest is a sealed secret (its
// form is VSecretsKey's), or "-": a secret recorded without a key, whose
// value was not kept. No plain value can begin so: canonicalText() writes
// each backslash of a value doubled.
const QLatin1String SealedMark("\\e");
const QLatin1String NotKept("-");

} // namespace

// Loads the user's default key and makes its file on first use. Whether making it worked is not
// asked, because loading decides. On false the key stays unusable and a warning goes to the log;
// secrets are then recorded as not kept, and the recording itself goes on.
bool VInventory::loadDefaultKey(VSecretsKey *key)
{
    QString why;
    const QString file = VSecretsKey::defaultFile();
    // Another program may make it at the same moment: whichever wins, both
    // then load the one key.
    if (!QFileInfo::exists(file))
        VSecretsKey::make(file, &why);
    if (!VSecretsKey::load(file, key, &why)) {
        qCWarning(lcInventory) << "no secrets key:" << why;
        return false;
    }
    qCDebug(lcInventory) << "secrets key" << file;
    return true;
}

// Tells which key records for this location would be sealed with, without an open inventory. It
// follows the rule of storedText(): a chosen key first, the default key only for SQLite and only
// if none was chosen. An invalid key as the result makes sealedForm() keep no secret.
VSecretsKey VInventory::recordingKey(const VInventoryLocation &location)
{
    VSecretsKey key;
    QString why;
    bool configured = false;
    // A chosen key that cannot be used seals nothing: the inventory would
    // not open with it either.
    if (!VSecretsKey::resolve(&key, &why, &configured))
        return VSecretsKey();
    if (!key.isValid() && !configured && location.kind == VInventoryLocation::Kind::SQLite)
        loadDefaultKey(&key);
    return key;
}

// Gives what stands behind SealedMark in a stored line. The name goes into the sealing, and
// snapshotValues() hands the same name to open() when it reads the value back.
QString VInventory::sealedForm(const VSecretsKey &key, const QString &name, const QString &value)
{
    return key.isValid() ? key.seal(name, value) : QString(NotKept);
}

// Accepts both results sealedForm() can have, the sealed value and the mark for one not kept.
bool VInventory::isSealedForm(const QString &stored)
{
    return stored == NotKept || !VSecretsKey::tokenOfStored(stored).isEmpty();
}

// Builds the body of a content. Secrets are written in sealed form, everything else as
// canonicalText() does it. Values in presealed are sealed already and win over a plain value of
// the same key, so a caller can hand over secrets without showing them here.
QString VInventory::storedText(const QMap<QString, QString> &values, const QMap<QString, QString> &presealed)
{
    // A secret that is empty does not count: it is stored in plain form, so that a snapshot still
    // shows that none was set.
    bool secrets = false;
    for (auto it = values.cbegin(); it != values.cend() && !secrets; ++it)
        secrets = !it.value().isEmpty() && VSecretKeys::contains(it.key());
    // The short way needs no key, so an inventory that never sees a secret does not cause a key
    // file to be made.
    if (!secrets && presealed.isEmpty())
        return canonicalText(values);
    VSecretsKey key;
    if (secrets) {
        // Held while the key is loaded, so that two threads with their first secret at the same
        // time load it once and seal with the same one.
        QMutexLocker lock(&m_keyMutex);
        // An SQLite inventory is one user's: it gets that user's default
        // key on its first secret, so that its snapshots stay restorable.
        // A shared database waits for the key its team chose.
        if (!m_secretsKey.isValid() && !m_keyConfigured && m_location.kind == VInventoryLocation::Kind::SQLite) {
            loadDefaultKey(&m_secretsKey);
            m_keyConfigured = true; // tried once
        }
        key = m_secretsKey;
    }
    QMap<QString, QString> plain;
    QMap<QString, QString> sealed = presealed;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (sealed.contains(it.key()))
            continue;
        if (!it.value().isEmpty() && VSecretKeys::contains(it.key()))
            sealed.insert(it.key(), sealedForm(key, it.key(), it.value()));
        else
            plain.insert(it.key(), it.value());
    }
    // The lines in key order, as canonicalText() writes them.
    QString text;
    auto p = plain.cbegin();
    auto s = sealed.cbegin();
    while (p != plain.cend() || s != sealed.cend()) {
        // Two sorted maps merged into one sequence: plain A and C with sealed B give A, B, C. No
        // key is in both, since the loop above leaves out of plain what is in sealed.
        if (s == sealed.cend() || (p != plain.cend() && p.key() < s.key())) {
            appendCanonicalLine(&text, p.key(), p.value());
            ++p;
        } else {
            // The sealed form is written without escaping, so it must hold no line break, at which
            // the text is split when it is read.
            text += s.key() + QLatin1Char('=') + SealedMark + s.value() + QLatin1Char('\n');
            ++s;
        }
    }
    return text;
}

// Undoes storedText(). Plain values and secrets this key opens go into values; the others go into
// sealed with their token, or with an empty text if the value was not kept. The hash is compared
// first, so settings that were damaged in the database are never handed on to a restore.
bool VInventory::snapshotValues(const QString &hash, const QString &body, Snapshot *snapshot, QString *why) const
{
    if (contentHash(body) != hash) {
        *why = tr("the stored settings are damaged (their SHA-256 is not %1); brenox-cli inventory check tells more")
                   .arg(hash.left(12));
        return false;
    }
    snapshot->hash = hash;
    snapshot->sealed.clear();
    // Most contents hold no sealed value ("=\e" stands nowhere else: a
    // plain value's backslash is written doubled): read them in one go.
    if (!body.contains(QLatin1String("=\\e"))) {
        snapshot->values = valuesOfText(body);
        return true;
    }
    snapshot->values.clear();
    // From here on line by line, since each line may be plain or sealed.
    const VSecretsKey key = secretsKey();
    for (const QStringRef &line : body.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QStringRef raw = line.mid(equals + 1);
        if (!raw.startsWith(SealedMark)) {
            // Each plain line goes through valuesOfText(), so that the escapes are undone by one
            // piece of code only.
            const QMap<QString, QString> one = valuesOfText(line.toString());
            for (auto it = one.cbegin(); it != one.cend(); ++it)
                snapshot->values.insert(it.key(), it.value());
            continue;
        }
        const QString name = line.left(equals).toString();
        const QString stored = raw.mid(SealedMark.size()).toString();
        QString value;
        // A secret that cannot be opened is no error. The rest of the snapshot stays readable, and
        // the token still allows it to be compared.
        if (stored != NotKept && key.open(name, stored, &value))
            snapshot->values.insert(name, value);
        else
            snapshot->sealed.insert(name, stored == NotKept ? QString() : VSecretsKey::tokenOfStored(stored));
    }
    return true;
}

QMap<QString, QString> VInventory::comparable(const Snapshot &snapshot)
{
    // A token is marked with a control character in front, to keep it apart from a plain value.
    // Two secrets that were both recorded without a key have nothing but that mark and so count as
    // equal: no change is reported where none can be seen.
    QMap<QString, QString> values = snapshot.values;
    for (auto it = snapshot.sealed.cbegin(); it != snapshot.sealed.cend(); ++it)
        values.insert(it.key(), QLatin1Char('\x01') + it.value());
    return values;
}

// Seals the secrets that were stored in the clear before there was a key. The sealed text has
// another hash, so each such content is replaced by a new one and whatever referred to the old one
// is turned to it, all in one transaction. sealed counts the contents, not the single secrets.
bool VInventory::sealPlainSecrets(int *sealed, QString *error)
{
    *sealed = 0;
    // Without a key storedText() would write "-" for each secret, and this would erase the values
    // instead of sealing them.
    if (!secretsKey().isValid()) {
        *error = named(tr("no secrets key to seal with (--secrets-key, %1 or %2)")
                           .arg(QLatin1String(VSecretsKey::EnvironmentVariable), VSecretsKey::defaultFile()));
        return false;
    }
    const bool done = write(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            if (!prepareExec(query, QStringLiteral("SELECT hash, body FROM contents"), {}, why))
                return false;
            // Collected first and changed afterwards, so that the table is not altered while a
            // query is still walking through it.
            QVector<QPair<QString, QString>> plain; // hash, body
            while (query.next()) {
                const QString body = query.value(1).toString();
                // A content this version wrote is sealed whole already.
                if (body.contains(QLatin1Char('=') + SealedMark))
                    continue;
                // Only a secret with a value makes a content worth replacing, and the first one
                // found is enough.
                const QMap<QString, QString> values = valuesOfText(body);
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    if (VSecretKeys::contains(it.key()) && !it.value().isEmpty()) {
                        plain.append({query.value(0).toString(), body});
                        break;
                    }
                }
            }
            query.finish();
            for (const auto &content : qAsConst(plain)) {
                Snapshot snapshot;
                if (!snapshotValues(content.first, content.second, &snapshot, why)) {
                    *why = tr("cannot seal settings %1: %2").arg(content.first.left(12), *why);
                    return false;
                }
                const QString text = storedText(snapshot.values);
                const QString hash = contentHash(text);
                VInventoryStatement change(db);
                // The new content comes first, then the references, and the old content goes last,
                // so no snapshot is without its settings in between. The new text may exist
                // already, from a snapshot recorded later with the key; both then share it.
                if (!prepareExec(change,
                                 QStringLiteral(
                                     "INSERT INTO contents (hash, body) VALUES (?, ?) ON CONFLICT (hash) DO NOTHING"),
                                 {hash, text}, why)
                    || !prepareExec(change, QStringLiteral("UPDATE snapshots SET hash = ? WHERE hash = ?"),
                                    {hash, content.first}, why)
                    || !prepareExec(
                        change, QStringLiteral("UPDATE modems SET last_snapshot_hash = ? WHERE last_snapshot_hash = ?"),
                        {hash, content.first}, why)
                    || !prepareExec(change, QStringLiteral("DELETE FROM contents WHERE hash = ?"), {content.first},
                                    why))
                    return false;
                ++*sealed;
            }
            return true;
        },
        error);
    if (!done || *sealed == 0 || m_location.kind != VInventoryLocation::Kind::SQLite)
        return done;
    // The old text is gone from the tables, not yet from the file's free
    // pages and its journal.
    QSqlDatabase db;
    // On the connection directly, as VACUUM does not run inside a transaction. This method is
    // therefore not for use within batch().
    if (!connection(&db, error))
        return false;
    VInventoryStatement vacuum(db);
    QString why;
    // A failure here gives false although the sealing itself is committed. sealed keeps its count,
    // and the message says what is left to do.
    if (!vacuum.exec(QStringLiteral("VACUUM"), &why)
        || !vacuum.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), &why)) {
        *error = named(tr("sealed, but the old text is still in the file's free pages: %1").arg(why));
        return false;
    }
    return true;
}

// Looks for damage and changes nothing. What is wrong with the data goes into faults, so true
// means only that the check was carried out, not that nothing was found. Since the body then ends
// well, why is emptied again after a question that failed.
bool VInventory::check(QStringList *faults, QString *error) const
{
    faults->clear();
    return read(
        [&](QSqlDatabase &db, QString *why) {
            VInventoryStatement query(db);
            query.setForwardOnly(true);
            if (m_location.kind == VInventoryLocation::Kind::SQLite) {
                QString problem;
                if (!query.exec(QStringLiteral("PRAGMA integrity_check"), &problem)) {
                    *faults << tr("integrity check: %1").arg(problem);
                } else {
                    // SQLite answers with the single row "ok" or with one row for each problem.
                    while (query.next()) {
                        const QString line = query.value(0).toString();
                        if (line != QLatin1String("ok"))
                            *faults << tr("integrity check: %1").arg(line);
                    }
                }
                // Each row names the table, the row and the table referred to, which are the
                // columns 0 to 2 used in the message.
                if (query.exec(QStringLiteral("PRAGMA foreign_key_check"), &problem)) {
                    while (query.next())
                        *faults << tr("table %1 row %2 refers to a missing row of %3")
                                       .arg(query.value(0).toString(), query.value(1).toString(),
                                            query.value(2).toString());
                }
            }
            // Every content against its hash, with the modems whose snapshots use it.
            if (!prepareExec(query, QStringLiteral("SELECT hash, body FROM contents"), {}, why)) {
                *faults << tr("contents cannot be read: %1").arg(*why);
                why->clear();
                return true;
            }
            QStringList damaged;
            while (query.next()) {
                // Tested with the same function that made the hash when the content was stored.
                // Only the hashes are kept, as the bodies can be long.
                if (contentHash(query.value(1).toString()) != query.value(0).toString())
                    damaged << query.value(0).toString();
            }
            for (const QString &hash : qAsConst(damaged)) {
                // Asked for each damaged content by itself, to tell which modems lose settings. A
                // content no snapshot uses is reported as well, with "no modem".
                VInventoryStatement users(db);
                QStringList modems;
                if (prepareExec(users,
                                QStringLiteral(
                                    "SELECT DISTINCT m.identity FROM snapshots s JOIN modems m ON m.id = s.modem_id"
                                    " WHERE s.hash = ? ORDER BY m.identity"),
                                {hash}, why)) {
                    while (users.next())
                        modems << users.value(0).toString();
                }
                *faults << tr("damaged settings %1 (their SHA-256 does not match), in snapshots of: %2")
                               .arg(hash.left(12),
                                    modems.isEmpty() ? tr("no modem") : modems.join(QStringLiteral(", ")));
            }
            // history() and snapshot() join the snapshots with their contents, so a snapshot
            // without one would simply not show up there. This is the place where it is noticed.
            VInventoryStatement orphans(db);
            if (prepareExec(orphans,
                            QStringLiteral("SELECT COUNT(*) FROM snapshots s WHERE NOT EXISTS"
                                           " (SELECT 1 FROM contents c WHERE c.hash = s.hash)"),
                            {}, why)
                && orphans.next() && orphans.value(0).toInt() > 0)
                *faults << tr("%n snapshot(s) without their settings", nullptr, orphans.value(0).toInt());
            why->clear();
            return true;
        },
        error);
}

// Gives 64 lowercase hexadecimal digits over the UTF-8 form of the text. The result is the key of
// the contents table, so any change to how canonicalText() or storedText() write would give known
// settings a new hash and end their sharing.
QString VInventory::contentHash(const QString &canonical)
{
    return QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Of fixed length, so that it does not tell how long the secret is.
QString VInventory::mask()
{
    return QStringLiteral("********");
}

// Works on a copy for showing. An empty secret stays empty, which lets a reader see that none is
// set.
QMap<QString, QString> VInventory::masked(const QMap<QString, QString> &values)
{
    QMap<QString, QString> result = values;
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (VSecretKeys::contains(it.key()) && !it.value().isEmpty())
            it.value() = mask();
    }
    return result;
}

// Lists keys that were added, changed or removed, sorted and each once. From {A=1, B=2} to {B=3,
// C=4} the first loop finds B and C, the second A. contains() is needed beside the comparison:
// value() gives an empty text for a key that is not there, and a new key with an empty value would
// go unnoticed.
QStringList VInventory::changedKeys(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList keys;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            keys << it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            keys << it.key();
    }
    keys.sort();
    return keys;
}

// Judges the keys of the template only; whatever else a modem has set is no difference. A key the
// modem does not have counts as one, even where the template wants it empty. The result follows
// the order of the template's keys.
QStringList VInventory::driftKeys(const QMap<QString, QString> &templateValues, const QMap<QString, QString> &values)
{
    QStringList keys;
    for (auto it = templateValues.cbegin(); it != templateValues.cend(); ++it) {
        const auto found = values.constFind(it.key());
        if (found == values.cend() || found.value() != it.value())
            keys << it.key();
    }
    return keys;
}

// Writes the values of a snapshot as a settings file. Without withSecrets a secret is left out by
// its key, whether it has a value or not, and leftOut names it, so that the user can be told what
// the file lacks.
bool VInventory::exportSnapshot(const Snapshot &snapshot, const QString &fileName, bool withSecrets,
                                QStringList *leftOut, QString *error)
{
    VSettings settings;
    leftOut->clear();
    for (auto it = snapshot.values.cbegin(); it != snapshot.values.cend(); ++it) {
        if (!withSecrets && VSecretKeys::contains(it.key())) {
            *leftOut << it.key();
            continue;
        }
        settings.setValue(it.key(), it.value());
    }
    // Replaced whole: entries of an older file (another modem's PIN) must
    // not survive in it.
    if (!settings.save(fileName, VSettings::SaveMode::Whole)) {
        *error = settings.errorText();
        return false;
    }
    return true;
}

// 24 characters in UTC with a fixed number of digits, so the order of the texts is the order of
// the times and the database can compare and sort them as plain text. Five past one at UTC+1 is
// written with the hour 00.
QString VInventory::timeText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"));
}

QDateTime VInventory::timeOf(const QVariant &text)
{
    if (text.isNull())
        return QDateTime();
    // The one form timeText writes, read by hand: QDateTime's own parser
    // is slow enough to dominate a list of the whole fleet.
    const QString value = text.toString();
    // Any text not of this length or not ending in Z was not written by timeText() and gives an
    // invalid time, as NULL does.
    if (value.size() != 24 || value.at(23) != QLatin1Char('Z'))
        return QDateTime();
    // The digits by hand too: a locale-aware toInt() per field is a good
    // part of a long list's time. A non-digit gives an invalid time.
    const auto number = [&value](int from, int length) {
        int result = 0;
        for (int i = from; i < from + length; ++i) {
            const ushort c = value.at(i).unicode();
            if (c < '0' || c > '9')
                return -1;
            // Builds the number digit by digit: "059" goes through 0 and 5 to 59.
            result = result * 10 + (c - '0');
        }
        return result;
    };
    // The places follow from the form yyyy-MM-ddTHH:mm:ss.zzzZ: the year from 0, the month from 5,
    // the day from 8, then 11, 14 and 17, and the milliseconds from 20. The separators between
    // them are not looked at.
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    // Marked as UTC, so that comparing it with a local time compares the moments and not the clock
    // faces.
    return QDateTime(date, time, Qt::UTC);
}
