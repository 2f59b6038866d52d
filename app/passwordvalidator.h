#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Holds a password field to the one rule every modem password passes
// (VModemCommands::passwordProblem), the rule the command line and the job
// lists use: what the rule refuses (";", a line break, a control
// character, a character outside Latin-1, more than the longest password)
// cannot be typed or pasted, and the field says why at once. An empty
// field is not refused while typing: OK says so.
class PasswordValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PasswordValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    // Why the last text was refused; empty before a refusal.
    QString lastRefusal() const { return m_lastRefusal; }

    // Puts the rule on field, with the reason shown as a tool tip at the
    // field when a key or a paste is refused. A field's own maxLength (the
    // meter's 8) stays: the longest modem password is the rule's to refuse.
    static PasswordValidator *attach(QLineEdit *field);

private:
    mutable QString m_lastRefusal;
};
