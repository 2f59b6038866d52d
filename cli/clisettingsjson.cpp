/*
 * Walks the settings map and puts each key into a JSON object with its value as text.
 */
#include "cli/clisettingsjson.h"

#include "settings/vsettings.h"

QJsonObject CliSettingsJson::object(const VSettings &settings)
{
    QJsonObject object;
    const QMap<QString, QVariant> &map = settings.map();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value().toString());
    return object;
}
