/*
 * Turns values into the cells of one CSV line; the caller adds the line end. field() guards
 * formulas first, then rewrites control characters, and quotes last, so that the quotes enclose
 * the finished text.
 */
#include "cli/clicsv.h"

#include <QRegularExpression>

namespace {

bool isNumber(const QString &text)
{
    // The whole text must match: -73 and +1.5 are numbers and stay bare, while 1e5 or -73 dBm are
    // not.
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+(\\.\\d+)?$"));
    return number.match(text).hasMatch();
}

bool startsFormula(const QString &text)
{
    if (text.isEmpty() || isNumber(text))
        return false;
    const QChar first = text.at(0);
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
           || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

} // namespace

QString CliCsv::field(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    if (startsFormula(text))
        out += QLatin1Char('\'');
    for (const QChar c : text) {
        const ushort code = c.unicode();
        const bool kept = c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
        // C0 controls, DEL and the C1 range go: ESC (0x1B) becomes \x1b.
        if (!kept && (code < 0x20 || (code >= 0x7F && code < 0xA0)))
            out += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (out.contains(QLatin1Char(',')) || out.contains(QLatin1Char('"')) || out.contains(QLatin1Char('\n'))
        || out.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair goes on: a"b becomes "a""b".
        out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out = QLatin1Char('"') + out + QLatin1Char('"');
    }
    return out;
}

QString CliCsv::line(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &text : fields)
        quoted << field(text);
    return quoted.join(QLatin1Char(','));
}
