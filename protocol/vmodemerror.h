#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// What an "ERROR: n" answer line of the modem means, in words for the user.
// The login (channels) and the command engine (protocol) both meet such
// lines, and both must say the same about them.
class VModemError
{
    Q_DECLARE_TR_FUNCTIONS(VModemError)

public:
    // The text for an error line ("ERROR: " followed by a decimal code, then
    // the line's CR LF); an empty string for a line that is no error line.
    static QString text(const QByteArray &line);
};
