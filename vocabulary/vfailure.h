#pragma once

#include <QString>

// What kind of failure ended an exchange with a modem, recorded beside its
// words where it happened: by the channel (a wait, the device, the login),
// by the operation (the modem's answer, its own data) or by the session (a
// file, a busy channel). VOutcome turns it into how a step ended with one
// switch; nothing reads the words to find the kind.
struct VFailure
{
    enum class Kind {
        None, // nothing failed
        TimedOut, // no answer within its time, or the operation's limit passed
        Closed, // the link went down under the exchange
        Cancelled, // the user or the run asked to stop
        LoginRefused, // the modem (or the meter before it) answered the login with a refusal
        ModemError, // the modem answered a command with its error line (modemCode)
        Io, // the device failed (a port that does not open, a write the device refused)
        NoConnection, // no link to open: no channel, a call not placed, a connection not made
        NotResponding, // the link came up, but nothing answered the login as a modem does
        BadAnswer, // the modem answered, but not as the command expects
        NotSendable, // the operation's own data cannot go (a value, a file, a password): nothing was sent
        Busy, // another operation holds the channel
        File, // a file of the step's (a backup) could not be written or read
        Mismatch, // the values read back are not those expected
        Halted, // a rule of the run's stopped it (too many changed modems failed)
    };

    VFailure() = default;
    VFailure(Kind kind, const QString &text, int modemCode = -1, const QString &modemText = QString())
        : kind(kind)
        , text(text)
        , modemCode(modemCode)
        , modemText(modemText)
    {
    }

    bool failed() const { return kind != Kind::None; }

    Kind kind = Kind::None;
    // The words to show, as the part that failed gives them.
    QString text;
    // The number of the modem's "ERROR: n" line; -1 without one.
    int modemCode = -1;
    // For a refused login, the modem's (or meter's) own words, without
    // what the channel puts around them; empty otherwise.
    QString modemText;
};
