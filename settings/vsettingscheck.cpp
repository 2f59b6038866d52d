#include "settings/vsettingscheck.h"

#include "settings/vsettingsfile.h"

#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Keys go out in commands as "KEY=value;": only letters, digits and "_"
// stay clear of the command syntax.
bool isPlainKey(const QString &key)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(key).hasMatch();
}

// same rule as the modem command vocabulary
bool canCarryValue(const QString &value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// A key or section name as the INI file writes it, back to the name
// QSettings gives: "\" stands for "/", "%XX" and "%UXXXX" for a character.

} // namespace

QVector<VSettingsCheck::Finding> VSettingsCheck::check(const QMap<QString, QString> &values,
                                                       const QHash<QString, int> &lines)
{
    const VSettingsSchema &schema = VSettingsSchema::instance();
    QVector<Finding> findings;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &key = it.key();
        const int line = lines.value(key, 0);
        if (!isPlainKey(key)) {
            // Such a key is unknown as well; one finding says enough.
            findings << Finding{line, key, tr("the key holds characters other than Latin letters, digits and \"_\"")};
        } else if (!schema.find(key)) {
            findings << Finding{line, key, tr("unknown key: no field in the window shows it")};
        } else {
            const QString problem = schema.problem(key, it.value());
            if (!problem.isEmpty())
                findings << Finding{line, key, problem};
        }
        if (!canCarryValue(it.value()))
            findings << Finding{line, key,
                                tr("the value cannot be sent to the modem: "
                                   "it contains \";\", a line break or a character outside Latin-1")};
    }

    // Stable: a key's own findings keep their order.
    std::stable_sort(findings.begin(), findings.end(), [&schema](const Finding &a, const Finding &b) {
        if (a.line != b.line)
            return a.line < b.line;
        const int orderA = schema.order(a.key);
        const int orderB = schema.order(b.key);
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
