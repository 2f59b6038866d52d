#include "app/passwordchangedlg.h"
#include "app/progress.h"
#include "ui_passwordchangedlg.h"

#include "protocol/vpasswordchange.h"
#include "vocabulary/vmodemcommands.h"

PasswordChangeDlg::PasswordChangeDlg(VChannel *channel, Progress *progress, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PasswordChangeDlg)
    , m_channel(channel)
    , m_progress(progress)
{
    ui->setupUi(this);
    ui->lblStatus->clear();
}

PasswordChangeDlg::~PasswordChangeDlg() = default;

void PasswordChangeDlg::on_pushButton_clicked()
{
    const QString newPassword = ui->txtPassword->text();
    if (newPassword != ui->txtPassword2->text()) {
        showStatus(tr("Passwords are not equal"));
        return;
    }
    // The one rule every password passes, with its words.
    const QString problem = VModemCommands::passwordError(newPassword);
    if (!problem.isEmpty()) {
        showStatus(problem);
        return;
    }

    showStatus(tr("Changing Password..."));
    auto *change = new VPasswordChange(m_channel, m_progress, this);
    change->setNewPassword(newPassword);
    if (change->run())
        showStatus(tr("Done"));
    else
        showStatus(tr("Error: ") + change->errorText());
}

void PasswordChangeDlg::showStatus(const QString &text)
{
    ui->lblStatus->setText(text);
    ui->lblStatus->setToolTip(text);
}
