/*
 * Turns the modem password rule into a validator state for a line edit and keeps the reason of the
 * last refusal for the tool tip that attach() connects.
 */
#include "app/passwordvalidator.h"

#include "vocabulary/vmodemcommands.h"

#include <QLineEdit>
#include <QToolTip>

PasswordValidator::PasswordValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State PasswordValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    const VModemCommands::PasswordProblem problem = VModemCommands::passwordProblem(input);
    switch (problem) {
    case VModemCommands::PasswordProblem::None:
        m_lastRefusal.clear();
        return Acceptable;
    case VModemCommands::PasswordProblem::Empty:
        m_lastRefusal.clear();
        // Invalid here would stop the user from deleting the last character.
        return Intermediate;
    default:
        m_lastRefusal = VModemCommands::passwordProblemText(problem);
        return Invalid;
    }
}

PasswordValidator *PasswordValidator::attach(QLineEdit *field)
{
    auto *validator = new PasswordValidator(field);
    field->setValidator(validator);
    // The field validates before it emits inputRejected, so the reason is already set. A key
    // beyond maxLength emits it too, possibly with no reason to show.
    QObject::connect(field, &QLineEdit::inputRejected, field, [field, validator] {
        if (!validator->lastRefusal().isEmpty())
            QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), validator->lastRefusal(), field);
    });
    return validator;
}
