#pragma once

#include "vocabulary/voutcomekind.h"

#include "inventory/vinventorylocation.h"
#include "inventory/vsecretskey.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QThread;

// The fleet inventory: what each modem is, what it held and what was done
// to it, in an SQLite file or a shared PostgreSQL database (the same queries
// on both). Safe to call from many threads at once: each thread gets its own
// connection (Qt's database connections belong to the thread that opened
// them), and every write is one short transaction, so a reader never sees
// half of a record and a crash loses at most the record being written.
//
// Nothing here throws: a call that cannot record returns false and says
// why, naming the database; the caller shows it as one warning and goes on.
class VInventory
{
    Q_DECLARE_TR_FUNCTIONS(VInventory)

public:
    // Where an operation came from.
    struct Origin
    {
        enum class Kind { Window, CommandLine, Batch };
        Kind kind = Kind::CommandLine;
        int jobRow = -1; // the batch job list's row, 0-based
        QString jobList; // the batch job list's file
        QString run; // the batch run's id (its report's), empty outside a run
        int wave = 0; // the run's wave, from 1; 0 outside a run
        QString user;
        QString host;
        // The local user and host filled in.
        static Origin here(Kind kind, int jobRow = -1);
        static QString kindName(Kind kind);
    };

    // How an operation ended: the workflow's own list (VOutcome::Kind).
    using Outcome = VOutcomeKind;
    // The stored name of an outcome ("done", "refused", "login refused",
    // "link failed", "cancelled", "mismatch", "failed"): the names of
    // earlier versions stand, so old records read as they always did.
    static QString outcomeName(Outcome outcome);

    struct Modem
    {
        QString identity; // the IMEI, or the connection text when the IMEI is unknown
        QString name;
        QString hardware;
        QString firmware;
        QDateTime firstReached;
        QDateTime lastReached;
        QString lastConnection;
        QString lastOutcome; // the text of the last operation's outcome
        QString lastOutcomeKind; // outcomeName()
        QDateTime lastOutcomeTime;
        QVariant signalDbm; // null when never read
        QDateTime signalTime;
        QStringList driftKeys; // filled by list() with a drift template
        // Set when this identity was reported by modems of different
        // hardware (two modems with one IMEI): what was seen.
        QString conflict;
    };

    struct Filter
    {
        QString firmwareBelow; // firmware numerically below this version
        QDateTime notReachedSince; // not reached since (or never reached)
        bool lastFailed = false; // last operation did not end done
        // Modems whose newest snapshot holds other values than these (or
        // no snapshot at all); empty: no drift filter.
        QMap<QString, QString> driftTemplate;
    };

    struct Snapshot
    {
        QDateTime taken;
        QString why;
        QString hash;
        QMap<QString, QString> values; // secrets only where this program could open them
        // The secret keys whose values it could not open (no secrets key, or
        // another one), each with the token of its value ("" where the value
        // was not kept, recorded without a key).
        QMap<QString, QString> sealed;
        qint64 seq = -1; // as Operation::seq
    };

    struct Operation
    {
        QString kind;
        QDateTime started;
        qint64 durationMs = 0;
        QString outcome;
        QString outcomeKind;
        QString error;
        QString origin;
        int jobRow = -1;
        QString jobList;
        QString user;
        QString host;
        QString role; // the database role that recorded it (PostgreSQL); empty on SQLite
        QString run; // the batch run it belongs to; empty outside one
        int wave = 0; // the run's wave, from 1; 0 outside a run
        qint64 seq = -1; // its place among the modem's records; -1 for one recorded before that was kept
    };

    struct SignalReading
    {
        QDateTime taken;
        int raw = -1;
        QVariant dbm; // null when the raw value has none
        QString operatorName;
        QString technology;
    };

    struct HistoryEntry
    {
        Snapshot snapshot;
        QStringList changedKeys; // against the snapshot before (all keys for the first)
        QVector<Operation> operations; // since the snapshot before, up to this one
    };

    struct ImportSummary
    {
        int snapshots = 0;
        int operations = 0;
        int skipped = 0; // already in the inventory
        QStringList problems; // files that could not be taken, with why
    };

    VInventory();
    ~VInventory();
    VInventory(const VInventory &) = delete;
    VInventory &operator=(const VInventory &) = delete;

    // Every call is bounded: SQLite waits for another writer's lock up to
    // the busy time-out; a PostgreSQL connection is given up after
    // ConnectTimeoutS, a statement after the wait limit (the server also
    // ends it itself, and a lock wait after LockTimeoutMs), and any wait
    // ends at once when VInventoryStatement::cancelAll() is called.
    static constexpr int ConnectTimeoutS = 5;
    static constexpr int LockTimeoutMs = 5000;
    static constexpr int DefaultWaitLimitMs = 10000;
    // Below this much free space an I/O error of SQLite is a full disk.
    static constexpr qint64 FullDiskBytes = 1024 * 1024;

    enum class OpenMode {
        Migrate, // create the schema or bring it up to this version
        Current // use it as it stands: no schema work (the version must match)
    };

    // Opens (and on first use creates) the inventory and brings its schema
    // up to date. False with the reason, naming the database. An SQLite
    // file on a full disk is opened for reading only (readOnlyReason()).
    bool open(const VInventoryLocation &location, QString *error);
    // ownerRole (PostgreSQL): the role that is to own what the migration
    // creates; empty: the database's owner when the login role is a
    // member of it, else the login role.
    bool open(const VInventoryLocation &location, OpenMode mode, const QString &ownerRole, QString *error);
    // Opens the inventory with its schema created or brought up to date,
    // and (PostgreSQL) gives the tables to the team's role: ownerRole, or
    // the database's owner when the login role is a member of it, also
    // those that an earlier program made as the login role. *owner: the
    // role that owns them now.
    bool initialize(const VInventoryLocation &location, const QString &ownerRole, QString *owner, QString *error);
    // Why nothing can be written (a full disk), empty when it can.
    QString readOnlyReason() const;
    // How long a call of this thread may wait for the database (the SQLite
    // busy time-out, a PostgreSQL statement's deadline).
    void setWaitLimitMs(int ms);
    void close();
    bool isOpen() const { return m_open; }
    // Loads the SQLite driver in the calling thread now, so that the first
    // open() of an SQLite inventory does not wait for the library: a
    // program that is about to record calls it from a thread of its own at
    // its start (it touches no database). Safe to call from several
    // threads; the driver is loaded once. owner: the thread the driver's
    // factory is to belong to (default: the application's, when there is
    // one already).
    static void loadSqliteDriver(QThread *owner = nullptr);
    const VInventoryLocation &location() const { return m_location; }

    // The key that seals the secrets of new snapshots and opens those of
    // stored ones (open() takes the one VSecretsKey::resolve() names).
    // Without one, a snapshot keeps its secrets' keys but not their values,
    // except in an SQLite inventory, which makes the user's default key on
    // its first secret.
    void setSecretsKey(const VSecretsKey &key);
    VSecretsKey secretsKey() const;
    // The key a new snapshot's secrets are sealed with when recorded into
    // location, without opening it: the one VSecretsKey::resolve() names,
    // else for an SQLite file the user's default key (made now when there
    // is none). Invalid when there is none to be had (the values are then
    // not kept).
    static VSecretsKey recordingKey(const VInventoryLocation &location);
    // The stored form of one secret value: sealed with key, or the mark of
    // a value not kept when key is invalid. What a content holds after the
    // secret's sealed mark, and what a spool keeps in the value's place.
    static QString sealedForm(const VSecretsKey &key, const QString &name, const QString &value);
    // Whether a text is a stored form sealedForm() could have given.
    static bool isSealedForm(const QString &stored);

    // --- recording ---------------------------------------------------------
    bool modemReached(const QString &identity, const QString &hardware, const QString &firmware,
                      const QString &connection, const QDateTime &time, QString *error = nullptr);
    bool setModemName(const QString &identity, const QString &name, QString *error = nullptr);
    bool operationFinished(const QString &identity, const QString &kind, const QDateTime &started, qint64 durationMs,
                           const QString &outcomeText, Outcome outcome, const QString &errorText, const Origin &origin,
                           QString *error = nullptr);
    // sealed: secrets already in their stored form (sealedForm()), as a
    // spool keeps them; they are stored as they stand.
    bool settingsSnapshot(const QString &identity, const QMap<QString, QString> &values, const QString &why,
                          const QDateTime &time, QString *error = nullptr,
                          const QMap<QString, QString> &sealed = QMap<QString, QString>());
    bool signalReading(const QString &identity, int raw, const QVariant &dbm, const QString &operatorName,
                       const QString &technology, const QDateTime &time, QString *error = nullptr);

    // Readies this thread's connection for the recording functions, for a
    // writer to call while it waits for its first records (a command's
    // link is being talked to): on SQLite a WAL file that has grown past
    // WalCheckpointBytes written into the database (a passive checkpoint:
    // it waits for no one), so that the next program does not read a long
    // WAL to open the file; then their statements prepared, one by one
    // until recordsWait() says that records came. False with the reason;
    // the records can be written all the same.
    bool prepareRecording(const std::function<bool()> &recordsWait, QString *error);
    static constexpr qint64 WalCheckpointBytes = 256 * 1024;

    // Runs records (calls of the recording functions above, from this
    // thread) in one transaction: all of them are kept, or, when records
    // returns false or the commit fails, none. Many small records cost one
    // commit instead of one each.
    bool batch(const std::function<bool()> &records, QString *error);

    // --- questions -----------------------------------------------------------
    bool list(const Filter &filter, QVector<Modem> *modems, QString *error) const;
    // A modem by identity, else by its name (when one modem has it).
    bool find(const QString &modem, Modem *found, QString *error) const;
    bool history(const QString &identity, QVector<HistoryEntry> *entries, QVector<Operation> *since,
                 QString *error) const;
    // The newest snapshot taken at or before at (the newest of all for an
    // invalid at); false with the reason when there is none.
    // missing (when given) tells a modem without such a snapshot from a
    // read that failed (a damaged content, a lost server).
    bool snapshot(const QString &identity, const QDateTime &at, Snapshot *snapshot, QString *error,
                  bool *missing = nullptr) const;
    // One operation from an earlier record (a batch report's row); added
    // is false when it is already in the inventory.
    struct ImportedRun
    {
        QString identity;
        QString name;
        QString connection;
        QString hardware;
        QString firmware;
        QString kind = QStringLiteral("batch");
        Outcome outcome = Outcome::Failed;
        QString outcomeText;
        QString error;
        QDateTime started;
        qint64 durationMs = 0;
        int jobRow = -1;
        QString jobList;
    };
    bool importRun(const ImportedRun &run, bool *added, QString *error);
    // The modem named name (a batch job list row's name) whose records hold
    // an operation of a batch run started between from and to (a run that
    // recorded itself, its report imported again); an empty *identity when
    // there is none.
    bool recordedBatchRow(const QString &name, const QDateTime &from, const QDateTime &to, QString *identity,
                          QString *error) const;
    // The backups of a folder (IDENTITY-yyyyMMdd-HHmmss.vcfg, with "-2",
    // "-3", ... for a second one of the same second, or NAME-... with
    // identityOfName telling the modem of a name); what is already there
    // (also as the snapshot the run that saved the backup recorded) is not
    // taken twice.
    bool importBackups(const QString &folder, const QHash<QString, QString> &identityOfName, ImportSummary *summary,
                       QString *error);
    // The signal readings of a modem, oldest first; those taken at or after
    // since when it is valid.
    bool signalReadings(const QString &identity, const QDateTime &since, QVector<SignalReading> *readings,
                        QString *error) const;

    // --- what a person decides ---------------------------------------------
    // Removes a modem and every record of it; the counts of what went.
    bool forget(const QString &identity, int *operations, int *snapshots, QString *error);
    // Puts every record of the modem from into the modem into and removes
    // from; when there is no modem into, from is renamed into (*renamed).
    bool merge(const QString &from, const QString &into, bool *renamed, QString *error);

    // Keeps the newest keep snapshots of each modem (keep >= 1) and the
    // contents they use.
    bool prune(int keep, int *removed, QString *error);
    // Seals the secrets that contents of an earlier version hold in the
    // clear, with the key at hand (false without one): each such content
    // is replaced by its sealed form under its new hash, in one
    // transaction; an SQLite file is then vacuumed, so that the old text
    // leaves the file too. sealed: how many contents.
    bool sealPlainSecrets(int *sealed, QString *error);
    // The database's own integrity check (SQLite) and every stored content
    // against its SHA-256; each fault found, named, in faults.
    bool check(QStringList *faults, QString *error) const;

    // A question of another class (VInventoryReports) on the calling
    // thread's connection; its failure is named as the inventory's own.
    using Body = std::function<bool(QSqlDatabase &, QString *)>;
    bool query(const Body &body, QString *error) const { return read(body, error); }
    // A stored content as a snapshot's values: false (with the reason) when
    // the body does not match its SHA-256, i.e. the database is damaged.
    bool snapshotValues(const QString &hash, const QString &body, Snapshot *snapshot, QString *why) const;
    // What changedKeys() compares: the values, with each sealed secret as
    // its token.
    static QMap<QString, QString> comparable(const Snapshot &snapshot);

    // What prune takes away. Snapshots: those beyond each modem's newest
    // keep (keep > 0) and taken before olderThan (when valid); a modem's
    // newest snapshot always stays. Operations and signal readings (on
    // request) before olderThan. Then the space is given back (SQLite:
    // VACUUM, or incremental_vacuum where the file was made for it).
    struct PruneRequest
    {
        int keep = 0;
        QDateTime olderThan;
        bool operations = false;
        bool readings = false;
        bool reclaim = true;
    };
    struct PruneResult
    {
        int snapshots = 0;
        int contents = 0;
        int operations = 0;
        int readings = 0;
        qint64 bytesBefore = -1; // SQLite: the file with its WAL
        qint64 bytesAfter = -1;
        bool reclaimed = false;
    };
    bool prune(const PruneRequest &request, PruneResult *result, QString *error);
    // SQLite: everything in the WAL file into the database file, the WAL
    // emptied (a command's connection closes without that). True on
    // PostgreSQL.
    bool checkpoint(QString *error);
    // The size of an SQLite inventory with its WAL file; -1 for PostgreSQL.
    qint64 fileBytes() const;

    // --- helpers -------------------------------------------------------------
    // "KEY=value" lines sorted by key: the text the content's hash is of.
    static QString canonicalText(const QMap<QString, QString> &values);
    static QMap<QString, QString> valuesOfText(const QString &text);
    static QString contentHash(const QString &canonical);
    // Secret values shown as a mask.
    static QMap<QString, QString> masked(const QMap<QString, QString> &values);
    static QString mask();
    // Keys whose values differ (or that one side lacks).
    static QStringList changedKeys(const QMap<QString, QString> &before, const QMap<QString, QString> &after);
    // Keys of the template that the values do not hold as the template does.
    static QStringList driftKeys(const QMap<QString, QString> &templateValues, const QMap<QString, QString> &values);
    // Writes a snapshot as a settings file through the settings writer.
    // Without withSecrets the secret keys are left out (a masked value
    // would be written to a modem as it stands).
    static bool exportSnapshot(const Snapshot &snapshot, const QString &fileName, bool withSecrets,
                               QStringList *leftOut, QString *error);
    static QString timeText(const QDateTime &time);
    static QDateTime timeOf(const QVariant &text);

    // The connection of the calling thread (tests use it to look inside).
    bool connection(QSqlDatabase *db, QString *error) const;

private:
    bool write(const Body &body, QString *error) const;
    bool read(const Body &body, QString *error) const;
    bool openConnection(const QString &name, QSqlDatabase *db, QString *error) const;
    void dropLostConnection(QSqlDatabase &db) const;
    QString named(const QString &why) const;
    // A database's error with its real cause named (a full disk, a held lock).
    QString cause(const QString &why) const;

    VInventoryLocation m_location;
    bool m_open = false;
    bool m_fullDisk = false;
    int m_busyTimeoutMs = DefaultWaitLimitMs;
    int m_deadlineMs = DefaultWaitLimitMs;
    QString m_prefix;
    mutable QMutex m_mutex;
    mutable QStringList m_connections;
    // The database role each connection logged in as (PostgreSQL's
    // session_user), by connection name.
    mutable QHash<QString, QString> m_roles;
    QString roleOf(const QSqlDatabase &db) const;
    // The key VSecretsKey::resolve() names, taken when the inventory opens.
    bool takeSecretsKey(QString *error);
    // The text a snapshot's content is stored as (secrets sealed).
    // presealed: values already in their stored form.
    QString storedText(const QMap<QString, QString> &values,
                       const QMap<QString, QString> &presealed = QMap<QString, QString>());
    // The user's default key, made when there is none (an SQLite
    // inventory's first secret).
    static bool loadDefaultKey(VSecretsKey *key);
    mutable QMutex m_keyMutex;
    VSecretsKey m_secretsKey;
    bool m_keyConfigured = false;
};
