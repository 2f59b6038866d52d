#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The modem's command vocabulary: how every command is spelled, and what a
// command can carry. The commands have no escaping: ";" separates
// arguments and PUT items, "=" ends a key, CR ends a command, "*" or "#" at
// the start of a PUT item ends the packet, and everything goes out as
// Latin-1. So a key or a value that holds one of those would bend the
// command; the rules below say which texts are safe, and every operation
// builds its commands here.
class VModemCommands
{
    Q_DECLARE_TR_FUNCTIONS(VModemCommands)

public:
    // The commands that carry nothing but the password.
    enum class Command {
        Login, // WRX
        Stop, // STOP
        Start, // START
        GetSettings, // GET
        Reset, // RST
        FactoryDefaults, // DEF
        Info, // INFO
        Version, // VER
        EraseFirmware, // ERF
        EraseSettings, // ERS
        EndFirmware, // ENF
    };

    // Why a text cannot be a value; None when it can.
    enum class ValueProblem {
        None,
        Separator, // ";" would split the arguments or the PUT items
        LineBreak, // CR or LF would end the command early
        NotLatin1, // would reach the modem as "?"
    };

    // Why a text cannot be a modem password; None when it can. The password
    // is the first argument of every command (the login, STOP and START,
    // GET, PUT's header, PSW's two arguments, BLK's header), so it may hold
    // nothing that ends or splits a command there, and every password that
    // enters the program passes this one rule before any link opens.
    enum class PasswordProblem {
        None,
        Empty, // the login needs one
        Separator, // ";" would split PSW, PUT and BLK
        LineBreak, // CR or LF would end the command early
        ControlCharacter, // no text a modem takes
        NotLatin1, // would reach the modem as "?"
        TooLong, // would crowd the settings out of a PUT packet
    };
    // PUT packets are at most PutPacketLimit characters and each carries the
    // password in its header; this keeps most of a packet for settings.
    static constexpr int MaxPasswordLength = 128;
    static constexpr int PutPacketLimit = 1024;

    static PasswordProblem passwordProblem(const QString &password);
    // The translated message for a problem; empty for None.
    static QString passwordProblemText(PasswordProblem problem);
    // Both in one: empty when the password can be used.
    static QString passwordError(const QString &password);

    // A key is one or more ASCII letters, digits and "_".
    static bool canCarryKey(const QString &key);
    static bool canCarryValue(const QString &text);
    static ValueProblem valueProblem(const QString &text);

    // A key as it may be shown in a message: control characters as \xNN.
    static QString shownKey(const QString &key);

    // The template, with %1 for the password, e.g. "RST=%1\r".
    static QString commandTemplate(Command command);
    static QString command(Command command, const QString &password);
    // Fills %1 of a template with the password, and nothing else: a "%2"
    // inside the password stays as it is.
    static QString fill(const QString &commandTemplate, const QString &password);

    // PUT: "PUT=" password ";" then items "KEY=value;", then one terminator.
    static QString putStart(const QString &password);
    static QString putItem(const QString &key, const QString &value);
    static constexpr char PutMoreFollows = '*';
    static constexpr char PutLast = '#';

    static QString passwordChange(const QString &password, const QString &newPassword);

    // BLK header: "BLK=" password ";" block number (at least three digits) ";",
    // followed on the wire by the 512 data bytes and their checksum.
    static QByteArray blockHeader(const QString &password, int blockNumber);
};
