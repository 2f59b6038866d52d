#include "settings/vpreferences.h"

#include <QSettings>

QString VPreferences::language()
{
    return QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .value(QLatin1String(LanguageKey)).toString();
}

void VPreferences::setLanguage(const QString &language)
{
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .setValue(QLatin1String(LanguageKey), language);
}

QString VPreferences::defaultMeterPassword()
{
    return QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .value(QLatin1String(MeterPasswordKey), QStringLiteral("13572468")).toString();
}

QString VPreferences::defaultApnPassword()
{
    return QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .value(QLatin1String(ApnPasswordKey), QStringLiteral("pelvo")).toString();
}
