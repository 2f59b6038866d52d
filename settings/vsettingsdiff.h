#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QVector>

class VSettings;

// The keys in which two sets of settings differ, for showing to the user:
// a key held by one side only counts as a difference. Values are compared
// as text, the way every consumer reads them, so 1 and "1" are equal.
class VSettingsDiff
{
    Q_DECLARE_TR_FUNCTIONS(VSettingsDiff)

public:
    struct Entry
    {
        QString key;
        QString name; // the field's translated name, or the key
        // Empty where that side lacks the key; inLeft/inRight tell an
        // absent key from an empty value.
        QString left;
        QString right;
        bool inLeft = true;
        bool inRight = true;
        // A password or PIN: whoever shows the entry should mask the values.
        bool secret = false;
    };

    // Differences in form order, then keys the form does not know, in
    // alphabetical order.
    static QVector<Entry> compare(const QMap<QString, QString> &left, const QMap<QString, QString> &right);
    static QVector<Entry> compare(const VSettings &left, const VSettings &right);

    // What to show in place of the value of a side that lacks the key.
    static QString absentText();
};
