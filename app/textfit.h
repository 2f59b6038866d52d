#pragma once

class QWidget;

// Forms laid out in fixed geometry (the main window, the connection
// dialog) keep their widgets where they are in every language; a text that
// does not fit its widget there (a longer translation) wraps when the
// label has room for more lines, else is cut with "..." and its whole text
// goes into the widget's tool tip. Run after the texts are set (each
// retranslation sets them anew).
namespace TextFit {
// A widget whose text was cut keeps the whole text in its property
// "fullText".
void apply(QWidget *root);
// The same for one label or button whose text was just set.
void fit(QWidget *widget);
} // namespace TextFit
