/*
 * Decides whether a text can serve as a server address. Text made only of digits and dots is
 * judged as an IPv4 address, everything else as a host name. A text that fails its one test is not
 * tried as the other kind, so "10.0.0" cannot pass as a name.
 */
#include "settings/vhostaddress.h"

#include <QStringList>

namespace {
constexpr int MaxNameLength = 253;
constexpr int MaxLabelLength = 63;
constexpr int Octets = 4;
constexpr int MaxOctet = 255;

bool isLabelCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
}

bool onlyDigitsAndDots(const QString &text)
{
    // Empty text passes this loop too; isDottedAddress() then refuses it, since it splits into one
    // part, not four.
    for (const QChar c : text) {
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

bool isDottedAddress(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != Octets)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok, 10);
        // "010" reads as 10 and prints back as "10", so the comparison refuses leading zeros. The
        // empty part in "1..2.3" already fails in toInt().
        if (!ok || number > MaxOctet || part != QString::number(number))
            return false;
    }
    return true;
}

bool isHostName(const QString &text)
{
    if (text.size() > MaxNameLength)
        return false;
    const QStringList labels = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString &label : labels) {
        // A leading, trailing or doubled dot leaves an empty label, so "host." is refused.
        if (label.isEmpty() || label.size() > MaxLabelLength || label.startsWith(QLatin1Char('-'))
            || label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label) {
            if (!isLabelCharacter(c))
                return false;
        }
    }
    // "512" or "10.0.0.1024" is a number, not a name.
    return !onlyDigitsAndDots(labels.last());
}
} // namespace

bool VHostAddress::isHost(const QString &text)
{
    return onlyDigitsAndDots(text) ? isDottedAddress(text) : isHostName(text);
}
