#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

// Lists the backups taken before the tool overwrote a modem's settings,
// newest first; "Load into Form" accepts with the chosen file.
class BackupsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BackupsDialog(QWidget *parent = nullptr);

    // The backup chosen; empty unless accepted.
    QString selectedFile() const { return m_selectedFile; }
    QTableWidget *table() const { return m_table; }

private:
    void fill();
    void loadSelected();

    QTableWidget *m_table = nullptr;
    QPushButton *m_load = nullptr;
    QString m_selectedFile;
};
