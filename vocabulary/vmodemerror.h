#pragma once

#include <QByteArray>
#include <QString>

// The modem's "ERROR: n" answer line and what it means to the user.
class VModemError
{
public:
    // The line starts with "ERROR: " (with the blank): the modem refused.
    static bool isErrorLine(const QByteArray &line);

    // The message for an answer line, with or without its CR LF. The code
    // must be a decimal number that fits an int and nothing else; any
    // other line gives "Invalid response format".
    static QString text(const QByteArray &line);

    // The code of an error line; false when the line carries none.
    static bool code(const QByteArray &line, int *code);
};
