#include "settings/vdefaultsettings.h"

#include "settings/vsettingsschema.h"

namespace {

// Public services that answer from anywhere, so a modem set up with the
// defaults can check its connection and its clock out of the box.
const char SocketCheckHost[] = "dns.google";
const char PingHost1[] = "dns.google";
const char PingHost2[] = "one.one.one.one";
const char *const NtpHosts[] = {"0.pool.ntp.org", "1.pool.ntp.org", "2.pool.ntp.org"};

} // namespace

QMap<QString, QVariant> defaultSettingsTable()
{
    const QString none = QLatin1String("");
    QMap<QString, QVariant> table;
    for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
        if (def.defaultValue.isValid())
            table.insert(def.key, def.defaultValue);
    }

    // Sleep schedule
    table.insert(QStringLiteral("WMMD"), 0);
    table.insert(QStringLiteral("WMTP"), 0);
    table.insert(QStringLiteral("WMWT"), QStringLiteral("01:00"));
    table.insert(QStringLiteral("WMON"), QStringLiteral("06:00"));
    for (int n = 1; n <= 5; ++n)
        table.insert(QStringLiteral("WME%1").arg(n), QStringLiteral("0:00:00:00"));
    table.insert(QStringLiteral("WMES"), 0);
    table.insert(QStringLiteral("WMGI"), 3);
    table.insert(QStringLiteral("WMIS"), 0);
    table.insert(QStringLiteral("WMGO"), 4);
    table.insert(QStringLiteral("WMSI"), QStringLiteral("start"));
    table.insert(QStringLiteral("WMSO"), QStringLiteral("stop"));
    table.insert(QStringLiteral("WMIT"), 10);

    return table;
}
