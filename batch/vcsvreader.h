#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads comma-separated text as spreadsheets write it: fields in double
// quotes may hold commas, line breaks and doubled quotes (""); a record ends
// at a line break outside quotes (LF, CR LF or a lone CR). Every record and field keeps
// where it began in the text, so that a finding can point at it.
class VCsvReader
{
    Q_DECLARE_TR_FUNCTIONS(VCsvReader)

public:
    struct Field
    {
        QString text;
        int column = 0; // 1-based, in characters, where the field begins
    };
    struct Record
    {
        int line = 0; // 1-based line on which the record begins
        QVector<Field> fields;
        // A line with nothing on it; readers usually pass over it.
        bool isBlank() const { return fields.size() == 1 && fields.first().text.isEmpty(); }
    };
    struct Problem
    {
        int line = 0;
        int column = 0;
        QString text; // translated
    };

    // Splits the whole text. A quoting fault ends its record: the reader
    // goes on at the next line, so one bad row does not hide the others.
    static QVector<Record> parse(const QString &text, QVector<Problem> *problems);

    // A field as written into a file: quoted when it holds a comma, a quote,
    // a line break or blanks at either end.
    static QString quoted(const QString &field);
};
