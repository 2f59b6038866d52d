#include "batch/vcsvreader.h"

QVector<VCsvReader::Record> VCsvReader::parse(const QString &input, QVector<Problem> *problems)
{
    QVector<Record> records;
    QString text = input;
    // A spreadsheet's UTF-8 export may begin with a byte order mark.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Every line end the way some editor writes it (LF, CR LF, a lone CR
    // as old Mac programs do) ends a line alike.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const int size = text.size();
    int pos = 0;
    int line = 1;
    int lineStart = 0;
    auto problem = [&](int at, int atLine, int atLineStart, const QString &why) {
        if (problems)
            problems->append(Problem{atLine, at - atLineStart + 1, why});
    };
    auto skipToNextLine = [&] {
        while (pos < size && text.at(pos) != QLatin1Char('\n'))
            ++pos;
        if (pos < size) {
            ++pos;
            ++line;
            lineStart = pos;
        }
    };

    while (pos < size) {
        Record record;
        record.line = line;
        bool broken = false;
        bool recordEnded = false;
        while (!recordEnded) {
            Field field;
            field.column = pos - lineStart + 1;
            if (pos < size && text.at(pos) == QLatin1Char('"')) {
                const int openAt = pos;
                const int openLine = line;
                const int openLineStart = lineStart;
                ++pos;
                bool closed = false;
                while (pos < size) {
                    const QChar c = text.at(pos);
                    if (c == QLatin1Char('"')) {
                        if (pos + 1 < size && text.at(pos + 1) == QLatin1Char('"')) {
                            field.text += c;
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\n')) {
                        ++line;
                        lineStart = pos + 1;
                    }
                    field.text += c;
                    ++pos;
                }
                if (!closed) {
                    problem(openAt, openLine, openLineStart, tr("the quote opened here is never closed"));
                    return records;
                }
                // Only the end of the field may follow the closing quote.
                if (pos < size && text.at(pos) == QLatin1Char('\r') && pos + 1 < size
                    && text.at(pos + 1) == QLatin1Char('\n'))
                    ++pos;
                if (pos < size && text.at(pos) != QLatin1Char(',') && text.at(pos) != QLatin1Char('\n')) {
                    problem(
                        pos, line, lineStart,
                        tr("text after the closing quote of a field; a quote inside a quoted field is written twice (\"\")"));
                    broken = true;
                    skipToNextLine();
                    break;
                }
            } else {
                while (pos < size) {
                    const QChar c = text.at(pos);
                    if (c == QLatin1Char(',') || c == QLatin1Char('\n'))
                        break;
                    if (c == QLatin1Char('"')) {
                        problem(
                            pos, line, lineStart,
                            tr("a quote inside a field that does not begin with one; quote the whole field and write the quote twice (\"\")"));
                        broken = true;
                        break;
                    }
                    if (c == QLatin1Char('\r') && pos + 1 < size && text.at(pos + 1) == QLatin1Char('\n')) {
                        ++pos;
                        continue;
                    }
                    field.text += c;
                    ++pos;
                }
                if (broken) {
                    skipToNextLine();
                    break;
                }
            }
            record.fields.append(field);
            if (pos >= size) {
                recordEnded = true;
            } else if (text.at(pos) == QLatin1Char(',')) {
                ++pos;
                // A comma at the very end still opens one more (empty) field.
                if (pos >= size) {
                    Field last;
                    last.column = pos - lineStart + 1;
                    record.fields.append(last);
                    recordEnded = true;
                }
            } else {
                // The line feed that ends the record.
                ++pos;
                ++line;
                lineStart = pos;
                recordEnded = true;
            }
        }
        if (!broken)
            records.append(record);
    }
    return records;
}

QString VCsvReader::quoted(const QString &field)
{
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))
                             || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))
                             || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needsQuotes)
        return field;
    QString out = field;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}
