/*
 * Recognises the modem's error line, reads the number from it and turns that into a translated
 * message. text relies on code, which in turn relies on isErrorLine, so all three agree on the
 * prefix.
 */
#include "vocabulary/vmodemerror.h"

#include <QCoreApplication>

namespace {

const QByteArray ErrorPrefix = QByteArrayLiteral("ERROR: ");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

} // namespace

bool VModemError::isErrorLine(const QByteArray &line)
{
    return line.startsWith(ErrorPrefix);
}

// Writes *code on success alone: "ERROR: 12\r\n" stores 12.
bool VModemError::code(const QByteArray &line, int *code)
{
    if (!isErrorLine(line))
        return false;
    QByteArray digits = line.mid(ErrorPrefix.size());
    // Just the full CR LF pair is cut; a lone LF stays and fails the digit check.
    if (digits.endsWith(LineEnd))
        digits.chop(LineEnd.size());
    // toInt alone would take a sign and blanks around the number.
    if (digits.isEmpty())
        return false;
    for (const char c : qAsConst(digits)) {
        if (c < '0' || c > '9')
            return false;
    }
    // Digits alone can still overflow: 2147483648 is refused.
    bool fits = false;
    const int value = digits.toInt(&fits, 10);
    if (!fits)
        return false;
    *code = value;
    return true;
}

// The texts stay in the engine's translation context, where they have
// always been translated.
QString VModemError::text(const QByteArray &line)
{
    int value = 0;
    // The result has to be tested, since the initial 0 would otherwise read as "Invalid password".
    if (!code(line, &value))
        return QCoreApplication::translate("VProtocol", "Invalid response format");
    switch (value) {
    case 0:
        return QCoreApplication::translate("VProtocol", "Invalid password");
    case 1:
        return QCoreApplication::translate("VProtocol", "Flash write failed");
    default:
        return QCoreApplication::translate("VProtocol", "Unknown error code: %1").arg(value);
    }
}
