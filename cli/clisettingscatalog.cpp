#include "cli/clisettingscatalog.h"

#include "settings/vdefaultsettings.h"

bool CliSettingsCatalog::isKnownKey(const QString &key)
{
    static const QMap<QString, QVariant> table = defaultSettingsTable();
    return table.contains(key);
}

QString CliSettingsCatalog::displayName(const QString &key)
{
    return key;
}

bool CliSettingsCatalog::fitsInCommand(const QString &value)
{
    // The rule VWriteSettings applies before it sends anything: ";" ends an
    // item, CR or LF the command, and commands go out as Latin-1.
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    }
    return true;
}

QStringList CliSettingsCatalog::findings(const QString &key, const QVariant &value)
{
    QStringList problems;
    if (!isKnownKey(key))
        problems << tr("unknown key");
    if (!fitsInCommand(value.toString()))
        problems << tr("the value cannot be sent to the modem: it contains \";\", "
                       "a line break or a character outside Latin-1");
    return problems;
}
