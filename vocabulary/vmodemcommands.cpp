#include "vocabulary/vmodemcommands.h"

namespace {

bool isKeyCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

} // namespace

bool VModemCommands::canCarryKey(const QString &key)
{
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

QString VModemCommands::shownKey(const QString &key)
{
    QString shown;
    shown.reserve(key.size());
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QLatin1String("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper();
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

QString VModemCommands::command(Command command, const QString &password)
{
    return fill(commandTemplate(command), password);
}

QString VModemCommands::fill(const QString &commandTemplate, const QString &password)
{
    return commandTemplate.arg(password);
}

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

QByteArray VModemCommands::blockHeader(const QString &password, int blockNumber)
{
    // Latin-1 like every other command, so that the password the modem
    // checks here is the one it accepted at login.
    return QStringLiteral("BLK=%1;%2;")
        .arg(password, QStringLiteral("%1").arg(blockNumber, 3, 10, QLatin1Char('0')))
        .toLatin1();
}
