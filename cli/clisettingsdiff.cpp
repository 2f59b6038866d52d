/*
 * Turns the differences between a modem's settings and a settings file into a text table, a JSON
 * array or a list of keys. compare() picks the entries, and the three renderers take its result
 * and keep its order. The table and the JSON each pass both values of an entry through a helper
 * that settles absent and secret values first, so a password's text reaches neither. Nothing is
 * kept between calls.
 */
#include "cli/clisettingsdiff.h"

#include "cli/clioutput.h"
#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"

#include <QJsonObject>

namespace {
QString shown(const CliSettingsDiff::Difference &d, bool present, const QString &value)
{
    // Absence is tested before secrecy: a password the modem does not have reads as absent, not as
    // masked.
    if (!present)
        return VSettingsDiff::absentText();
    // An empty secret hides nothing: the mask would read as a password set.
    if (d.secret && value.isEmpty())
        return CliSettingsDiff::tr("(empty)");
    return d.secret ? CliSettingsDiff::maskedValue() : CliOutput::printable(CliSettingsDiff::shownValue(d.key, value));
}

QJsonValue jsonValue(const CliSettingsDiff::Difference &d, bool present, const QString &value)
{
    if (!present)
        return QJsonValue(QJsonValue::Null);
    // Absent, empty and set stay distinct for a secret: null, "" and the mask. Other values go out
    // raw, without the choice label or the printable() step the table applies.
    return d.secret && !value.isEmpty() ? CliSettingsDiff::maskedValue() : value;
}
} // namespace

QVector<CliSettingsDiff::Difference> CliSettingsDiff::compare(const VSettings &modem, const VSettings &file)
{
    QVector<Difference> differences;
    // The modem is the left side and the file the right. The MODEM and FILE columns and the JSON
    // members rely on this order, and so does the inRight filter below.
    const QVector<VSettingsDiff::Entry> entries = VSettingsDiff::compare(modem, file);
    for (const VSettingsDiff::Entry &entry : entries) {
        if (entry.inRight)
            differences.append(entry);
    }
    return differences;
}

QString CliSettingsDiff::shownValue(const QString &key, const QString &value)
{
    // A choice as the window's form shows it, its code beside it: "4" alone
    // means nothing to a reader, the label alone hides what the file holds.
    const VSettingDef *def = VSettingsSchema::instance().find(key);
    if (!def || def->kind != VSettingDef::Kind::Choice)
        return value;
    bool ok = false;
    const int code = value.toInt(&ok, 10);
    // Only the plain decimal form gets a label. "04" parses to 4, but QString::number(4) gives
    // "4", so "04" is shown bare, just as the file holds it.
    if (!ok || !def->listsChoice(code) || value != QString::number(code))
        return value;
    return tr("%1 (%2)").arg(def->choiceLabel(code), value);
}

QString CliSettingsDiff::table(const QVector<Difference> &differences)
{
    const QStringList heading = {tr("KEY"), tr("NAME"), tr("MODEM"), tr("FILE")};
    QVector<QStringList> rows = {heading};
    for (const Difference &d : differences)
        rows.append({d.key, d.name, shown(d, d.inLeft, d.left), shown(d, d.inRight, d.right)});

    // The last column is not padded: no trailing blanks.
    QVector<int> widths(heading.size() - 1, 0);
    for (const QStringList &row : qAsConst(rows)) {
        // The heading is among the rows, so a column is at least as wide as its title. With a
        // longest key of 10 characters, the first column takes 12, the two extra being the gap.
        // The loop bound leaves out the fourth column, which row.last() adds below.
        for (int c = 0; c < widths.size(); ++c)
            widths[c] = qMax(widths[c], row.at(c).size());
    }
    QString text;
    for (const QStringList &row : qAsConst(rows)) {
        for (int c = 0; c < widths.size(); ++c)
            text += row.at(c).leftJustified(widths[c] + 2);
        text += row.last() + QLatin1Char('\n');
    }
    return text;
}

QJsonArray CliSettingsDiff::json(const QVector<Difference> &differences)
{
    QJsonArray array;
    for (const Difference &d : differences) {
        // These member names are fixed, unlike the table's headings, which go through tr() and may
        // change with the language.
        array.append(QJsonObject{
            {QStringLiteral("key"), d.key},
            {QStringLiteral("name"), d.name},
            {QStringLiteral("modem"), jsonValue(d, d.inLeft, d.left)},
            {QStringLiteral("file"), jsonValue(d, d.inRight, d.right)},
        });
    }
    return array;
}

QStringList CliSettingsDiff::keys(const QVector<Difference> &differences)
{
    QStringList out;
    for (const Difference &d : differences)
        out << d.key;
    return out;
}
