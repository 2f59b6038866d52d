#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The data lines of the INFO answer: "CODE=value" CR LF each. Codes are
// mostly four letters, but not always: the code runs up to the first "="
// and the value is the rest, so a short code keeps its whole value and a
// value may hold "=" itself. Every reader of INFO lines splits them here.
class VModemInfo
{
public:
    struct Item
    {
        QString code;
        QString value; // white space at both ends (the CR LF) removed
    };

    // A line without "=" is a code with an empty value.
    static Item parseLine(const QString &line);
    static QVector<Item> parse(const QStringList &lines);
    // The value of the first line with that code; empty when none has it.
    static QString value(const QStringList &lines, const QString &code);
};
