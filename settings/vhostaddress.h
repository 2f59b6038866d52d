#pragma once

#include <QString>

// What a modem can reach a server by: a dotted IPv4 address (four numbers
// from 0 to 255 without leading zeros) or a host name (labels of letters,
// digits, '-' and '_', split by dots, the last not all digits). "512",
// "10.0.0" and "1.2.3.999" are neither. The window's address fields, the
// file check and every write ask here.
class VHostAddress
{
public:
    static bool isHost(const QString &text);
};
