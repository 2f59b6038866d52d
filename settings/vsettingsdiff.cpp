/*
 * Compares two sets of settings by walking the sorted union of their keys and keeping an entry for
 * each key that differs. The schema supplies the order, the display name and the secret mark.
 * Stores are turned into text first and then take the same path as plain maps.
 */
#include "settings/vsettingsdiff.h"

#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"

#include <algorithm>

QVector<VSettingsDiff::Entry> VSettingsDiff::compare(const QMap<QString, QString> &left,
                                                     const QMap<QString, QString> &right)
{
    const VSettingsSchema &schema = VSettingsSchema::instance();
    QStringList keys = left.keys();
    // Adds only the keys that left lacks, so a key held by both sides is listed once.
    for (auto it = right.cbegin(); it != right.cend(); ++it) {
        if (!left.contains(it.key()))
            keys << it.key();
    }
    // Known keys in form order before unknown ones; the unknown ones
    // alphabetical among themselves.
    std::sort(keys.begin(), keys.end(), [&schema](const QString &a, const QString &b) {
        const int orderA = schema.order(a);
        const int orderB = schema.order(b);
        // The sign test must come first; by plain number the negative order of an unknown key
        // would sort it ahead of the known ones.
        if ((orderA < 0) != (orderB < 0))
            return orderB < 0;
        if (orderA >= 0)
            return orderA < orderB;
        return a < b;
    });

    QVector<Entry> entries;
    for (const QString &key : qAsConst(keys)) {
        Entry entry;
        entry.key = key;
        entry.inLeft = left.contains(key);
        entry.inRight = right.contains(key);
        entry.left = left.value(key);
        entry.right = right.value(key);
        // Both flags are needed: a missing key reads as an empty string, so text alone would
        // equate it with an empty value.
        if (entry.inLeft && entry.inRight && entry.left == entry.right)
            continue;
        const VSettingDef *def = schema.find(key);
        entry.name = def ? def->name() : key;
        entry.secret = def && def->isSecret();
        entries << entry;
    }
    return entries;
}

QVector<VSettingsDiff::Entry> VSettingsDiff::compare(const VSettings &left, const VSettings &right)
{
    return compare(VSettingsSchema::textValues(left.map()), VSettingsSchema::textValues(right.map()));
}

QString VSettingsDiff::absentText()
{
    return tr("(absent)");
}
