#pragma once

#include <QString>

// Who runs this program, for the records of who did what: the account the
// system runs the process as (never an environment variable, which anyone
// can set to any name), and the machine's name.
class VLocalAccount
{
public:
    // The login name of the process's effective user; the numeric id when
    // the account has no name. Looked up once per program.
    static QString userName();
    static QString hostName();
};
