#include "channels/vcommlog.h"

#include "channels/vcommlogsink.h"

#include <QDateTime>
#include <QStringList>

#include <cstring>

namespace {
constexpr int BytesPerLine = 16;
constexpr int HexColumnWidth = BytesPerLine * 3;

bool isMnemonicChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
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

QByteArray VCommLog::secretMask(const QByteArray &data)
{
    QByteArray mask(data.size(), 0);

    // Meter password message: SOH "P1" STX "(" password ")" ETX BCC.
    static const QByteArray meterPassword = QByteArrayLiteral("\x01P1\x02(");
    if (data.startsWith(meterPassword)) {
        markUntil(mask, data, meterPassword.size(), ")");
        return mask;
    }

    // Modem command: MNEMONIC "=" password [";" argument ...] CR. The
    // password change carries the new password as its second argument.
    int eq = 0;
    while (eq < data.size() && eq < 5 && isMnemonicChar(data.at(eq)))
        ++eq;
    if (eq < 2 || eq >= data.size() || data.at(eq) != '=')
        return mask;
    int end = markUntil(mask, data, eq + 1, ";\r");
    if (data.startsWith("PSW=") && end < data.size() && data.at(end) == ';')
        markUntil(mask, data, end + 1, "\r");
    return mask;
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
    if (data.isEmpty() || m_sinks.isEmpty())
        return;
    const QStringList lines = dumpLines(data, outgoing ? secretMask(data) : QByteArray());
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
