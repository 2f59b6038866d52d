/*
 * Keeps the saved sites as a QSettings array and builds a separate list from the inventory's
 * modems. The sites are read from the store at each call and written back whole by storeSites, so
 * no list is held in memory between calls. Passwords go to the keyring under a key made from the
 * site's name, while the preferences hold just a flag that one is kept. Saving and removing turn
 * to the keyring first, so a failure they report leaves the stored list as it was.
 */
#include "app/knownmodems.h"

#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "settings/vkeyring.h"
#include "settings/vpreferences.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {
const QString SitesArray = QStringLiteral("Sites");
const QString NameKey = QStringLiteral("name");
const QString ConnectionKey = QStringLiteral("connection");
const QString PasswordKeptKey = QStringLiteral("passwordKept");

VKeyring keyring()
{
    return VKeyring(QLatin1String(VPreferences::KeyringService));
}

void storeSites(const QVector<KnownModems::Entry> &sites)
{
    QSettings preferences{QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application)};
    // Clears the old array first: going from three sites to two would otherwise leave the third
    // one's keys in the store.
    preferences.remove(SitesArray);
    preferences.beginWriteArray(SitesArray, sites.size());
    for (int i = 0; i < sites.size(); ++i) {
        preferences.setArrayIndex(i);
        preferences.setValue(NameKey, sites.at(i).name);
        preferences.setValue(ConnectionKey, sites.at(i).connection);
        preferences.setValue(PasswordKeptKey, sites.at(i).passwordKept);
    }
    preferences.endArray();
    preferences.sync();
}
} // namespace

QString KnownModems::passwordKey(const QString &name)
{
    return QStringLiteral("site/") + name;
}

QVector<KnownModems::Entry> KnownModems::sites()
{
    QSettings preferences{QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application)};
    QVector<Entry> sites;
    const int count = preferences.beginReadArray(SitesArray);
    for (int i = 0; i < count; ++i) {
        preferences.setArrayIndex(i);
        Entry entry;
        entry.name = preferences.value(NameKey).toString();
        entry.connection = preferences.value(ConnectionKey).toString();
        entry.passwordKept = preferences.value(PasswordKeptKey, false).toBool();
        entry.site = true;
        // An entry lacking a name or a connection is skipped, and so disappears from the store at
        // the next save or removal.
        if (!entry.name.isEmpty() && !entry.connection.isEmpty())
            sites.append(entry);
    }
    preferences.endArray();
    return sites;
}

bool KnownModems::saveSite(const QString &name, const QString &connection, const QString &password, QString *error)
{
    const VKeyring secrets = keyring();
    if (!password.isEmpty()) {
        QString why;
        if (secrets.write(passwordKey(name), password, &why) != VKeyring::Status::Done) {
            if (error)
                *error = tr("The system's keyring could not keep the password: %1").arg(why);
            return false;
        }
    } else {
        // Saved again without a password: none stays behind.
        for (const Entry &site : sites()) {
            if (site.name == name && site.passwordKept)
                secrets.remove(passwordKey(name));
        }
    }
    QVector<Entry> all = sites();
    Entry entry;
    entry.name = name;
    entry.connection = connection;
    entry.site = true;
    entry.passwordKept = !password.isEmpty();
    // A site of the same name is replaced in place and keeps its position; a new name goes to the
    // end.
    const auto same = std::find_if(all.begin(), all.end(), [&name](const Entry &e) { return e.name == name; });
    if (same != all.end())
        *same = entry;
    else
        all.append(entry);
    storeSites(all);
    return true;
}

bool KnownModems::removeSite(const QString &name, QString *error)
{
    QVector<Entry> all = sites();
    // Runs backwards because remove(i) shifts the later entries down: going forwards, removing
    // index 1 would move entry 2 there and skip it.
    for (int i = all.size() - 1; i >= 0; --i) {
        if (all.at(i).name != name)
            continue;
        // Only Failed stops the removal, so the site stays listed with its password flag; other
        // results let it go.
        if (all.at(i).passwordKept && keyring().remove(passwordKey(name), error) == VKeyring::Status::Failed)
            return false;
        all.remove(i);
    }
    storeSites(all);
    return true;
}

QString KnownModems::sitePassword(const QString &name)
{
    QString password;
    for (const Entry &site : sites()) {
        if (site.name == name && site.passwordKept)
            keyring().read(passwordKey(name), &password);
    }
    return password;
}

QVector<KnownModems::Entry> KnownModems::fromInventory(const VInventoryLocation &location, QString *error)
{
    // An SQLite file that is absent gives an empty list with error untouched, unlike a failed open
    // or query.
    QVector<Entry> entries;
    // Looking must not make an inventory.
    if (location.kind == VInventoryLocation::Kind::SQLite && !QFileInfo::exists(location.fileName))
        return entries;
    VInventory inventory;
    if (!inventory.open(location, error))
        return entries;
    QVector<VInventory::Modem> modems;
    if (!inventory.list(VInventory::Filter(), &modems, error))
        return entries;
    for (const VInventory::Modem &modem : qAsConst(modems)) {
        if (modem.lastConnection.isEmpty())
            continue;
        Entry entry;
        entry.name = modem.name.isEmpty() ? modem.identity : modem.name;
        entry.connection = modem.lastConnection;
        entry.lastReached = modem.lastReached;
        entries.append(entry);
    }
    // Stable, so modems with equal times keep the order in which the inventory listed them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.lastReached > b.lastReached; });
    return entries;
}
