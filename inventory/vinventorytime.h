#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// A time as a person gives it to the inventory's questions (--at,
// --not-reached-since, --since, --until, the Changes view's fields):
//   2027-01-03                   the start of that day
//   2027-01-03 13:16[:25]        the form the tool prints (local time)
//   2027-01-03T13:16[:25[.250]]  ISO 8601, local time unless it ends in
//                                Z or an offset (+01:00, +0100, +01)
// Nothing else: a text with anything before or after one of these forms
// is no time, so that "2027-01-03garbage" is refused instead of being read
// as the start of that day.
class VInventoryTime
{
    Q_DECLARE_TR_FUNCTIONS(VInventoryTime)

public:
    // An invalid QDateTime for a text of no accepted form.
    static QDateTime parse(const QString &text);
    // parse(), or false with a message naming the option and the value.
    static bool parse(const QString &text, const QString &what, QDateTime *time, QString *error);
    // The accepted forms, for help texts and messages.
    static QString forms();
};
