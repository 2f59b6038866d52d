#include "channels/vcommlog.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

#include <cstring>

namespace {
constexpr int BytesPerLine = 16;
constexpr int HexColumnWidth = BytesPerLine * 3;
constexpr int FlushDelayMs = 50;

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

VCommLog::VCommLog(QTextBrowser *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(FlushDelayMs);
    connect(m_flushTimer, &QTimer::timeout, this, &VCommLog::flush);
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
        appendLine(outgoing ? tr("<OUT>:") : tr("<IN>:"));
    }

    // One dump line at a time, built in a fixed-size buffer: a firmware
    // update passes some 270,000 bytes through here.
    static const char Digits[] = "0123456789ABCDEF";
    const QByteArray mask = outgoing ? secretMask(data) : QByteArray();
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
        appendLine(QString::fromLatin1(line, HexColumnWidth + 2 + n));
    }
}

void VCommLog::appendLine(const QString &line)
{
    m_pending.append(line);
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void VCommLog::flush()
{
    m_flushTimer->stop();
    if (m_pending.isEmpty() || !m_view) {
        m_pending.clear();
        return;
    }
    // One insertion for the whole batch: each line still becomes a
    // paragraph of its own, as with QTextEdit::append.
    // Follow the traffic only while the user is at the end: someone who
    // scrolled up to read an exchange keeps their place.
    QScrollBar *scroll = m_view->verticalScrollBar();
    const bool following = scroll->value() >= scroll->maximum();
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    const bool empty = m_view->document()->isEmpty();
    cursor.insertText((empty ? QString() : QStringLiteral("\n")) + m_pending.join(QLatin1Char('\n')));
    m_pending.clear();
    if (following)
        scroll->setValue(scroll->maximum());
}

void VCommLog::clear()
{
    m_pending.clear();
    m_flushTimer->stop();
    if (m_view)
        m_view->clear();
}
