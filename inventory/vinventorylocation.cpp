/*
 * Turns a text naming the inventory into its parts, an SQLite file path or the pieces of a
 * PostgreSQL URL, and turns those parts back into a name for messages. resolve() picks which text
 * counts and hands it to parse(); when no source gives one, it takes defaultLocation(). Nothing
 * here opens a file or connects to a server: the result is a plain value.
 */
#include "inventory/vinventorylocation.h"

#include "settings/vpreferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

bool VInventoryLocation::parse(const QString &text, VInventoryLocation *location, QString *error)
{
    // Filled in locally and copied out only on success, so a refused text leaves the caller's
    // location as it was.
    VInventoryLocation result;
    result.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *error = tr("The inventory location is empty.");
        return false;
    }
    if (trimmed.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive)) {
        // Strict mode refuses stray characters; the tolerant default would quietly repair them and
        // might name another database.
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid()) {
            *error = tr("The inventory URL \"%1\" is not a valid URL: %2").arg(text, url.errorString());
            return false;
        }
        if (!url.password().isEmpty()) {
            *error = tr("The inventory URL carries a password; leave it out and put it in ~/.pgpass "
                        "(or the file PGPASSFILE names, or a service file) instead.");
            return false;
        }
        result.kind = Kind::PostgreSQL;
        result.host = url.host();
        // Stays -1 when the URL names no port, and displayName() then leaves the port out.
        result.port = url.port(-1);
        result.user = url.userName();
        // The path starts with a slash: "/fleet" becomes "fleet", and an empty path gives an empty
        // name.
        result.database = url.path().mid(1);
        QStringList options;
        const QUrlQuery query(url);
        for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
            if (item.first == QLatin1String("host")) {
                result.host = item.second;
            } else if (item.first == QLatin1String("port")) {
                result.port = item.second.toInt();
            } else if (item.first == QLatin1String("user")) {
                result.user = item.second;
            } else if (item.first == QLatin1String("dbname")) {
                result.database = item.second;
            } else if (item.first == QLatin1String("password")) {
                *error = tr("The inventory URL carries a password; leave it out and put it in ~/.pgpass "
                            "(or the file PGPASSFILE names, or a service file) instead.");
                return false;
            } else if (item.second.contains(QLatin1Char(';')) || item.second.contains(QLatin1Char(' '))
                       || item.first.isEmpty()) {
                *error = tr("The inventory URL's option \"%1\" has a value it cannot carry.").arg(item.first);
                return false;
            } else {
                // A value with a semicolon has been refused by now, since it would fall apart into
                // two options once the list is joined with semicolons below.
                options << item.first + QLatin1Char('=') + item.second;
            }
        }
        result.connectOptions = options.join(QLatin1Char(';'));
        *location = result;
        return true;
    }
    QString file = trimmed;
    if (file.startsWith(QLatin1String("sqlite://"), Qt::CaseInsensitive))
        file = file.mid(9);
    else if (file.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        file = file.mid(7);
    else if (file.contains(QLatin1String("://"))) {
        *error = tr("The inventory location \"%1\" is neither a file nor a postgresql:// URL.").arg(text);
        return false;
    }
    if (file.isEmpty()) {
        *error = tr("The inventory location \"%1\" names no file.").arg(text);
        return false;
    }
    result.kind = Kind::SQLite;
    // Made absolute now, so that a later change of the working directory does not point the same
    // location at another file.
    result.fileName = QDir::cleanPath(QDir::current().absoluteFilePath(file));
    *location = result;
    return true;
}

VInventoryLocation VInventoryLocation::defaultLocation()
{
    VInventoryLocation location;
    location.kind = Kind::SQLite;
    // Named by the preferences' organization and application, not by the
    // running program's name: the window and brenox-cli record into one file.
    location.fileName = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                        + QLatin1String(VPreferences::Organization) + QLatin1Char('/')
                        + QLatin1String(VPreferences::Application) + QStringLiteral("/inventory.sqlite");
    location.text = location.fileName;
    return location;
}

// The first source that is not empty decides alone: when its text cannot be parsed the call fails,
// and does not go on to the next source and record somewhere unexpected. A variable set to nothing
// counts as unset, but one holding only spaces reaches parse() and is refused.
bool VInventoryLocation::resolve(const QString &explicitText, VInventoryLocation *location, QString *error)
{
    if (!explicitText.isEmpty())
        return parse(explicitText, location, error);
    const QString environment = qEnvironmentVariable(EnvironmentVariable);
    if (!environment.isEmpty())
        return parse(environment, location, error);
    const QSettings preferences(QString::fromLatin1(VPreferences::Organization),
                                QString::fromLatin1(VPreferences::Application));
    const QString preferred = preferences.value(QString::fromLatin1(UrlPreferenceKey)).toString();
    if (!preferred.isEmpty())
        return parse(preferred, location, error);
    *location = defaultLocation();
    return true;
}

bool VInventoryLocation::disabledByPreferences()
{
    const QSettings preferences(QString::fromLatin1(VPreferences::Organization),
                                QString::fromLatin1(VPreferences::Application));
    // Recording counts as on while the key is absent. resolve() does not look at this setting, so
    // a caller has to ask separately.
    return !preferences.value(QString::fromLatin1(EnabledPreferenceKey), true).toBool();
}

QString VInventoryLocation::displayName() const
{
    if (kind == Kind::SQLite)
        return fileName;
    QString name = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        name += user + QLatin1Char('@');
    name += host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        name += QLatin1Char(':') + QString::number(port);
    return name + QLatin1Char('/') + database;
}
