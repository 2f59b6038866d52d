#include "settings/vpreferences.h"

#include <QSettings>

namespace {

QString preference(const char *key, const char *fallback)
{
    const QSettings preferences(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"));
    return preferences.value(QLatin1String(key), QLatin1String(fallback)).toString();
}

} // namespace

QString VPreferences::defaultApnPassword()
{
    return preference(ApnPasswordKey, "pelvo");
}

QString VPreferences::defaultMeterPassword()
{
    return preference(MeterPasswordKey, "13572468");
}
