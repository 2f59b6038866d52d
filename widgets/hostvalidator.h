#pragma once

#include <QValidator>

// Accepts what a modem can reach a server by: a dotted IPv4 address (four
// numbers from 0 to 255 without leading zeros) or a host name (labels of
// letters, digits, '-' and '_', split by dots, the last not all digits).
// An empty text is acceptable: no server. Anything else ("512", "10.0.0",
// "1.2.3.999", a blank) is Intermediate, never Invalid, so that a wrong
// value from the modem stays editable; the field shows it refused and its
// window does not use it.
class HostValidator : public QValidator
{
    Q_OBJECT

public:
    explicit HostValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // True when text is an address or a host name, as validate() accepts.
    static bool isHost(const QString &text);
};
