#include "settings/vsecretkeys.h"

#include <QList>

const QStringList &VSecretKeys::all()
{
    static const QStringList keys{
        QStringLiteral("PSW1"), // access point password, SIM1
        QStringLiteral("PSW2"), // access point password, SIM2
        QStringLiteral("PIN1"), // PIN code, SIM1
        QStringLiteral("PIN2"), // PIN code, SIM2
    };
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
