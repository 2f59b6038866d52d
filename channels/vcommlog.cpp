#include "channels/vcommlog.h"

#include "channels/vcommlogsink.h"

#include <QDateTime>
#include <QStringList>

#include <cstring>

namespace {
constexpr int BytesPerLine = 16;
constexpr int HexColumnWidth = BytesPerLine * 3;
// Enough of an unfinished line to hold any key and its "=".
constexpr int KeptLineStart = 64;

bool isMnemonicChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isKeyChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isSecretKey(const VCommLog::SecretKeyTest &isSecret, const QByteArray &key)
{
    return !isSecret || isSecret(key);
}

// Marks bytes [from, first of stops or end) and returns where it stopped.
int markUntil(QByteArray &mask, const QByteArray &data, int from, const char *stops)
{
    int i = from;
    while (i < data.size() && !strchr(stops, data.at(i))) {
        mask[i] = 1;
        ++i;
    }
    return i;
}
} // namespace

VCommLog::VCommLog(QObject *parent)
    : QObject(parent)
{
}

void VCommLog::addSink(VCommLogSink *sink)
{
    if (sink && !m_sinks.contains(sink))
        m_sinks.append(sink);
}

void VCommLog::removeSink(VCommLogSink *sink)
{
    m_sinks.removeAll(sink);
}

QByteArray VCommLog::secretMask(const QByteArray &data, const SecretKeyTest &isSecret)
{
    QByteArray mask(data.size(), 0);

    // Meter password message: SOH "P1" STX "(" password ")" ETX BCC. The
    // password ends at the last ")" ETX, so a ")" inside it does not end
    // it; the check byte, worked out from the password, is masked too.
    static const QByteArray meterPassword = QByteArrayLiteral("\x01P1\x02(");
    if (data.startsWith(meterPassword)) {
        const int close = data.lastIndexOf(QByteArrayLiteral(")\x03"));
        const int end = close >= meterPassword.size() ? close : data.size();
        for (int i = meterPassword.size(); i < end; ++i)
            mask[i] = 1;
        if (close >= meterPassword.size() && close + 2 < data.size())
            mask[close + 2] = 1;
        return mask;
    }

    // Modem command: MNEMONIC "=" arguments. Where a password ends cannot
    // be told by its ";" or CR, since a password may hold those (the
    // program refuses such passwords, but the log must not depend on it).
    int eq = 0;
    while (eq < data.size() && eq < 5 && isMnemonicChar(data.at(eq)))
        ++eq;
    if (eq < 2 || eq >= data.size() || data.at(eq) != '=')
        return mask;
    const int argument = eq + 1;

    // BLK: "BLK=" password ";" block number ";", then 513 raw bytes. The
    // password ends at the last ";digits;" of the header, which ends before
    // the raw bytes when the whole block is here (else more is masked, not
    // less).
    if (data.startsWith("BLK=")) {
        constexpr int BlockBytes = 513;
        const int headerEnd = data.size() > argument + BlockBytes ? data.size() - BlockBytes : data.size();
        int end = headerEnd;
        for (int semi = data.lastIndexOf(';', headerEnd - 1); semi > argument; semi = data.lastIndexOf(';', semi - 1)) {
            int digit = semi - 1;
            while (digit >= argument && data.at(digit) >= '0' && data.at(digit) <= '9')
                --digit;
            if (digit < semi - 1 && digit >= argument && data.at(digit) == ';') {
                end = digit;
                break;
            }
        }
        for (int i = argument; i < end; ++i)
            mask[i] = 1;
        return mask;
    }

    // PUT: "PUT=" password ";" then items KEY "=" value ";", then "*" or
    // "#" where the next item would start. The password runs up to the
    // first part that has the form of an item (KEY=) or the terminator.
    if (data.startsWith("PUT=")) {
        int item = argument;
        int passwordEnd = data.size();
        for (int semi = data.indexOf(';', argument); semi >= 0; semi = data.indexOf(';', semi + 1)) {
            const int next = semi + 1;
            if (next < data.size() && (data.at(next) == '*' || data.at(next) == '#') && next == data.size() - 1) {
                passwordEnd = semi;
                break;
            }
            int k = next;
            while (k < data.size() && isKeyChar(data.at(k)))
                ++k;
            if (k > next && k < data.size() && data.at(k) == '=') {
                passwordEnd = semi;
                break;
            }
        }
        for (int i = argument; i < passwordEnd; ++i)
            mask[i] = 1;
        item = passwordEnd + 1;
        while (item < data.size() && data.at(item) != '*' && data.at(item) != '#') {
            int itemEnd = data.indexOf(';', item);
            if (itemEnd < 0)
                itemEnd = data.size();
            const int equals = data.indexOf('=', item);
            if (equals >= 0 && equals < itemEnd && isSecretKey(isSecret, data.mid(item, equals - item)))
                markUntil(mask, data, equals + 1, ";");
            item = itemEnd + 1;
        }
        return mask;
    }

    // Every other command carries passwords only (the login, STOP and
    // START, GET, RST, DEF, INFO, ...; PSW the old and the new one): all of
    // its argument is masked, up to the CR that ends the command.
    int end = data.size();
    if (end > argument && data.at(end - 1) == '\r')
        --end;
    for (int i = argument; i < end; ++i)
        mask[i] = 1;
    return mask;
}

QByteArray VCommLog::answerSecretMask(const QByteArray &lineStart, const QByteArray &data,
                                      const SecretKeyTest &isSecret)
{
    // Worked out on the lines as a whole, then cut to this block's bytes.
    const QByteArray lines = lineStart + data;
    QByteArray mask(lines.size(), 0);
    int start = 0;
    while (start < lines.size()) {
        int lineEnd = lines.indexOf('\n', start);
        if (lineEnd < 0)
            lineEnd = lines.size();
        const int equals = lines.indexOf('=', start);
        if (equals >= 0 && equals < lineEnd && isSecretKey(isSecret, lines.mid(start, equals - start))) {
            // The value, without the CR of its CR LF.
            int valueEnd = lineEnd;
            if (valueEnd > equals + 1 && lines.at(valueEnd - 1) == '\r')
                --valueEnd;
            for (int i = equals + 1; i < valueEnd; ++i)
                mask[i] = 1;
        }
        start = lineEnd + 1;
    }
    return mask.mid(lineStart.size());
}

void VCommLog::log(const QByteArray &data, bool outgoing)
{
    if (m_first || outgoing != m_lastOutgoing) {
        m_first = false;
        m_lastOutgoing = outgoing;
        const QDateTime now = QDateTime::currentDateTime();
        const QString header = outgoing ? tr("<OUT>:") : tr("<IN>:");
        for (VCommLogSink *sink : qAsConst(m_sinks))
            sink->beginBlock(outgoing, now, header);
    }
    if (data.isEmpty())
        return;
    QByteArray mask;
    if (outgoing) {
        mask = secretMask(data, m_isSecret);
    } else {
        mask = answerSecretMask(m_unfinishedLine, data, m_isSecret);
        const int lastLineFeed = data.lastIndexOf('\n');
        if (lastLineFeed >= 0)
            m_unfinishedLine = data.mid(lastLineFeed + 1);
        else
            m_unfinishedLine += data;
        m_unfinishedLine.truncate(KeptLineStart);
    }
    if (m_sinks.isEmpty())
        return;
    const QStringList lines = dumpLines(data, mask);
    for (VCommLogSink *sink : qAsConst(m_sinks)) {
        for (const QString &line : lines)
            sink->appendLine(line);
    }
}

QStringList VCommLog::dumpLines(const QByteArray &data, const QByteArray &mask)
{
    // One dump line at a time, built in a fixed-size buffer: a firmware
    // update passes some 270,000 bytes through here.
    static const char Digits[] = "0123456789ABCDEF";
    QStringList lines;
    lines.reserve((data.size() + BytesPerLine - 1) / BytesPerLine);
    for (int start = 0; start < data.size(); start += BytesPerLine) {
        const int n = qMin(BytesPerLine, data.size() - start);
        char line[HexColumnWidth + 2 + BytesPerLine];
        memset(line, ' ', sizeof line);
        for (int i = 0; i < n; ++i) {
            const auto byte = static_cast<unsigned char>(data.at(start + i));
            char *hex = line + 3 * i;
            char &text = line[HexColumnWidth + 2 + i];
            if (!mask.isEmpty() && mask.at(start + i)) {
                hex[0] = hex[1] = text = '*';
            } else {
                hex[0] = Digits[byte >> 4];
                hex[1] = Digits[byte & 0x0F];
                text = (byte >= 0x20 && byte <= 0x7E) ? char(byte) : '.';
            }
        }
        lines.append(QString::fromLatin1(line, HexColumnWidth + 2 + n));
    }
    return lines;
}
