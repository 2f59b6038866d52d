#include "inventory/vinventory.h"

#include "channels/vfiletrust.h"
#include "channels/vprivatefile.h"
#include "inventory/vinventoryschema.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettings.h"
#include "settings/vsettingsfile.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcInventory, "brenox.inventory")

namespace {

QAtomicInteger<quint64> nextInventory{1};
QAtomicInteger<quint64> nextThread{1};

// The inventory whose batch() the calling thread is in, if any.
thread_local const VInventory *batchingInventory = nullptr;

// A number for the calling thread that no later thread gets again (thread
// ids are reused, and a connection must not pass to another thread).
quint64 threadNumber()
{
    thread_local const quint64 number = nextThread.fetchAndAddOrdered(1);
    return number;
}

// How long a writer waits for another one before it gives up (SQLite).
constexpr int BusyTimeoutMs = 10000;

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

QString queryError(const QSqlQuery &query)
{
    return query.lastError().text();
}

bool exec(QSqlQuery &query, const QVariantList &values, QString *error)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = queryError(query);
        return false;
    }
    return true;
}

// The statement with each ? replaced by its value as a literal, quoted by
// the driver, as Qt's PostgreSQL driver quotes the values of a prepared
// statement's EXECUTE. The statements here hold no ? inside a quoted
// literal; one there is left as it stands.
QString withValues(const QSqlDriver *driver, const QString &sql, const QVariantList &values)
{
    QString text;
    text.reserve(sql.size() + 24 * values.size());
    int next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('?') && !quoted && next < values.size()) {
            const QVariant &value = values.at(next++);
            QSqlField field(QString(), value.type());
            field.setValue(value);
            text += driver->formatValue(field);
            continue;
        }
        text += c;
    }
    return text;
}

bool prepareExec(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    if (query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL) {
        // Qt's PostgreSQL driver makes each prepared statement three round
        // trips to the server (PREPARE, EXECUTE with the values inlined,
        // DEALLOCATE); the one writer of a batch run recording 64 modems
        // at once then falls behind. The same statement, quoted the same
        // way, in one.
        if (!query.exec(withValues(query.driver(), sql, values))) {
            *error = queryError(query);
            return false;
        }
        return true;
    }
    if (!query.prepare(sql)) {
        *error = queryError(query);
        return false;
    }
    return exec(query, values, error);
}

// The modem's row, made when it is not there yet.
bool modemId(QSqlDatabase &db, const QString &identity, qint64 *id, QString *error)
{
    QSqlQuery query(db);
    if (!prepareExec(query, QStringLiteral("INSERT INTO modems (identity) VALUES (?) ON CONFLICT (identity) DO NOTHING"),
                     {identity}, error))
        return false;
    if (!prepareExec(query, QStringLiteral("SELECT id FROM modems WHERE identity = ?"), {identity}, error))
        return false;
    if (!query.next()) {
        *error = VInventory::tr("the modem %1 is not in the inventory").arg(identity);
        return false;
    }
    *id = query.value(0).toLongLong();
    return true;
}

// The columns of a modem as the questions show it. The index
// modems_firmware_list (schema version 3) holds these and
// last_snapshot_hash, so that list() with a firmware filter reads the index
// alone: a column added here belongs in that index too.
const char *const ModemColumns =
    "identity, name, hardware, firmware, first_reached, last_reached, last_connection, last_outcome,"
    " last_outcome_kind, last_outcome_time, last_signal_dbm, last_signal_time";

VInventory::Modem modemOf(const QSqlQuery &query)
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
    modem.signalDbm = query.value(10).isNull() ? QVariant() : QVariant(query.value(10).toInt());
    modem.signalTime = VInventory::timeOf(query.value(11));
    return modem;
}

// Sorts the positions, then moves each modem once: a modem is a dozen
// members, and sorting them in place moves each many times over.
void sortByIdentity(QVector<VInventory::Modem> *modems)
{
    QVector<int> order(modems->size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [modems](int a, int b) { return modems->at(a).identity < modems->at(b).identity; });
    QVector<VInventory::Modem> sorted;
    sorted.reserve(modems->size());
    for (int position : qAsConst(order))
        sorted.append(std::move((*modems)[position]));
    modems->swap(sorted);
}

VInventory::Operation operationOf(const QSqlQuery &query)
{
    VInventory::Operation operation;
    operation.kind = query.value(0).toString();
    operation.started = VInventory::timeOf(query.value(1));
    operation.durationMs = query.value(2).toLongLong();
    operation.outcome = query.value(3).toString();
    operation.outcomeKind = query.value(4).toString();
    operation.error = query.value(5).toString();
    operation.origin = query.value(6).toString();
    operation.jobRow = query.value(7).isNull() ? -1 : query.value(7).toInt();
    operation.user = query.value(8).toString();
    operation.host = query.value(9).toString();
    operation.jobList = query.value(10).toString();
    return operation;
}

} // namespace

VInventory::Origin VInventory::Origin::here(Kind kind, int jobRow)
{
    Origin origin;
    origin.kind = kind;
    origin.jobRow = jobRow;
    origin.user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME", qEnvironmentVariable("USERNAME")));
    origin.host = QSysInfo::machineHostName();
    return origin;
}

QString VInventory::Origin::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Window: return QStringLiteral("window");
    case Kind::CommandLine: return QStringLiteral("command line");
    case Kind::Batch: return QStringLiteral("batch");
    }
    return QString();
}

QString VInventory::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return QStringLiteral("done");
    case Outcome::Refused: return QStringLiteral("refused");
    case Outcome::LinkFailed: return QStringLiteral("link failed");
    case Outcome::Cancelled: return QStringLiteral("cancelled");
    case Outcome::Failed: return QStringLiteral("failed");
    }
    return QString();
}

VInventory::VInventory()
    : m_prefix(QStringLiteral("brenox-inventory-%1-").arg(nextInventory.fetchAndAddOrdered(1)))
{
}

VInventory::~VInventory()
{
    close();
}

QString VInventory::named(const QString &why) const
{
    if (m_location.kind == VInventoryLocation::Kind::PostgreSQL)
        return tr("Inventory database %1: %2").arg(m_location.displayName(), why);
    return tr("Inventory %1: %2").arg(m_location.displayName(), why);
}

bool VInventory::openConnection(const QString &name, QSqlDatabase *db, QString *error) const
{
    const bool sqlite = m_location.kind == VInventoryLocation::Kind::SQLite;
    QSqlDatabase connection = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
    m_connections << name;
    if (!connection.isValid()) {
        *error = named(tr("the Qt database driver %1 is not installed").arg(connection.driverName()));
        return false;
    }
    if (sqlite) {
        connection.setDatabaseName(m_location.fileName);
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    } else {
        connection.setDatabaseName(m_location.database);
        if (!m_location.host.isEmpty())
            connection.setHostName(m_location.host);
        if (m_location.port > 0)
            connection.setPort(m_location.port);
        if (!m_location.user.isEmpty())
            connection.setUserName(m_location.user);
        connection.setConnectOptions(m_location.connectOptions);
    }
    if (!connection.open()) {
        const QString why = connection.lastError().text();
        if (sqlite)
            *error = named(tr("cannot open the database: %1").arg(why));
        else
            *error = named(tr("the server refused the connection or the login as %1: %2")
                               .arg(m_location.user.isEmpty() ? tr("the local user") : m_location.user, why.trimmed()));
        return false;
    }
    if (sqlite) {
        QSqlQuery query(connection);
        for (const char *pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
            if (!query.exec(QString::fromLatin1(pragma))) {
                *error = named(tr("this is not an inventory database (%1)").arg(queryError(query)));
                connection.close();
                return false;
            }
        }
    }
    *db = connection;
    return true;
}

bool VInventory::connection(QSqlDatabase *db, QString *error) const
{
    if (!m_open) {
        *error = tr("The inventory is not open.");
        return false;
    }
    const QString name = m_prefix + QString::number(threadNumber());
    QMutexLocker lock(&m_mutex);
    if (m_connections.contains(name)) {
        QSqlDatabase existing = QSqlDatabase::database(name, false);
        if (existing.isOpen()) {
            *db = existing;
            return true;
        }
        // Closed after a lost server: try again.
        if (!existing.open()) {
            *error = named(tr("the server cannot be reached: %1").arg(existing.lastError().text().trimmed()));
            return false;
        }
        *db = existing;
        return true;
    }
    return openConnection(name, db, error);
}

bool VInventory::open(const VInventoryLocation &location, QString *error)
{
    close();
    m_location = location;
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
            QFile file(location.fileName);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                *error = named(tr("cannot create the database file: %1").arg(file.errorString()));
                return false;
            }
        }
    }
    m_open = true;
    QString why;
    bool migrated = false;
    {
        QSqlDatabase db;
        if (!connection(&db, error)) {
            close();
            return false;
        }
        migrated = VInventorySchema::migrate(db, VInventorySchema::CurrentVersion, &why);
    }
    if (!migrated) {
        if (location.kind == VInventoryLocation::Kind::SQLite && why.contains(QLatin1String("not a database")))
            why = tr("this is not an inventory database (%1)").arg(why);
        *error = named(why);
        close();
        return false;
    }
    return true;
}

void VInventory::close()
{
    QMutexLocker lock(&m_mutex);
    // removeDatabase closes each one; asking for a connection of another
    // thread by name is refused.
    for (const QString &name : qAsConst(m_connections))
        QSqlDatabase::removeDatabase(name);
    m_connections.clear();
    m_open = false;
}

bool VInventory::write(const Body &body, QString *error) const
{
    QString ignored;
    if (!error)
        error = &ignored;
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    if (batchingInventory == this) {
        // Inside batch(): its transaction holds this record too.
        QString why;
        if (body(db, &why))
            return true;
        *error = named(why.trimmed());
        return false;
    }
    const bool sqlite = m_location.kind == VInventoryLocation::Kind::SQLite;
    QString why;
    bool ok;
    {
        // SQLite: take the write lock at the start (waiting for it up to the
        // busy time-out) rather than failing on the upgrade from reading.
        QSqlQuery begin(db);
        ok = sqlite ? begin.exec(QStringLiteral("BEGIN IMMEDIATE")) : db.transaction();
        if (!ok)
            why = sqlite ? queryError(begin) : db.lastError().text();
    }
    if (ok) {
        ok = body(db, &why);
        if (ok && !db.commit()) {
            why = db.lastError().text();
            ok = false;
        }
        if (!ok)
            db.rollback();
    }
    if (!ok) {
        *error = named(why.trimmed());
        qCWarning(lcInventory) << "not recorded:" << *error;
        // A server that went away: open again on the next call.
        QSqlQuery probe(db);
        if (!sqlite && !probe.exec(QStringLiteral("SELECT 1")))
            db.close();
    }
    return ok;
}

bool VInventory::batch(const std::function<bool()> &records, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (batchingInventory)
        return records();
    const bool sqlite = m_location.kind == VInventoryLocation::Kind::SQLite;
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    {
        QSqlQuery begin(db);
        if (!(sqlite ? begin.exec(QStringLiteral("BEGIN IMMEDIATE")) : db.transaction())) {
            *error = named((sqlite ? queryError(begin) : db.lastError().text()).trimmed());
            return false;
        }
    }
    batchingInventory = this;
    bool ok = records();
    batchingInventory = nullptr;
    if (ok && !db.commit()) {
        *error = named(db.lastError().text().trimmed());
        ok = false;
    }
    if (!ok)
        db.rollback();
    return ok;
}

bool VInventory::read(const Body &body, QString *error) const
{
    QSqlDatabase db;
    if (!connection(&db, error))
        return false;
    QString why;
    if (!body(db, &why)) {
        *error = named(why.trimmed());
        QSqlQuery probe(db);
        if (m_location.kind == VInventoryLocation::Kind::PostgreSQL && !probe.exec(QStringLiteral("SELECT 1")))
            db.close();
        return false;
    }
    return true;
}

// --- recording ---------------------------------------------------------------

bool VInventory::modemReached(const QString &identity, const QString &hardware, const QString &firmware,
                              const QString &connectionText, const QDateTime &time, QString *error)
{
    const QString when = timeText(time);
    return write([&](QSqlDatabase &db, QString *why) {
        qint64 id = 0;
        if (!modemId(db, identity, &id, why))
            return false;
        QSqlQuery query(db);
        if (!prepareExec(query, QStringLiteral("SELECT first_reached, last_reached FROM modems WHERE id = ?"), {id}, why)
            || !query.next()) {
            if (why->isEmpty())
                *why = queryError(query);
            return false;
        }
        const QString first = query.value(0).toString();
        const QString last = query.value(1).toString();
        query.finish();
        if (first.isEmpty() || when < first) {
            if (!prepareExec(query, QStringLiteral("UPDATE modems SET first_reached = ? WHERE id = ?"), {when, id}, why))
                return false;
        }
        // Hardware, firmware and connection are those of the newest reach;
        // an older one (from an import) only moves the first reach back.
        if (!last.isEmpty() && when < last)
            return true;
        QStringList columns{QStringLiteral("last_reached = ?")};
        QVariantList values{when};
        if (!hardware.isEmpty()) {
            columns << QStringLiteral("hardware = ?");
            values << hardware;
        }
        if (!firmware.isEmpty()) {
            columns << QStringLiteral("firmware = ?") << QStringLiteral("firmware_key = ?");
            values << firmware << VInventorySchema::firmwareKey(firmware);
        }
        if (!connectionText.isEmpty()) {
            columns << QStringLiteral("last_connection = ?");
            values << connectionText;
        }
        values << id;
        return prepareExec(query, QStringLiteral("UPDATE modems SET %1 WHERE id = ?").arg(columns.join(QStringLiteral(", "))),
                           values, why);
    }, error);
}

bool VInventory::setModemName(const QString &identity, const QString &name, QString *error)
{
    return write([&](QSqlDatabase &db, QString *why) {
        qint64 id = 0;
        QSqlQuery query(db);
        return modemId(db, identity, &id, why)
               && prepareExec(query, QStringLiteral("UPDATE modems SET name = ? WHERE id = ?"), {textOrNull(name), id}, why);
    }, error);
}

bool VInventory::operationFinished(const QString &identity, const QString &kind, const QDateTime &started,
                                   qint64 durationMs, const QString &outcomeText, Outcome outcome,
                                   const QString &errorText, const Origin &origin, QString *error)
{
    const QString when = timeText(started);
    return write([&](QSqlDatabase &db, QString *why) {
        qint64 id = 0;
        if (!modemId(db, identity, &id, why))
            return false;
        QSqlQuery query(db);
        return prepareExec(query,
                           QStringLiteral("INSERT INTO operations (modem_id, kind, started, duration_ms, outcome,"
                                          " outcome_kind, error, origin, job_row, job_list, local_user, host)"
                                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {id, kind, when, durationMs, textOrNull(outcomeText), outcomeName(outcome),
                            textOrNull(errorText), Origin::kindName(origin.kind),
                            origin.jobRow >= 0 ? QVariant(origin.jobRow) : QVariant(QVariant::Int), textOrNull(origin.jobList),
                            textOrNull(origin.user), textOrNull(origin.host)},
                           why)
               && prepareExec(query,
                              QStringLiteral("UPDATE modems SET last_outcome = ?, last_outcome_kind = ?, last_outcome_time = ?"
                                             " WHERE id = ? AND (last_outcome_time IS NULL OR last_outcome_time <= ?)"),
                              {textOrNull(outcomeText), outcomeName(outcome), when, id, when}, why);
    }, error);
}

bool VInventory::settingsSnapshot(const QString &identity, const QMap<QString, QString> &values, const QString &why,
                                  const QDateTime &time, QString *error)
{
    const QString when = timeText(time);
    const QString text = canonicalText(values);
    const QString hash = contentHash(text);
    return write([&](QSqlDatabase &db, QString *reason) {
        qint64 id = 0;
        if (!modemId(db, identity, &id, reason))
            return false;
        QSqlQuery query(db);
        return prepareExec(query, QStringLiteral("INSERT INTO contents (hash, body) VALUES (?, ?) ON CONFLICT (hash) DO NOTHING"),
                           {hash, text}, reason)
               && prepareExec(query, QStringLiteral("INSERT INTO snapshots (modem_id, taken, why, hash) VALUES (?, ?, ?, ?)"),
                              {id, when, textOrNull(why), hash}, reason)
               && prepareExec(query,
                              QStringLiteral("UPDATE modems SET last_snapshot_hash = ?, last_snapshot_taken = ?"
                                             " WHERE id = ? AND (last_snapshot_taken IS NULL OR last_snapshot_taken <= ?)"),
                              {hash, when, id, when}, reason);
    }, error);
}

bool VInventory::signalReading(const QString &identity, int raw, const QVariant &dbm, const QString &operatorName,
                               const QString &technology, const QDateTime &time, QString *error)
{
    const QString when = timeText(time);
    const QVariant dbmValue = dbm.isNull() ? QVariant(QVariant::Int) : QVariant(dbm.toInt());
    return write([&](QSqlDatabase &db, QString *why) {
        qint64 id = 0;
        if (!modemId(db, identity, &id, why))
            return false;
        QSqlQuery query(db);
        return prepareExec(query,
                           QStringLiteral("INSERT INTO signal_readings (modem_id, taken, raw, dbm, operator_name, technology)"
                                          " VALUES (?, ?, ?, ?, ?, ?)"),
                           {id, when, raw, dbmValue, textOrNull(operatorName), textOrNull(technology)}, why)
               && prepareExec(query,
                              QStringLiteral("UPDATE modems SET last_signal_raw = ?, last_signal_dbm = ?, last_signal_time = ?"
                                             " WHERE id = ? AND (last_signal_time IS NULL OR last_signal_time <= ?)"),
                              {raw, dbmValue, when, id, when}, why);
    }, error);
}

// --- questions ---------------------------------------------------------------

bool VInventory::list(const Filter &filter, QVector<Modem> *modems, QString *error) const
{
    modems->clear();
    return read([&](QSqlDatabase &db, QString *why) {
        QStringList conditions;
        QVariantList values;
        if (!filter.firmwareBelow.isEmpty()) {
            conditions << QStringLiteral("firmware_key < ?");
            values << VInventorySchema::firmwareKey(filter.firmwareBelow);
        }
        if (filter.notReachedSince.isValid()) {
            conditions << QStringLiteral("(last_reached IS NULL OR last_reached < ?)");
            values << timeText(filter.notReachedSince);
        }
        if (filter.lastFailed)
            conditions << QStringLiteral("(last_outcome_kind IS NOT NULL AND last_outcome_kind <> 'done')");
        const bool drift = !filter.driftTemplate.isEmpty();
        // The newest snapshot's hash only when a template asks for it: a
        // column less to fetch for every modem of a long list.
        QString sql = QStringLiteral("SELECT %1%2 FROM modems")
                          .arg(QLatin1String(ModemColumns), drift ? QStringLiteral(", last_snapshot_hash") : QString());
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        // Sorted here rather than by ORDER BY: SQLite would then walk the
        // whole fleet along the identity index instead of using the filter's.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!prepareExec(query, sql, values, why))
            return false;
        QHash<QString, QStringList> driftOfHash; // each distinct content judged once
        QSet<QString> wanted;
        QVector<QPair<Modem, QString>> rows;
        while (query.next()) {
            Modem modem = modemOf(query);
            if (!drift) {
                modems->append(modem);
                continue;
            }
            const QString hash = query.value(12).toString();
            rows.append({modem, hash});
            if (!hash.isEmpty())
                wanted.insert(hash);
        }
        if (!drift) {
            sortByIdentity(modems);
            return true;
        }
        // The contents in one pass over the table rather than one query a modem.
        if (!wanted.isEmpty()) {
            QSqlQuery contents(db);
            contents.setForwardOnly(true);
            if (!prepareExec(contents,
                             QStringLiteral("SELECT c.hash, c.body FROM contents c WHERE c.hash IN"
                                            " (SELECT last_snapshot_hash FROM modems)"),
                             {}, why))
                return false;
            while (contents.next()) {
                const QString hash = contents.value(0).toString();
                if (wanted.contains(hash))
                    driftOfHash.insert(hash, driftKeys(filter.driftTemplate, valuesOfText(contents.value(1).toString())));
            }
        }
        for (auto &row : rows) {
            const QStringList keys = row.second.isEmpty() ? QStringList(filter.driftTemplate.keys()) : driftOfHash.value(row.second);
            if (keys.isEmpty())
                continue;
            row.first.driftKeys = keys;
            modems->append(row.first);
        }
        sortByIdentity(modems);
        return true;
    }, error);
}

bool VInventory::find(const QString &modem, Modem *found, QString *error) const
{
    bool ok = false;
    QString notFound;
    const bool done = read([&](QSqlDatabase &db, QString *why) {
        QSqlQuery query(db);
        if (!prepareExec(query, QStringLiteral("SELECT %1 FROM modems WHERE identity = ?").arg(QLatin1String(ModemColumns)),
                         {modem}, why))
            return false;
        if (query.next()) {
            *found = modemOf(query);
            ok = true;
            return true;
        }
        if (!prepareExec(query, QStringLiteral("SELECT %1 FROM modems WHERE name = ?").arg(QLatin1String(ModemColumns)),
                         {modem}, why))
            return false;
        int count = 0;
        while (query.next()) {
            *found = modemOf(query);
            ++count;
        }
        if (count == 1)
            ok = true;
        else if (count > 1)
            notFound = tr("%1 modems are named \"%2\"; give the IMEI").arg(count).arg(modem);
        else
            notFound = tr("no modem \"%1\" in the inventory").arg(modem);
        return true;
    }, error);
    if (done && !ok)
        *error = named(notFound);
    return done && ok;
}

bool VInventory::history(const QString &identity, QVector<HistoryEntry> *entries, QVector<Operation> *since,
                         QString *error) const
{
    entries->clear();
    since->clear();
    return read([&](QSqlDatabase &db, QString *why) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!prepareExec(query,
                         QStringLiteral("SELECT s.taken, s.why, s.hash, c.body FROM snapshots s"
                                        " JOIN modems m ON m.id = s.modem_id JOIN contents c ON c.hash = s.hash"
                                        " WHERE m.identity = ? ORDER BY s.taken, s.id"),
                         {identity}, why))
            return false;
        while (query.next()) {
            HistoryEntry entry;
            entry.snapshot.taken = timeOf(query.value(0));
            entry.snapshot.why = query.value(1).toString();
            entry.snapshot.hash = query.value(2).toString();
            entry.snapshot.values = valuesOfText(query.value(3).toString());
            entry.changedKeys = changedKeys(entries->isEmpty() ? QMap<QString, QString>() : entries->last().snapshot.values,
                                            entry.snapshot.values);
            entries->append(entry);
        }
        if (!prepareExec(query,
                         QStringLiteral("SELECT o.kind, o.started, o.duration_ms, o.outcome, o.outcome_kind, o.error,"
                                        " o.origin, o.job_row, o.local_user, o.host, o.job_list FROM operations o"
                                        " JOIN modems m ON m.id = o.modem_id WHERE m.identity = ? ORDER BY o.started, o.id"),
                         {identity}, why))
            return false;
        int next = 0;
        while (query.next()) {
            const Operation operation = operationOf(query);
            // An operation belongs before the first snapshot taken after
            // its start (the read that made it ends after it starts). One
            // that starts in the very millisecond of a snapshot is the next
            // step, which follows it at once.
            while (next < entries->size() && (*entries)[next].snapshot.taken <= operation.started)
                ++next;
            if (next < entries->size())
                (*entries)[next].operations.append(operation);
            else
                since->append(operation);
        }
        return true;
    }, error);
}

bool VInventory::snapshot(const QString &identity, const QDateTime &at, Snapshot *snapshot, QString *error) const
{
    bool found = false;
    const bool done = read([&](QSqlDatabase &db, QString *why) {
        QSqlQuery query(db);
        QString sql = QStringLiteral("SELECT s.taken, s.why, s.hash, c.body FROM snapshots s"
                                     " JOIN modems m ON m.id = s.modem_id JOIN contents c ON c.hash = s.hash"
                                     " WHERE m.identity = ?");
        QVariantList values{identity};
        if (at.isValid()) {
            sql += QStringLiteral(" AND s.taken <= ?");
            values << timeText(at);
        }
        sql += QStringLiteral(" ORDER BY s.taken DESC, s.id DESC LIMIT 1");
        if (!prepareExec(query, sql, values, why))
            return false;
        if (query.next()) {
            snapshot->taken = timeOf(query.value(0));
            snapshot->why = query.value(1).toString();
            snapshot->hash = query.value(2).toString();
            snapshot->values = valuesOfText(query.value(3).toString());
            found = true;
        }
        return true;
    }, error);
    if (done && !found) {
        *error = at.isValid() ? named(tr("the modem %1 has no snapshot taken at or before %2").arg(identity, timeText(at)))
                              : named(tr("the modem %1 has no snapshot").arg(identity));
    }
    return done && found;
}

bool VInventory::prune(int keep, int *removed, QString *error)
{
    if (keep < 1) {
        *error = tr("prune must keep at least one snapshot per modem");
        return false;
    }
    *removed = 0;
    return write([&](QSqlDatabase &db, QString *why) {
        QSqlQuery query(db);
        if (!prepareExec(query,
                         QStringLiteral("DELETE FROM snapshots WHERE id IN (SELECT s.id FROM snapshots s WHERE"
                                        " (SELECT COUNT(*) FROM snapshots t WHERE t.modem_id = s.modem_id AND"
                                        " (t.taken > s.taken OR (t.taken = s.taken AND t.id > s.id))) >= ?)"),
                         {keep}, why))
            return false;
        *removed = query.numRowsAffected();
        return prepareExec(query,
                           QStringLiteral("DELETE FROM contents WHERE NOT EXISTS (SELECT 1 FROM snapshots s WHERE s.hash = contents.hash)"
                                          " AND NOT EXISTS (SELECT 1 FROM modems m WHERE m.last_snapshot_hash = contents.hash)"),
                           {}, why);
    }, error);
}

bool VInventory::importRun(const ImportedRun &run, bool *added, QString *error)
{
    *added = false;
    if (run.identity.isEmpty() || !run.started.isValid())
        return true;
    bool present = false;
    if (!read([&](QSqlDatabase &db, QString *reason) {
            QSqlQuery query(db);
            if (!prepareExec(query,
                             QStringLiteral("SELECT 1 FROM operations o JOIN modems m ON m.id = o.modem_id"
                                            " WHERE m.identity = ? AND o.started = ? AND o.kind = ?"),
                             {run.identity, timeText(run.started), run.kind}, reason))
                return false;
            present = query.next();
            return true;
        }, error))
        return false;
    if (present)
        return true;
    Origin origin;
    origin.kind = Origin::Kind::Batch;
    origin.jobRow = run.jobRow;
    origin.jobList = run.jobList;
    if (!operationFinished(run.identity, run.kind, run.started, run.durationMs, run.outcomeText, run.outcome,
                           run.error, origin, error))
        return false;
    if (!run.name.isEmpty() && !setModemName(run.identity, run.name, error))
        return false;
    if (run.outcome == Outcome::Done
        && !modemReached(run.identity, run.hardware, run.firmware, run.connection, run.started, error))
        return false;
    *added = true;
    return true;
}

bool VInventory::importBackups(const QString &folder, const QHash<QString, QString> &identityOfName,
                               ImportSummary *summary, QString *error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        *error = tr("%1 is not a folder").arg(folder);
        return false;
    }
    static const QRegularExpression backupName(QStringLiteral("^(.+)-(\\d{8}-\\d{6})\\.vcfg$"));
    static const QRegularExpression imei(QStringLiteral("^\\d{14,16}$"));
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.vcfg")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = backupName.match(file.fileName());
        const QDateTime taken = match.hasMatch() ? QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMdd-HHmmss"))
                                                 : QDateTime();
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
        const QString hash = contentHash(canonicalText(values));
        bool present = false;
        if (!read([&](QSqlDatabase &db, QString *reason) {
                QSqlQuery query(db);
                if (!prepareExec(query,
                                 QStringLiteral("SELECT 1 FROM snapshots s JOIN modems m ON m.id = s.modem_id"
                                                " WHERE m.identity = ? AND s.taken = ? AND s.hash = ?"),
                                 {identity, timeText(taken), hash}, reason))
                    return false;
                present = query.next();
                return true;
            }, error))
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

QString VInventory::canonicalText(const QMap<QString, QString> &values)
{
    QString text;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QString value = it.value();
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"))
            .replace(QLatin1Char('\r'), QLatin1String("\\r"));
        text += it.key() + QLatin1Char('=') + value + QLatin1Char('\n');
    }
    return text;
}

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
            if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar next = raw.at(++i);
                value += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                         : next == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : next;
            } else {
                value += raw.at(i);
            }
        }
        values.insert(line.left(equals).toString(), value);
    }
    return values;
}

QString VInventory::contentHash(const QString &canonical)
{
    return QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString VInventory::mask()
{
    return QStringLiteral("********");
}

QMap<QString, QString> VInventory::masked(const QMap<QString, QString> &values)
{
    QMap<QString, QString> result = values;
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (VSecretKeys::contains(it.key()) && !it.value().isEmpty())
            it.value() = mask();
    }
    return result;
}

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
            result = result * 10 + (c - '0');
        }
        return result;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    return QDateTime(date, time, Qt::UTC);
}
