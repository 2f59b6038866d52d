#include "cli/clisettingsdiff.h"

#include "cli/clioutput.h"
#include "cli/clisettingscatalog.h"
#include "settings/vsettings.h"

#include <QJsonObject>

namespace {
QString shown(const QVariant &value)
{
    return value.isValid() ? CliOutput::printable(value.toString()) : CliSettingsDiff::tr("(absent)");
}

QJsonValue jsonValue(const QVariant &value)
{
    return value.isValid() ? QJsonValue(value.toString()) : QJsonValue(QJsonValue::Null);
}
} // namespace

QVector<CliSettingsDiff::Difference> CliSettingsDiff::compare(const VSettings &modem, const VSettings &file)
{
    const QStringList keys = file.map().keys();
    QVector<Difference> differences;
    for (const QString &key : qAsConst(keys)) {
        const QVariant modemValue = modem.value(key);
        const QVariant fileValue = file.value(key);
        if (modemValue.isValid() != fileValue.isValid() || modemValue.toString() != fileValue.toString())
            differences.append({key, modemValue, fileValue});
    }
    return differences;
}

QString CliSettingsDiff::table(const QVector<Difference> &differences)
{
    const QStringList heading = {tr("KEY"), tr("NAME"), tr("MODEM"), tr("FILE")};
    QVector<QStringList> rows = {heading};
    for (const Difference &d : differences)
        rows.append({d.key, CliSettingsCatalog::displayName(d.key), shown(d.modem), shown(d.file)});

    // The last column is not padded: no trailing blanks.
    QVector<int> widths(heading.size() - 1, 0);
    for (const QStringList &row : qAsConst(rows)) {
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
        array.append(QJsonObject{
            {QStringLiteral("key"), d.key},
            {QStringLiteral("name"), CliSettingsCatalog::displayName(d.key)},
            {QStringLiteral("modem"), jsonValue(d.modem)},
            {QStringLiteral("file"), jsonValue(d.file)},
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
