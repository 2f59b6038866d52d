#include "settings/vsecretkeys.h"

#include "settings/vsettingsschema.h"

#include <QList>

// The table of settings marks them by kind (Password, Pin); listed here
// passwords first, then PINs, each in form order.
const QStringList &VSecretKeys::all()
{
    static const QStringList keys = [] {
        QStringList passwords;
        QStringList pins;
        for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
            if (def.kind == VSettingDef::Kind::Password)
                passwords << def.key;
            else if (def.kind == VSettingDef::Kind::Pin)
                pins << def.key;
        }
        return passwords + pins;
    }();
    return keys;
}

bool VSecretKeys::contains(const QString &key)
{
    return all().contains(key);
}

bool VSecretKeys::contains(const QByteArray &key)
{
    static const QList<QByteArray> bytes = [] {
        QList<QByteArray> list;
        for (const QString &k : all())
            list.append(k.toLatin1());
        return list;
    }();
    return bytes.contains(key);
}
