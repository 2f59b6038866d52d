/*
 * Looks up the default passwords in the user's QSettings store; the built-in text applies only
 * while the key is missing, not when it is empty.
 */
#include "settings/vpreferences.h"

#include <QSettings>

QVariant VPreferences::value(const char *key, const QVariant &defaultValue)
{
    return QSettings(QLatin1String(Organization), QLatin1String(Application))
        .value(QLatin1String(key), defaultValue);
}

QString VPreferences::defaultMeterPassword()
{
    return value(MeterPasswordKey, QStringLiteral("13572468")).toString();
}

QString VPreferences::defaultApnPassword()
{
    return value(ApnPasswordKey, QStringLiteral("pelvo")).toString();
}
