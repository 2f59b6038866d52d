#include "inventory/vinventoryschema.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "inventory/vinventorystatement.h"

namespace {

// The key of the PostgreSQL advisory lock a migration step holds: any
// number, the same in every version of the program ("BRNX").
constexpr qint64 MigrationLock = 0x42524e58;

// The few words the two dialects spell differently; every query that
// reads or writes data is the same text on both.
QString dialectText(QString sql, VInventorySchema::Dialect dialect)
{
    const bool sqlite = dialect == VInventorySchema::Dialect::SQLite;
    sql.replace(QStringLiteral("%ID%"),
                sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("BIGSERIAL PRIMARY KEY"));
    return sql;
}

bool run(QSqlDatabase &db, const QStringList &statements, VInventorySchema::Dialect dialect, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(dialectText(statement, dialect))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

const QStringList &version1()
{
    static const QStringList statements{
        QStringLiteral("CREATE TABLE modems ("
                       " id %ID%,"
                       " identity TEXT NOT NULL UNIQUE,"
                       " name TEXT,"
                       " hardware TEXT,"
                       " firmware TEXT,"
                       " first_reached TEXT,"
                       " last_reached TEXT,"
                       " last_connection TEXT,"
                       " last_outcome TEXT,"
                       " last_outcome_kind TEXT,"
                       " last_outcome_time TEXT,"
                       " last_signal_raw INTEGER,"
                       " last_signal_dbm INTEGER,"
                       " last_signal_time TEXT)"),
        QStringLiteral("CREATE TABLE operations ("
                       " id %ID%,"
                       " modem_id BIGINT NOT NULL REFERENCES modems(id) ON DELETE CASCADE,"
                       " kind TEXT NOT NULL,"
                       " started TEXT NOT NULL,"
                       " duration_ms BIGINT NOT NULL,"
                       " outcome TEXT,"
                       " outcome_kind TEXT NOT NULL,"
                       " error TEXT,"
                       " origin TEXT NOT NULL,"
                       " job_row INTEGER,"
                       " local_user TEXT,"
                       " host TEXT)"),
        QStringLiteral("CREATE TABLE contents ("
                       " hash TEXT PRIMARY KEY,"
                       " body TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE snapshots ("
                       " id %ID%,"
                       " modem_id BIGINT NOT NULL REFERENCES modems(id) ON DELETE CASCADE,"
                       " taken TEXT NOT NULL,"
                       " why TEXT,"
                       " hash TEXT NOT NULL REFERENCES contents(hash))"),
        QStringLiteral("CREATE TABLE signal_readings ("
                       " id %ID%,"
                       " modem_id BIGINT NOT NULL REFERENCES modems(id) ON DELETE CASCADE,"
                       " taken TEXT NOT NULL,"
                       " raw INTEGER,"
                       " dbm INTEGER,"
                       " operator_name TEXT,"
                       " technology TEXT)"),
        QStringLiteral("CREATE INDEX operations_modem ON operations(modem_id, started)"),
        QStringLiteral("CREATE INDEX snapshots_modem ON snapshots(modem_id, taken)"),
        QStringLiteral("CREATE INDEX snapshots_hash ON snapshots(hash)"),
        QStringLiteral("CREATE INDEX signal_readings_modem ON signal_readings(modem_id, taken)"),
        QStringLiteral("CREATE INDEX modems_last_reached ON modems(last_reached)"),
        QStringLiteral("CREATE INDEX modems_last_outcome ON modems(last_outcome_kind)"),
    };
    return statements;
}

const QStringList &version2()
{
    static const QStringList statements{
        QStringLiteral("ALTER TABLE modems ADD COLUMN firmware_key TEXT"),
        QStringLiteral("ALTER TABLE modems ADD COLUMN last_snapshot_hash TEXT REFERENCES contents(hash)"),
        QStringLiteral("ALTER TABLE modems ADD COLUMN last_snapshot_taken TEXT"),
        // The newest snapshot of each modem as it stands (the highest id
        // among those taken last).
        QStringLiteral("UPDATE modems SET"
                       " last_snapshot_taken = (SELECT MAX(s.taken) FROM snapshots s WHERE s.modem_id = modems.id)"),
        QStringLiteral("UPDATE modems SET last_snapshot_hash = (SELECT s.hash FROM snapshots s"
                       " WHERE s.modem_id = modems.id AND s.taken = modems.last_snapshot_taken"
                       " ORDER BY s.id DESC LIMIT 1)"),
        QStringLiteral("CREATE INDEX modems_firmware_key ON modems(firmware_key)"),
    };
    return statements;
}

const QStringList &version3()
{
    static const QStringList statements{
        // "Firmware below" reads its modems from this index alone: it holds
        // every column the list shows (VInventory::list() selects exactly
        // these), so the query never leaves the index for the table, whose
        // rows lie scattered between the history's pages.
        QStringLiteral("CREATE INDEX modems_firmware_list ON modems(firmware_key, identity, name, hardware, firmware,"
                       " first_reached, last_reached, last_connection, last_outcome, last_outcome_kind,"
                       " last_outcome_time, last_signal_dbm, last_signal_time, last_snapshot_hash)"),
        // Its leading column serves everything the narrow index did.
        QStringLiteral("DROP INDEX modems_firmware_key"),
        // The contents that are some modem's newest (--drift, prune) found
        // by lookup. Without it PostgreSQL takes the wide index above for
        // that, scanning all of it once per content.
        QStringLiteral("CREATE INDEX modems_last_snapshot ON modems(last_snapshot_hash)"),
        // A batch row's origin names its job list as well as its row: two
        // shards of one list, or two lists, run into one database.
        QStringLiteral("ALTER TABLE operations ADD COLUMN job_list TEXT"),
    };
    return statements;
}

const QStringList &version4()
{
    static const QStringList statements{
        // The order of one modem's records as they were made: a per-modem
        // counter, taken by each operation and snapshot, decides between
        // records of the same millisecond (a zero-latency link, a verify
        // and its own snapshot).
        QStringLiteral("ALTER TABLE modems ADD COLUMN record_seq BIGINT"),
        QStringLiteral("ALTER TABLE operations ADD COLUMN seq BIGINT"),
        QStringLiteral("ALTER TABLE snapshots ADD COLUMN seq BIGINT"),
        // The database role (PostgreSQL's session_user) beside the account.
        QStringLiteral("ALTER TABLE operations ADD COLUMN db_role TEXT"),
        // Two modems seen under one identity (another hardware version):
        // what was seen, kept until a person decides.
        QStringLiteral("ALTER TABLE modems ADD COLUMN conflict TEXT"),
        QStringLiteral("CREATE INDEX modems_conflict ON modems(id) WHERE conflict IS NOT NULL"),
    };
    return statements;
}

const QStringList &version7()
{
    static const QStringList statements{
        // The batch run an operation belongs to (its report's run id) and
        // the run's wave (from 1): what one run did, modem by modem.
        QStringLiteral("ALTER TABLE operations ADD COLUMN run_id TEXT"),
        QStringLiteral("ALTER TABLE operations ADD COLUMN wave INTEGER"),
        QStringLiteral("CREATE INDEX operations_run ON operations(run_id) WHERE run_id IS NOT NULL"),
    };
    return statements;
}

// PostgreSQL keeps a B-tree key to about 2,700 bytes: an index over long
// texts (a 900-character name, a 1,000-character hardware text) refuses
// the row. The identity is kept unique through its MD5 and found through
// a hash index (no size limit); "firmware below" through firmware_key
// alone, which firmwareKey() keeps short. SQLite has no such limit and
// keeps its indexes.
const QStringList &version5PostgreSQL()
{
    static const QStringList statements{
        QStringLiteral("DROP INDEX modems_firmware_list"),
        QStringLiteral("CREATE INDEX modems_firmware_key ON modems(firmware_key)"),
        QStringLiteral("ALTER TABLE modems DROP CONSTRAINT modems_identity_key"),
        QStringLiteral("CREATE UNIQUE INDEX modems_identity_md5 ON modems(md5(identity))"),
        QStringLiteral("CREATE INDEX modems_identity ON modems USING hash (identity)"),
    };
    return statements;
}

} // namespace

VInventorySchema::Dialect VInventorySchema::dialectOf(const QSqlDatabase &db)
{
    // By the driver itself: a connection may be made on a driver loaded
    // without its name (VInventory's SQLite).
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL ? Dialect::PostgreSQL : Dialect::SQLite;
}

bool VInventorySchema::isCurrent(QSqlDatabase &db)
{
    // One statement (outside a transaction: a failure there would end it).
    VInventoryStatement quick(db);
    QString ignored;
    return quick.exec(QStringLiteral("SELECT (SELECT MAX(version) FROM schema_version),"
                                     " (SELECT COUNT(*) FROM modems WHERE 1 = 0)"),
                      &ignored)
           && quick.next() && !quick.value(0).isNull() && quick.value(0).toInt() == CurrentVersion;
}

int VInventorySchema::version(QSqlDatabase &db, QString *error)
{
    const QStringList tables = db.tables(QSql::Tables);
    VInventoryStatement probe(db);
    // tables() says nothing when it cannot read the file; a query does.
    if (dialectOf(db) == Dialect::SQLite && !probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), error))
        return -1;
    probe.finish();
    if (!tables.contains(QStringLiteral("schema_version"))) {
        if (tables.isEmpty())
            return 0;
        *error = tr("the database holds other tables than an inventory's (%1)")
                     .arg(tables.mid(0, 5).join(QStringLiteral(", ")));
        return -1;
    }
    // A schema_version of another program's: the inventory's own tables
    // stand beside it.
    QStringList missing;
    for (const char *table : {"modems", "operations", "contents", "snapshots", "signal_readings"}) {
        if (!tables.contains(QLatin1String(table)))
            missing << QLatin1String(table);
    }
    if (!missing.isEmpty()) {
        QStringList others = tables;
        others.removeAll(QStringLiteral("schema_version"));
        *error = tr("the database holds a table schema_version but not the inventory's tables (%1 missing)%2")
                     .arg(missing.join(QStringLiteral(", ")),
                          others.isEmpty() ? QString()
                                           : tr("; it holds %1").arg(others.mid(0, 5).join(QStringLiteral(", "))));
        return -1;
    }
    VInventoryStatement query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"), error))
        return -1;
    if (!query.next() || query.value(0).isNull()) {
        *error = tr("the inventory's table schema_version is empty");
        return -1;
    }
    bool isNumber = false;
    const int version = query.value(0).toString().toInt(&isNumber);
    if (!isNumber || version < 1) {
        *error = tr("the inventory's schema version \"%1\" is no version this program or an earlier one wrote")
                     .arg(query.value(0).toString());
        return -1;
    }
    return version;
}

bool VInventorySchema::migrate(QSqlDatabase &db, int target, QString *error, const QString &ownerRole)
{
    const Dialect dialect = dialectOf(db);
    if (target == CurrentVersion && isCurrent(db))
        return true;
    if (!db.isOpen() || VInventoryStatement::cancelled()) {
        // The quick look gave up waiting: nothing more is asked.
        *error = tr("the database did not answer the question of its schema version");
        return false;
    }
    const int current = version(db, error);
    if (current < 0)
        return false;
    if (current > CurrentVersion) {
        *error = tr("the inventory's schema is version %1, newer than this program knows (%2); "
                    "use a newer Brenox")
                     .arg(current)
                     .arg(CurrentVersion);
        return false;
    }
    if (current >= target)
        return true;
    QString owner;
    if (dialect == Dialect::PostgreSQL && !schemaOwner(db, ownerRole, &owner, error))
        return false;
    for (int next = current + 1; next <= target; ++next) {
        if (!step(db, dialect, next, owner, error)) {
            *error = tr("cannot bring the inventory to schema version %1: %2").arg(next).arg(*error);
            return false;
        }
    }
    return true;
}

bool VInventorySchema::schemaOwner(QSqlDatabase &db, const QString &wanted, QString *owner, QString *error)
{
    // The tables belong to one role that every engineer of the team is a
    // member of (the database's owner in the documented set-up), so that
    // the second engineer may write what the first one created.
    VInventoryStatement query(db);
    if (!query.exec(QStringLiteral("SELECT pg_get_userbyid(d.datdba), current_user FROM pg_database d"
                                   " WHERE d.datname = current_database()"),
                    error)
        || !query.next()) {
        if (error->isEmpty())
            *error = tr("cannot read the database's owner");
        return false;
    }
    const QString databaseOwner = query.value(0).toString();
    const QString user = query.value(1).toString();
    const QString role = wanted.isEmpty() ? databaseOwner : wanted;
    owner->clear();
    if (role == user)
        return true;
    if (!query.exec(QStringLiteral("SELECT pg_has_role(current_user, ?, 'MEMBER')"), {role}, error) || !query.next()) {
        if (error->isEmpty() || error->contains(QLatin1String("does not exist")))
            *error = tr("there is no role \"%1\"").arg(role);
        return false;
    }
    const QString member = query.value(0).toString();
    if (member == QLatin1String("t") || member == QLatin1String("true")) {
        *owner = role;
        return true;
    }
    if (!wanted.isEmpty()) {
        *error = tr("the login role %1 is not a member of %2: the tables cannot be given to it (GRANT %2 TO %1)")
                     .arg(user, role);
        return false;
    }
    // Not a member of the database's owner: the tables are the login
    // role's own (a database of one engineer).
    return true;
}

bool VInventorySchema::giveTo(QSqlDatabase &db, const QString &role, QStringList *given, QString *error)
{
    // Tables that the login role made before (the first engineer to
    // connect) pass to the team's role, their sequences with them.
    VInventoryStatement query(db);
    if (!query.exec(QStringLiteral(
                        "SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                        " WHERE n.nspname = current_schema() AND c.relkind = 'r'"
                        " AND pg_get_userbyid(c.relowner) = current_user"
                        " AND (c.relname IN ('schema_version', 'modems', 'operations', 'contents', 'snapshots',"
                        " 'signal_readings'))"),
                    error))
        return false;
    QVector<QPair<QString, QString>> owned;
    while (query.next())
        owned.append({query.value(0).toString(), query.value(1).toString()});
    query.finish();
    for (const auto &relation : qAsConst(owned)) {
        if (!query.exec(QStringLiteral("ALTER TABLE \"%1\" OWNER TO \"%2\"")
                            .arg(relation.first, QString(role).replace(QLatin1Char('"'), QStringLiteral("\"\""))),
                        error))
            return false;
        *given << relation.first;
    }
    return true;
}

bool VInventorySchema::step(QSqlDatabase &db, Dialect dialect, int toVersion, const QString &owner, QString *error)
{
    error->clear();
    // Two programs that meet a database older than they know (two shards of
    // a batch run starting at once on a new database) must not both take
    // it through a step: each step holds a lock that the other waits for,
    // and looks again at the version once it has it.
    QSqlQuery lock(db);
    if (dialect == Dialect::SQLite) {
        if (!lock.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            *error = lock.lastError().text();
            return false;
        }
    } else if (!db.transaction() || !lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(MigrationLock))
               || (!owner.isEmpty()
                   && !lock.exec(QStringLiteral("SET LOCAL ROLE \"%1\"")
                                     .arg(QString(owner).replace(QLatin1Char('"'), QStringLiteral("\"\"")))))) {
        *error = db.lastError().isValid() ? db.lastError().text() : lock.lastError().text();
        db.rollback();
        return false;
    }
    lock.finish();
    const int current = version(db, error);
    if (current < 0 || current >= toVersion) {
        // Read in error, or another program did this step meanwhile.
        db.rollback();
        return current >= 0;
    }
    bool ok = false;
    switch (toVersion) {
    case 1:
        ok = run(db, {QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)")}, dialect, error)
             && run(db, version1(), dialect, error);
        break;
    case 2: {
        ok = run(db, version2(), dialect, error);
        // The sortable firmware form is computed here, not in SQL.
        QSqlQuery read(db);
        QSqlQuery write(db);
        ok = ok && read.exec(QStringLiteral("SELECT id, firmware FROM modems WHERE firmware IS NOT NULL"))
             && write.prepare(QStringLiteral("UPDATE modems SET firmware_key = ? WHERE id = ?"));
        while (ok && read.next()) {
            write.addBindValue(firmwareKey(read.value(1).toString()));
            write.addBindValue(read.value(0));
            ok = write.exec();
        }
        if (!ok && error->isEmpty())
            *error = read.lastError().isValid() ? read.lastError().text() : write.lastError().text();
        break;
    }
    case 3:
        ok = run(db, version3(), dialect, error);
        break;
    case 4:
        ok = run(db, version4(), dialect, error);
        break;
    case 5:
        ok = dialect == Dialect::SQLite || run(db, version5PostgreSQL(), dialect, error);
        break;
    case 6:
        // No table changes: from this version on a content may hold sealed
        // secrets ("KEY=\e1:..."), which a program of an earlier version
        // would take for the values themselves (and write to a modem as
        // its password). The version alone keeps such a program out.
        ok = true;
        break;
    case 7:
        ok = run(db, version7(), dialect, error);
        break;
    default:
        *error = tr("no step to version %1").arg(toVersion);
        break;
    }
    QSqlQuery query(db);
    ok = ok && query.exec(QStringLiteral("DELETE FROM schema_version"));
    ok = ok && query.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
    if (ok) {
        query.addBindValue(toVersion);
        ok = query.exec();
    }
    if (!ok) {
        if (error->isEmpty())
            *error = query.lastError().text();
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

QString VInventorySchema::firmwareKey(const QString &firmware)
{
    // The runs of the digits 0-9, found by hand: a pattern would cost the
    // first record of every program its compiling.
    const auto isDigit = [&firmware](int at) {
        return firmware.at(at) >= QLatin1Char('0') && firmware.at(at) <= QLatin1Char('9');
    };
    QStringList parts;
    int at = 0;
    // The first MaxFirmwareParts numbers decide: the key stays short
    // enough for any index.
    while (at < firmware.size() && parts.size() < MaxFirmwareParts) {
        if (!isDigit(at)) {
            ++at;
            continue;
        }
        const int start = at;
        while (at < firmware.size() && isDigit(at))
            ++at;
        QString part = firmware.mid(start, at - start);
        while (part.size() > 1 && part.startsWith(QLatin1Char('0')))
            part.remove(0, 1);
        parts << part.rightJustified(10, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char('.'));
}

int VInventorySchema::compareVersions(const QString &a, const QString &b)
{
    const int order = firmwareKey(a).compare(firmwareKey(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
