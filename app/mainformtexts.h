#pragma once

class QMainWindow;

namespace Ui {
class MainWindow;
}

// Sets every text of the main window form again through the translator:
// titles, labels, menus, each combo box's item list (the selection is
// kept), and the start texts of txtPIN1, IPP1, IPP2, WMSI and WMSO, which
// overwrite whatever those five fields held. The caller puts the settings
// back into the widgets afterwards.
void retranslateMainForm(Ui::MainWindow *ui, QMainWindow *window);
