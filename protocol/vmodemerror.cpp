#include "protocol/vmodemerror.h"

namespace {
const QByteArray ErrorPrefix = QByteArrayLiteral("ERROR: ");
}

QString VModemError::text(const QByteArray &line)
{
    if (!line.startsWith(ErrorPrefix))
        return QString();
    QByteArray code = line.mid(ErrorPrefix.size());
    while (code.endsWith('\n') || code.endsWith('\r'))
        code.chop(1);
    // Only a plain decimal number that fits is a code; "+1", " 1" or an
    // overflowing number would otherwise be read as some other code.
    bool digitsOnly = !code.isEmpty();
    for (const char c : code)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    bool fits = false;
    const int number = digitsOnly ? code.toInt(&fits, 10) : 0;
    if (!fits)
        return tr("Invalid response format");
    switch (number) {
    case 0:
        return tr("Invalid password");
    case 1:
        return tr("Flash write failed");
    default:
        return tr("Unknown error code: %1").arg(number);
    }
}
