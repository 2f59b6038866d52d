#pragma once

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The inventory's tables and how a database of an earlier version is
// brought up to this one. The schema's version stands in schema_version;
// each version adds one step, and a database is taken through every step
// after its own, each in a transaction of its own, so a migration that is
// cut short leaves the database at the last version it completed.
//
// Version 1: modems, operations, snapshots over their contents (stored once
// per distinct content, keyed by its SHA-256), signal readings.
// Version 2: each modem carries its newest snapshot and a sortable form of
// its firmware version, so that the fleet-wide questions (firmware below,
// differs from a template) need no scan of the history.
// Version 3: "firmware below" is answered from one covering index; a batch
// row's operations name their job list.
// Version 4: records carry their order within the modem (a sequence), the
// database role beside the local account, and a modem seen with two
// hardware versions under one identity is marked as a conflict.
// Version 5: PostgreSQL indexes hold bounded keys only (the identity's
// uniqueness through its MD5), so that long texts can be recorded; SQLite
// is unchanged.
// Version 6: a content's secrets may be sealed (VSecretsKey); no table
// changes, but an earlier program must not read them as values.
// Version 7: a batch run's operations name the run and its wave.
class VInventorySchema
{
    Q_DECLARE_TR_FUNCTIONS(VInventorySchema)

public:
    static constexpr int CurrentVersion = 7;
    static constexpr int MaxFirmwareParts = 24;

    enum class Dialect { SQLite, PostgreSQL };
    static Dialect dialectOf(const QSqlDatabase &db);

    // The version a database stands at: 0 for an empty database, -1 (with
    // the reason) for one that holds other tables than the inventory's or
    // cannot be read.
    static int version(QSqlDatabase &db, QString *error);
    // The database is an inventory of CurrentVersion: one statement, the
    // whole of a program's schema work on an inventory it knows.
    static bool isCurrent(QSqlDatabase &db);

    // Takes the database from its version to target (CurrentVersion, or an
    // earlier one for tests of the migrations). Refuses a database newer
    // than this program knows. PostgreSQL: what a step creates belongs to
    // ownerRole, or (empty) to the database's owner when the login role is
    // a member of it (the team's role), else to the login role.
    static bool migrate(QSqlDatabase &db, int target, QString *error, const QString &ownerRole = QString());
    // PostgreSQL: the inventory's tables and sequences that the login role
    // owns are given to role (a set-up where the first engineer's role
    // made them); their names in *given.
    static bool giveTo(QSqlDatabase &db, const QString &role, QStringList *given, QString *error);

    // A firmware version as text that sorts as the version compares: each
    // run of digits zero-padded, the runs joined by dots ("V2.13 b0412" ->
    // "0000000002.0000000013.0000000412"); empty for text without digits.
    static QString firmwareKey(const QString &firmware);
    // -1, 0, 1 as a compares to b, number by number.
    static int compareVersions(const QString &a, const QString &b);

private:
    static bool step(QSqlDatabase &db, Dialect dialect, int toVersion, const QString &owner, QString *error);

public:
    // PostgreSQL: the role to SET for a migration (wanted, or the
    // database's owner when the login role is a member of it); empty for
    // the login role itself.
    static bool schemaOwner(QSqlDatabase &db, const QString &wanted, QString *owner, QString *error);
};
