#pragma once

#include <QDialog>
#include <QScopedPointer>

class Progress;
class VChannel;

namespace Ui {
class PasswordChangeDlg;
}

// Asks for the new modem password twice and sends it.
class PasswordChangeDlg : public QDialog
{
    Q_OBJECT

public:
    PasswordChangeDlg(VChannel *channel, Progress *progress, QWidget *parent = nullptr);
    ~PasswordChangeDlg() override;

private slots:
    void on_pushButton_clicked();

private:
    // The status line is narrow: its tool tip holds a long message whole.
    void showStatus(const QString &text);
    QScopedPointer<Ui::PasswordChangeDlg> ui;
    VChannel *m_channel = nullptr;
    Progress *m_progress = nullptr;
};
