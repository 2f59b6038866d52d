#include "widgets/hostvalidator.h"

#include "settings/vhostaddress.h"

HostValidator::HostValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State HostValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    // Never Invalid: a value from the modem or a file that holds a wrong
    // character must stay editable key by key.
    return input.isEmpty() || isHost(input) ? Acceptable : Intermediate;
}

bool HostValidator::isHost(const QString &text)
{
    return VHostAddress::isHost(text);
}
