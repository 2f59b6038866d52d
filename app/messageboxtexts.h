#pragma once

#include <QMessageBox>

class QString;
class QWidget;

// The program's own message boxes name their standard buttons in the
// program's language, each with its mnemonic (Alt+letter), so that a
// question is answered from the keyboard as in any other dialog.
namespace MessageBoxTexts {
// Sets the text of every standard button the box holds.
void apply(QMessageBox &box);
// A message with one OK button, as QMessageBox::warning() shows it, with
// the button's text set as above.
void tell(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text);
} // namespace MessageBoxTexts
