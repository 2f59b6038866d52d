#include "protocol/vmodeminfo.h"

namespace {
// The information dialog's labels, in the order the modem sends them. The
// texts keep the dialog's translation context.
struct Label
{
    const char *code;
    const char *text;
};
constexpr Label Labels[] = {
    {"HARD", QT_TRANSLATE_NOOP("Info", "Hardware ID")},    {"SOFT", QT_TRANSLATE_NOOP("Info", "Software ID")},
    {"TYPE", QT_TRANSLATE_NOOP("Info", "Device Model")},   {"CELL", QT_TRANSLATE_NOOP("Info", "Network Technology")},
    {"CGMM", QT_TRANSLATE_NOOP("Info", "Module Type")},    {"CGMR", QT_TRANSLATE_NOOP("Info", "Module Software ID")},
    {"IMEI", QT_TRANSLATE_NOOP("Info", "IMEI")},           {"IMSI", QT_TRANSLATE_NOOP("Info", "IMSI")},
    {"CCID", QT_TRANSLATE_NOOP("Info", "CCID")},           {"OPER", QT_TRANSLATE_NOOP("Info", "Operator")},
    {"SYGN", QT_TRANSLATE_NOOP("Info", "Signal Quality")}, {"TIME", QT_TRANSLATE_NOOP("Info", "Date/Time")},
};
} // namespace

VModemInfo VModemInfo::parse(const QStringList &lines)
{
    VModemInfo info;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        Item item;
        // Trimming also drops the line's CR LF: "SYGN=21,0\r\n" becomes code "SYGN" with value
        // "21,0". A repeated code is kept as a second item.
        item.code = (equals < 0 ? line : line.left(equals)).trimmed();
        item.value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        info.m_items.append(item);
    }
    return info;
}

QString VModemInfo::value(const QString &code) const
{
    for (const Item &item : m_items) {
        if (item.code == code)
            return item.value;
    }
    // An item with an empty value gives the same result as a missing one; contains() tells them
    // apart.
    return QString();
}

bool VModemInfo::contains(const QString &code) const
{
    for (const Item &item : m_items) {
        if (item.code == code)
            return true;
    }
    return false;
}

VSignalReading VModemInfo::signalReading(const QDateTime &timestamp) const
{
    VSignalReading reading;
    reading.timestamp = timestamp;
    reading.raw = signal();
    reading.operatorName = operatorName();
    reading.technology = cell();
    // Derived from the same raw text, so the shown value and the level cannot disagree.
    reading.quality = VSignalQuality::fromText(reading.raw);
    return reading;
}

QString VModemInfo::label(const QString &code)
{
    for (const Label &label : Labels) {
        if (code == QLatin1String(label.code))
            return QCoreApplication::translate("Info", label.text);
    }
    return code;
}

QString VModemInfo::labelledText(const QString &lineEnd) const
{
    QString text;
    // Padding never cuts: a label longer than LabelWidth stays whole and pushes its value to the
    // right.
    for (const Item &item : m_items)
        text += label(item.code).leftJustified(LabelWidth) + item.value + lineEnd;
    return text;
}

QStringList VModemInfo::codeValueLines() const
{
    QStringList lines;
    // An item that came without "=" gains one here: "ABC" is written as "ABC=".
    for (const Item &item : m_items)
        lines << item.code + QLatin1Char('=') + item.value;
    return lines;
}
