#include "app/mainformtexts.h"
#include "ui_mainwindow.h"

void retranslateMainForm(Ui::MainWindow *ui, QMainWindow *window)
{
    // The five start texts are translatable properties of the form, so
    // the generated step already resets them together with the labels.
    ui->retranslateUi(window);
}
