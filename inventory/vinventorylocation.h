#pragma once

#include <QCoreApplication>
#include <QString>

// Where the inventory lives: an SQLite file (the default, in the user's data
// folder) or a PostgreSQL database named by a connection URL
//   postgresql://USER@HOST:PORT/DATABASE?host=/socket/dir&sslmode=require
// A URL is refused when it carries a password: a URL stands in the
// preferences, the environment and the process list, where anybody on the
// machine may read it. libpq finds the password itself (~/.pgpass,
// PGPASSFILE, a service file).
class VInventoryLocation
{
    Q_DECLARE_TR_FUNCTIONS(VInventoryLocation)

public:
    enum class Kind { SQLite, PostgreSQL };

    Kind kind = Kind::SQLite;
    QString fileName; // SQLite
    QString host; // PostgreSQL: a host name or a socket folder
    int port = -1;
    QString user;
    QString database;
    QString connectOptions; // "sslmode=require;service=fleet"
    QString text; // what was given, for messages

    // A plain file name, "sqlite:PATH", "sqlite:///PATH" or a PostgreSQL
    // URL. False with the reason for anything else.
    static bool parse(const QString &text, VInventoryLocation *location, QString *error);

    // The default: inventory.sqlite in the user's data folder
    // (~/.local/share/Velkora/Ostrelund/), the same for every program.
    static VInventoryLocation defaultLocation();

    // Which inventory the user chose: explicit (a --inventory option) when
    // given, else BRENOX_INVENTORY, else the preferences, else the default.
    static bool resolve(const QString &explicitText, VInventoryLocation *location, QString *error);

    // Recording is off by the preferences.
    static bool disabledByPreferences();

    static constexpr const char *EnvironmentVariable = "BRENOX_INVENTORY";
    static constexpr const char *UrlPreferenceKey = "Inventory/Url";
    static constexpr const char *EnabledPreferenceKey = "Inventory/Enabled";

    // How the inventory is named in messages: the file, or user@host/db.
    QString displayName() const;
};
