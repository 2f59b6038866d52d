#include "settings/vdefaultsettings.h"

#include "settings/vsettingsschema.h"

// The defaults stand in the table of settings, one per key.
QMap<QString, QVariant> defaultSettingsTable()
{
    QMap<QString, QVariant> table;
    for (const VSettingDef &def : VSettingsSchema::instance().definitions())
        table.insert(def.key, def.defaultValue);
    return table;
}
