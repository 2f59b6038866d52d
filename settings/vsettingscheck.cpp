#include "settings/vsettingscheck.h"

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
QString unescapedIniName(const QString &written)
{
    QString name;
    for (int i = 0; i < written.size(); ++i) {
        const QChar c = written.at(i);
        if (c == QLatin1Char('\\')) {
            name += QLatin1Char('/');
            continue;
        }
        if (c == QLatin1Char('%')) {
            const bool wide = written.midRef(i + 1, 1) == QLatin1String("U");
            const int digits = wide ? 4 : 2;
            bool ok = false;
            const ushort code = written.mid(i + 1 + (wide ? 1 : 0), digits).toUShort(&ok, 16);
            if (ok) {
                name += QChar(code);
                i += digits + (wide ? 1 : 0);
                continue;
            }
        }
        name += c;
    }
    return name;
}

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
    QHash<QString, int> lines;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QString section;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // [General] in any case holds the keys without a group; a group
            // really named General is written [%General].
            const QString written = line.mid(1, line.size() - 2).trimmed();
            if (written.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            else if (written == QLatin1String("%General"))
                section = QStringLiteral("General");
            else
                section = unescapedIniName(written);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString key = unescapedIniName(line.left(equals).trimmed());
        if (!section.isEmpty())
            key.prepend(section + QLatin1Char('/'));
        // QSettings takes the last of repeated keys; so does the line.
        lines.insert(key, number);
    }
    return lines;
}
