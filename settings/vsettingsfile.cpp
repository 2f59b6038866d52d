#include "settings/vsettingsfile.h"

#include "settings/vsettingssendcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextCodec>

namespace {

const QByteArray Utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QString GeneralSection = QStringLiteral("General");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// QSettings itself reads bytes as Latin-1 and writes everything beyond
// ASCII as escapes, so its own files read the same either way. A file
// written by hand in an editor is UTF-8 far more often, and Latin-1 text
// with letters beyond ASCII is almost never valid UTF-8.
QString decode(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForMib(106);
    QTextCodec::ConverterState state;
    const QString text = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QString::fromLatin1(bytes);
}

// The character a one-letter escape stands for; 0 when it is none.
char simpleEscape(QChar c)
{
    switch (c.unicode()) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
        return '"';
    case '?':
        return '?';
    case '\'':
        return '\'';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'f')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    return value < base ? value : -1;
}

class Parser
{
    Q_DECLARE_TR_FUNCTIONS(VSettingsFile)

public:
    VSettingsFile::Result run(const QByteArray &bytes);

private:
    bool parseLine(QStringView line);
    bool parseValue(const QString &key, QStringView raw, QString *value);
    bool unwrapStoredForm(const QString &key, QString *value);
    bool fail(const QString &reason);

    VSettingsFile::Result m_result;
    int m_lineNumber = 0;
    bool m_inGeneral = true; // keys before any heading belong to [General]
    QString m_section;
    QHash<QString, int> m_lineOfKey;
};

bool Parser::fail(const QString &reason)
{
    m_result.ok = false;
    m_result.values.clear();
    m_result.reason = reason;
    m_result.line = m_lineNumber;
    m_result.error = m_lineNumber > 0 ? tr("line %1: %2").arg(QString::number(m_lineNumber), reason) : reason;
    return false;
}

VSettingsFile::Result Parser::run(const QByteArray &bytes)
{
    if (bytes.size() > VSettingsFile::MaxSize) {
        fail(tr("the file is larger than 1 MiB, which no settings file is"));
        return m_result;
    }
    // An editor's byte-order mark would otherwise become part of the first line.
    const QByteArray body = bytes.startsWith(Utf8ByteOrderMark) ? bytes.mid(Utf8ByteOrderMark.size()) : bytes;
    const QString text = decode(body);

    int start = 0;
    while (start < text.size() || (start == text.size() && m_lineNumber == 0)) {
        ++m_lineNumber;
        int end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        if (!parseLine(QStringView(text).mid(start, end - start)))
            return m_result;
        // CR LF, a lone LF and a lone CR each end one line.
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }

    if (m_result.values.isEmpty()) {
        m_lineNumber = 0;
        fail(tr("it holds no settings: this is not a settings file"));
        m_result.noSettings = true;
        return m_result;
    }
    m_result.ok = true;
    m_result.lines = m_lineOfKey;
    return m_result;
}

bool Parser::parseLine(QStringView line)
{
    for (const QChar c : line) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return fail(tr("a control character (code %1): this is not a text file").arg(QString::number(c.unicode())));
    }
    int from = 0;
    while (from < line.size() && isBlank(line.at(from)))
        ++from;
    line = line.mid(from);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
        return true;

    if (line.startsWith(QLatin1Char('['))) {
        const int close = line.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(tr("the section heading has no \"]\""));
        if (!line.mid(close + 1).trimmed().isEmpty())
            return fail(tr("text after the section heading"));
        m_section = line.mid(1, close - 1).trimmed().toString();
        m_inGeneral = m_section == GeneralSection;
        return true;
    }

    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return fail(tr("neither a setting (KEY=value), a section heading nor a comment"));
    const QString key = line.left(equals).trimmed().toString();
    if (key.isEmpty())
        return fail(tr("no key before \"=\""));
    if (!VSettingsSendCheck::canSendKey(key))
        return fail(VSettingsSendCheck::keyText(key));
    if (!m_inGeneral)
        return fail(tr("%1 lies in the section [%2]; settings belong in [General]").arg(key, m_section));
    if (m_lineOfKey.contains(key))
        return fail(
            tr("%1 is given a second time (first on line %2)").arg(key, QString::number(m_lineOfKey.value(key))));

    QString value;
    if (!parseValue(key, line.mid(equals + 1), &value))
        return false;
    m_lineOfKey.insert(key, m_lineNumber);
    m_result.values.insert(key, value);
    return true;
}

// QSettings' value syntax: blanks around an unquoted value dropped, double
// quotes around text that holds ";", "," or "=" or blanks at its ends,
// C-style backslash escapes. Unlike QSettings, an unquoted "," stays in the
// value instead of making a list.
bool Parser::parseValue(const QString &key, QStringView raw, QString *value)
{
    QString result;
    int i = 0;
    while (i < raw.size() && isBlank(raw.at(i)))
        ++i;
    // Trailing blanks of unquoted text are dropped, but not those that
    // came from quotes or escapes.
    int keepUpTo = 0;
    bool inQuotes = false;
    while (i < raw.size()) {
        const QChar c = raw.at(i++);
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            keepUpTo = result.size();
            if (!inQuotes) {
                while (i < raw.size() && isBlank(raw.at(i)))
                    ++i;
            }
            continue;
        }
        if (c == QLatin1Char(';') && !inQuotes) {
            return fail(tr("the value of %1 holds \";\" outside double quotes, where the value would end; "
                           "put the value in double quotes if \";\" belongs to it")
                            .arg(key));
        }
        if (c != QLatin1Char('\\')) {
            result += c;
            continue;
        }
        if (i >= raw.size())
            return fail(tr("the value of %1 ends in \"\\\"").arg(key));
        const QChar e = raw.at(i++);
        const char simple = simpleEscape(e);
        if (simple) {
            result += QLatin1Char(simple);
        } else if (e == QLatin1Char('x') || digitValue(e, 8) >= 0) {
            // "\x" and hexadecimal digits, or octal digits: a character code.
            const int base = e == QLatin1Char('x') ? 16 : 8;
            uint code = base == 8 ? uint(digitValue(e, 8)) : 0;
            int digits = base == 8 ? 1 : 0;
            for (; i < raw.size() && digitValue(raw.at(i), base) >= 0; ++i, ++digits) {
                code = code * uint(base) + uint(digitValue(raw.at(i), base));
                if (code > 0xFFFF)
                    break;
            }
            if (digits == 0 || code > 0xFFFF)
                return fail(tr("the value of %1 holds an escape that is not a character").arg(key));
            result += QChar(ushort(code));
        } else {
            // QSettings would drop it silently: "C:\Users" would lose "U".
            // The character is not named: the value may be a password.
            return fail(tr("the value of %1 holds a backslash that starts no escape; "
                           "write \"\\\\\" for a backslash")
                            .arg(key));
        }
        keepUpTo = result.size();
    }
    if (inQuotes)
        return fail(tr("the value of %1 opens a double quote and does not close it").arg(key));
    while (result.size() > keepUpTo && isBlank(result.at(result.size() - 1)))
        result.chop(1);
    if (!unwrapStoredForm(key, &result))
        return false;
    *value = result;
    return true;
}

// QSettings marks text that starts with "@" by doubling it and stores
// values that are not plain text in "@Type(...)" forms.
bool Parser::unwrapStoredForm(const QString &key, QString *value)
{
    if (!value->startsWith(QLatin1Char('@')))
        return true;
    if (value->startsWith(QLatin1String("@@"))) {
        value->remove(0, 1);
        return true;
    }
    if (!value->endsWith(QLatin1Char(')')))
        return true;
    for (const char *form : {"@ByteArray(", "@String("}) {
        const QLatin1String prefix(form);
        if (value->startsWith(prefix)) {
            *value = value->mid(prefix.size(), value->size() - prefix.size() - 1);
            return true;
        }
    }
    // What QSettings writes for a value that was never set.
    if (*value == QLatin1String("@Invalid()")) {
        value->clear();
        return true;
    }
    for (const char *form : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
        if (value->startsWith(QLatin1String(form)))
            return fail(tr("the value of %1 is stored data of another kind, not text").arg(key));
    }
    return true;
}

} // namespace

VSettingsFile::Result VSettingsFile::parse(const QByteArray &bytes)
{
    return Parser().run(bytes);
}

VSettingsFile::Result VSettingsFile::read(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName().isEmpty() ? fileName : info.fileName();
    Result result;
    const auto refuse = [&](const QString &reason) {
        result.ok = false;
        result.reason = reason;
        result.error = tr("%1: %2").arg(name, reason);
        return result;
    };
    if (!info.exists())
        return refuse(tr("no such file"));
    if (!info.isFile())
        return refuse(tr("not a file"));
    if (info.size() > MaxSize)
        return refuse(tr("the file is larger than 1 MiB, which no settings file is"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // One byte beyond the limit tells a file that grew since.
    const QByteArray bytes = file.read(MaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());

    result = parse(bytes);
    if (!result.ok) {
        result.error = result.line > 0 ? tr("%1, line %2: %3").arg(name, QString::number(result.line), result.reason)
                                       : tr("%1: %2").arg(name, result.reason);
    }
    return result;
}
