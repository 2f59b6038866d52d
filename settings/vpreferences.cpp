/*
 * Reads the stored preferences and picks the passwords offered by default. The meter password
 * comes from the keyring if a flag in the preferences says it is there, else from the preferences,
 * else from a built-in value. Storing one changes the keyring first, so a keyring failure leaves
 * the preferences as they were.
 */
#include "settings/vpreferences.h"

#include "settings/vkeyring.h"

#include <QSettings>

QVariant VPreferences::value(const char *key, const QVariant &defaultValue)
{
    return QSettings(QLatin1String(Organization), QLatin1String(Application)).value(QLatin1String(key), defaultValue);
}

QString VPreferences::defaultMeterPassword()
{
    if (value(MeterPasswordInKeyringKey, false).toBool()) {
        QString password;
        const VKeyring keyring{QLatin1String(KeyringService)};
        // A failed read, a missing entry or an empty password falls through to the preferences,
        // and the caller is not told.
        if (keyring.read(QLatin1String(MeterPasswordKeyringKey), &password) == VKeyring::Status::Done
            && !password.isEmpty())
            return password;
    }
    return value(MeterPasswordKey, QStringLiteral("13572468")).toString();
}

bool VPreferences::setDefaultMeterPassword(const QString &password, QString *error)
{
    const VKeyring keyring{QLatin1String(KeyringService)};
    QSettings preferences{QLatin1String(Organization), QLatin1String(Application)};
    if (password.isEmpty()) {
        // NotFound goes on as well, so a flag left without its entry is still cleared.
        if (keyring.remove(QLatin1String(MeterPasswordKeyringKey), error) == VKeyring::Status::Failed)
            return false;
        preferences.remove(QLatin1String(MeterPasswordInKeyringKey));
    } else {
        if (keyring.write(QLatin1String(MeterPasswordKeyringKey), password, error) != VKeyring::Status::Done)
            return false;
        preferences.setValue(QLatin1String(MeterPasswordInKeyringKey), true);
    }
    // A password in the clear in the preferences file goes.
    preferences.remove(QLatin1String(MeterPasswordKey));
    preferences.sync();
    return true;
}

QString VPreferences::defaultApnPassword()
{
    return value(ApnPasswordKey, QStringLiteral("pelvo")).toString();
}
