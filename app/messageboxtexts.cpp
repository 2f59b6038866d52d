#include "app/messageboxtexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

void MessageBoxTexts::apply(QMessageBox &box)
{
    // Qt's own texts come from the platform's theme and, in Russian,
    // would stay English; the window's catalogue holds them.
    const struct
    {
        QMessageBox::StandardButton button;
        const char *text;
    } texts[] = {
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("MainWindow", "&Yes")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("MainWindow", "&No")},
        {QMessageBox::Save, QT_TRANSLATE_NOOP("MainWindow", "&Save")},
        {QMessageBox::Discard, QT_TRANSLATE_NOOP("MainWindow", "&Discard")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MainWindow", "&Cancel")},
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("MainWindow", "&OK")},
    };
    for (const auto &entry : texts) {
        if (QAbstractButton *button = box.button(entry.button))
            button->setText(QCoreApplication::translate("MainWindow", entry.text));
    }
}

void MessageBoxTexts::tell(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    apply(box);
    box.exec();
}
