#pragma once

#include <QIntValidator>

// Accepts one octet of a dotted IPv4 address: a plain decimal number from
// 0 to 255, written without sign, blanks or leading zeros.
class IPItemValidator : public QIntValidator
{
public:
    IPItemValidator(int minimum, int maximum, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
