#include "vocabulary/vmodemcommands.h"

namespace {

// Plain ranges instead of QChar::isLetterOrNumber, which would also accept letters outside ASCII
// such as "é".
bool isKeyCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

} // namespace

bool VModemCommands::canCarryKey(const QString &key)
{
    // The loop below finds no bad character in an empty key and would accept it.
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        if (!isKeyCharacter(c))
            return false;
    }
    return true;
}

bool VModemCommands::canCarryValue(const QString &text)
{
    return valueProblem(text) == ValueProblem::None;
}

// The first offending character in text order decides: "€;" gives NotLatin1, ";€" gives Separator.
// An empty text has no problem, so a value may be empty.
VModemCommands::ValueProblem VModemCommands::valueProblem(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(';'))
            return ValueProblem::Separator;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return ValueProblem::LineBreak;
        if (c.unicode() > 0xFF)
            return ValueProblem::NotLatin1;
    }
    return ValueProblem::None;
}

VModemCommands::PasswordProblem VModemCommands::passwordProblem(const QString &password)
{
    if (password.isEmpty())
        return PasswordProblem::Empty;
    // A line break first: it is the one that lets a password carry a
    // command of its own, so it is what the message should name.
    PasswordProblem found = PasswordProblem::None;
    for (const QChar c : password) {
        const ushort u = c.unicode();
        if (u == '\r' || u == '\n')
            return PasswordProblem::LineBreak;
        // The first finding is kept, but the scan goes on because a later line break still
        // overrides it: "a;b" gives Separator, "a;b\n" gives LineBreak.
        if (found != PasswordProblem::None)
            continue;
        // 0x7F to 0x9F fit into Latin-1, so the test against 0xFF would let them through.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            found = PasswordProblem::ControlCharacter;
        else if (u > 0xFF)
            found = PasswordProblem::NotLatin1;
        else if (c == QLatin1Char(';'))
            found = PasswordProblem::Separator;
    }
    if (found != PasswordProblem::None)
        return found;
    // Every character is known to be Latin-1 here, so size() equals the bytes sent. 128 characters
    // pass, 129 do not; a bad character is reported before the length.
    if (password.size() > MaxPasswordLength)
        return PasswordProblem::TooLong;
    return PasswordProblem::None;
}

QString VModemCommands::passwordProblemText(PasswordProblem problem)
{
    switch (problem) {
    case PasswordProblem::None:
        return QString();
    case PasswordProblem::Empty:
        return tr("The password must not be empty");
    case PasswordProblem::Separator:
        return tr("The password cannot contain \";\"");
    case PasswordProblem::LineBreak:
        return tr("The password cannot contain a line break");
    case PasswordProblem::ControlCharacter:
        return tr("The password cannot contain control characters");
    case PasswordProblem::NotLatin1:
        return tr("The password can only use Latin-1 characters");
    case PasswordProblem::TooLong:
        return tr("The password can have at most %1 characters").arg(MaxPasswordLength);
    }
    // Reached just for a number outside the enum. With no default above, compilers can warn when a
    // new problem has no text.
    return QString();
}

QString VModemCommands::passwordError(const QString &password)
{
    return passwordProblemText(passwordProblem(password));
}

QString VModemCommands::shownKey(const QString &key)
{
    QString shown;
    shown.reserve(key.size());
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QLatin1String("\\x")
                     + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString VModemCommands::commandTemplate(Command command)
{
    switch (command) {
    case Command::Login:
        return QStringLiteral("WRX=%1\r");
    case Command::Stop:
        return QStringLiteral("STOP=%1\r");
    case Command::Start:
        return QStringLiteral("START=%1\r");
    case Command::GetSettings:
        return QStringLiteral("GET=%1\r");
    case Command::Reset:
        return QStringLiteral("RST=%1\r");
    case Command::FactoryDefaults:
        return QStringLiteral("DEF=%1\r");
    case Command::Info:
        return QStringLiteral("INFO=%1\r");
    case Command::Version:
        return QStringLiteral("VER=%1\r");
    case Command::EraseFirmware:
        return QStringLiteral("ERF=%1\r");
    case Command::EraseSettings:
        return QStringLiteral("ERS=%1\r");
    case Command::EndFirmware:
        return QStringLiteral("ENF=%1\r");
    }
    return QString();
}

// The password goes in unchecked; one holding a CR would end the command early, so passwordProblem
// must have returned None.
QString VModemCommands::command(Command command, const QString &password)
{
    return fill(commandTemplate(command), password);
}

QString VModemCommands::fill(const QString &commandTemplate, const QString &password)
{
    return commandTemplate.arg(password);
}

// No CR here, as the packet is still open: putStart("pw"), putItem("A", "1") and PutLast join to
// "PUT=pw;A=1;#".
QString VModemCommands::putStart(const QString &password)
{
    return QStringLiteral("PUT=%1;").arg(password);
}

QString VModemCommands::putItem(const QString &key, const QString &value)
{
    // One pass, so a "%1" in the value is not taken for the key's marker.
    return QStringLiteral("%1=%2;").arg(key, value);
}

QString VModemCommands::passwordChange(const QString &password, const QString &newPassword)
{
    // One pass: a "%2" inside the old password stays as it is.
    return QStringLiteral("PSW=%1;%2\r").arg(password, newPassword);
}

// Three digits are a minimum width: 7 gives "BLK=pw;007;" and 1234 stays "1234". The number is
// formatted first so that both texts go in with one arg call, which leaves a "%2" inside the
// password alone.
QByteArray VModemCommands::blockHeader(const QString &password, int blockNumber)
{
    // Latin-1 like every other command, so that the password the modem
    // checks here is the one it accepted at login.
    return QStringLiteral("BLK=%1;%2;")
        .arg(password, QStringLiteral("%1").arg(blockNumber, 3, 10, QLatin1Char('0')))
        .toLatin1();
}
