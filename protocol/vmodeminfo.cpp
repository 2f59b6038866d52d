#include "protocol/vmodeminfo.h"

VModemInfo::Item VModemInfo::parseLine(const QString &line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return Item{line.trimmed(), QString()};
    return Item{line.left(equals), line.mid(equals + 1).trimmed()};
}

QVector<VModemInfo::Item> VModemInfo::parse(const QStringList &lines)
{
    QVector<Item> items;
    items.reserve(lines.size());
    for (const QString &line : lines)
        items.append(parseLine(line));
    return items;
}

QString VModemInfo::value(const QStringList &lines, const QString &code)
{
    for (const QString &line : lines) {
        const Item item = parseLine(line);
        if (item.code == code)
            return item.value;
    }
    return QString();
}
