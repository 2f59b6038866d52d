/*
 * Turns a typed date or time into a QDateTime, with an invalid one as the sign of refusal. A
 * pattern first fixes the shape, then the date, the time of day and the offset are checked for
 * range. The overload with an error text wraps the plain one and adds the message.
 */
#include "inventory/vinventorytime.h"

#include <QRegularExpression>
#include <QTimeZone>

QDateTime VInventoryTime::parse(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})" // date
                       "(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?" // time of day
                       "(Z|[+-]\\d{2}(?::?\\d{2})?)?)?$")); // zone, only with a time
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return QDateTime();
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return QDateTime();
    // A date alone gives the day's first moment, which is not 00:00 where a clock change skips
    // midnight.
    if (match.captured(4).isEmpty())
        return date.startOfDay();
    int milliseconds = 0;
    // Padded, then cut to three digits: "5" becomes "500", 500 ms, and "250999" becomes 250 ms,
    // without rounding.
    if (!match.captured(7).isEmpty())
        milliseconds = match.captured(7).leftJustified(3, QLatin1Char('0')).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), milliseconds);
    if (!time.isValid())
        return QDateTime();
    const QString zone = match.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone == QLatin1String("Z"))
        return QDateTime(date, time, Qt::UTC);
    const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 14 || minutes > 59)
        return QDateTime();
    // "-03:30" leaves the digits 0330, so the offset is -(3 * 3600 + 30 * 60) = -12600 seconds.
    const int offset = (zone.startsWith(QLatin1Char('-')) ? -1 : 1) * (hours * 3600 + minutes * 60);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

bool VInventoryTime::parse(const QString &text, const QString &what, QDateTime *time, QString *error)
{
    *time = parse(text);
    if (time->isValid())
        return true;
    *error = tr("%1: \"%2\" is no time (%3)").arg(what, text, forms());
    return false;
}

QString VInventoryTime::forms()
{
    return tr("yyyy-MM-dd, yyyy-MM-dd HH:mm[:ss] or ISO 8601 yyyy-MM-ddTHH:mm[:ss][Z|+HH:MM]");
}
