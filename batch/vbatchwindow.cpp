#include "batch/vbatchwindow.h"

#include <QStringList>

namespace {
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time;
}
constexpr qint64 DayMs = 24 * 3600 * 1000LL;
} // namespace

bool VBatchWindow::parse(const QString &text, const QString &timeZone, VBatchWindow *window, QString *error)
{
    const QStringList ends = text.split(QLatin1Char('-'));
    VBatchWindow parsed;
    if (ends.size() == 2) {
        parsed.m_open = parseTime(ends.at(0));
        parsed.m_close = parseTime(ends.at(1));
    }
    if (!parsed.m_open.isValid() || !parsed.m_close.isValid() || parsed.m_open == parsed.m_close) {
        *error = tr("\"%1\" is not a window such as 01:00-05:00").arg(text);
        return false;
    }
    if (!timeZone.isEmpty()) {
        parsed.m_zone = QTimeZone(timeZone.toUtf8());
        if (!parsed.m_zone.isValid()) {
            *error = tr("\"%1\" is not a time zone such as Europe/Moscow or UTC").arg(timeZone);
            return false;
        }
        parsed.m_ownZone = true;
    }
    parsed.m_set = true;
    *window = parsed;
    return true;
}

QTime VBatchWindow::timeOf(const QDateTime &when) const
{
    return (m_ownZone ? when.toTimeZone(m_zone) : when.toLocalTime()).time();
}

bool VBatchWindow::contains(const QDateTime &when) const
{
    if (!m_set)
        return true;
    const QTime now = timeOf(when);
    if (m_open < m_close)
        return now >= m_open && now < m_close;
    return now >= m_open || now < m_close; // over midnight
}

qint64 VBatchWindow::msUntilOpen(const QDateTime &when) const
{
    if (contains(when))
        return 0;
    // By the clock of the day: a change of the clock (summer time) is
    // caught by the caller looking again.
    qint64 ms = timeOf(when).msecsTo(m_open);
    if (ms < 0)
        ms += DayMs;
    return ms;
}

QString VBatchWindow::text() const
{
    const QString format = m_open.second() || m_close.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    QString range = m_open.toString(format) + QLatin1Char('-') + m_close.toString(format);
    if (m_ownZone)
        range += QLatin1Char(' ') + QString::fromUtf8(m_zone.id());
    return range;
}
