#pragma once

#include <QDialog>
#include <QScopedPointer>

class VModemSession;

namespace Ui {
class PasswordChangeDlg;
}

// Asks for the new modem password twice and sends it.
class PasswordChangeDlg : public QDialog
{
    Q_OBJECT

public:
    // Changes it through the caller's session (the window's).
    explicit PasswordChangeDlg(VModemSession &session, QWidget *parent = nullptr);
    ~PasswordChangeDlg() override;

private slots:
    void on_pushButton_clicked();

private:
    void holdToPasswordRule();
    // The status line is narrow: its tool tip holds a long message whole.
    void showStatus(const QString &text);
    QScopedPointer<Ui::PasswordChangeDlg> ui;
    VModemSession *m_session = nullptr;
};
