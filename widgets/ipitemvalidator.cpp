#include "widgets/ipitemvalidator.h"

IPItemValidator::IPItemValidator(int minimum, int maximum, QObject *parent)
    : QIntValidator(minimum, maximum, parent)
{
}

QValidator::State IPItemValidator::validate(QString &input, int &pos) const
{
    bool ok = false;
    const int number = input.toInt(&ok, 10);
    if (ok && input == QString::number(number))
        return QIntValidator::validate(input, pos);

    // Anything else (empty, letters, a dot, a leading zero) may still be on
    // its way to a number; fixup makes it one when the field is left.
    pos = 0;
    return Intermediate;
}

void IPItemValidator::fixup(QString &input) const
{
    bool ok = false;
    const int number = input.toInt(&ok, 10);
    if (!ok || number < bottom())
        input = QString::number(bottom());
    else if (number > top())
        input = QString::number(top());
}
