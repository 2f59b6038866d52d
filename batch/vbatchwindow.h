#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

// A maintenance window: rows start only between its opening and its end,
// each day, in local time or in a time zone of its own. "01:00-05:00";
// "22:00-04:00" runs over midnight; seconds may be given ("01:00:30").
class VBatchWindow
{
    Q_DECLARE_TR_FUNCTIONS(VBatchWindow)

public:
    // False, with the reason, for a text that is not HH:MM-HH:MM or a
    // time zone that is not known (an IANA name such as Europe/Moscow).
    static bool parse(const QString &text, const QString &timeZone, VBatchWindow *window, QString *error);

    bool isSet() const { return m_set; }
    bool contains(const QDateTime &when) const;
    // How long from when until it opens; 0 when it is open.
    qint64 msUntilOpen(const QDateTime &when) const;
    // "01:00-05:00" (with the time zone when one was given).
    QString text() const;

private:
    QTime timeOf(const QDateTime &when) const;

    bool m_set = false;
    QTime m_open;
    QTime m_close;
    QTimeZone m_zone;
    bool m_ownZone = false;
};
