/*
 * Checks settings as text and returns what is wrong, sorted for display. Each key passes through
 * one chain of tests, from sendable name to known key to the schema's verdict on its value, and
 * then a separate test of whether the value can be sent. Both public checks end in the same code;
 * the store version first turns its values into text.
 */
#include "settings/vsettingscheck.h"

#include "settings/vsettings.h"
#include "settings/vsettingsfile.h"
#include "settings/vsettingsschema.h"
#include "settings/vsettingssendcheck.h"

#include <algorithm>

QVector<VSettingsCheck::Finding> VSettingsCheck::check(const QMap<QString, QString> &values,
                                                       const QHash<QString, int> &lines)
{
    const VSettingsSchema &schema = VSettingsSchema::instance();
    QVector<Finding> findings;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &key = it.key();
        const int line = lines.value(key, 0);
        if (!VSettingsSendCheck::canSendKey(key)) {
            // Such a key is unknown as well; one finding says enough.
            findings << Finding{line, key, tr("the key holds characters other than Latin letters, digits and \"_\"")};
        } else if (!schema.find(key)) {
            findings << Finding{line, key, tr("unknown key: no field in the window shows it")};
        } else {
            const QString problem = schema.problem(key, it.value());
            if (!problem.isEmpty())
                findings << Finding{line, key, problem};
        }
        // Outside the chain above, so one key can yield two findings, for instance unknown and
        // with a value that cannot be sent.
        if (!VSettingsSendCheck::canSendValue(it.value()))
            findings << Finding{line, key, VSettingsSendCheck::valueText()};
    }

    // Stable: a key's own findings keep their order.
    std::stable_sort(findings.begin(), findings.end(), [&schema](const Finding &a, const Finding &b) {
        // Keys without a known line carry 0 and so come before those with one.
        if (a.line != b.line)
            return a.line < b.line;
        const int orderA = schema.order(a.key);
        const int orderB = schema.order(b.key);
        // Unknown keys have a negative order: with a at 5 and b at -1 the signs differ and orderB
        // < 0 puts a first.
        if ((orderA < 0) != (orderB < 0))
            return orderB < 0;
        if (orderA >= 0)
            return orderA < orderB;
        return a.key < b.key;
    });
    return findings;
}

QVector<VSettingsCheck::Finding> VSettingsCheck::check(const VSettings &settings)
{
    return check(VSettingsSchema::textValues(settings.map()));
}

QHash<QString, int> VSettingsCheck::keyLines(const QString &fileName)
{
    return VSettingsFile::read(fileName).lines;
}

bool VSettingsCheck::namesModemSetting(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (VSettingsSchema::instance().find(key))
            return true;
    }
    return false;
}
