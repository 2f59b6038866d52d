#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

class VInventoryLocation;

// What the connection dialog offers to pick instead of typing a port and
// an address: the sites the user saved (a name and a connection, kept in
// the preferences; the modem password only when the user asked, and then
// in the system's keyring) and the modems the inventory knows (name,
// connection, last reached).
class KnownModems
{
    Q_DECLARE_TR_FUNCTIONS(KnownModems)

public:
    struct Entry
    {
        QString name;
        QString connection; // as a job list writes it: tcp:HOST:PORT, serial:PORT, opto:PORT, dial:PORT:NUMBER
        QDateTime lastReached; // modems of the inventory
        bool site = false;
        bool passwordKept = false; // a site whose password the keyring holds
    };

    // The sites, in the order they were saved.
    static QVector<Entry> sites();
    // Saves (or replaces) a site; with a password, it goes to the keyring,
    // and a site saved again without one forgets it. False, with the
    // reason, when the keyring could not keep the password (the site is
    // then not saved).
    static bool saveSite(const QString &name, const QString &connection, const QString &password, QString *error);
    static bool removeSite(const QString &name, QString *error);
    // The password kept for a site; empty when none is.
    static QString sitePassword(const QString &name);

    // The inventory's modems with a connection, most recently reached
    // first. An SQLite inventory that does not exist yet is not made.
    static QVector<Entry> fromInventory(const VInventoryLocation &location, QString *error);

    // The keyring entry of a site's password.
    static QString passwordKey(const QString &name);
};
