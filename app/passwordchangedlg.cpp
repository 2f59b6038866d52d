#include "app/passwordchangedlg.h"
#include "app/progress.h"
#include "ui_passwordchangedlg.h"

#include "protocol/vpasswordchange.h"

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
    switch (VPasswordChange::checkNewPassword(newPassword)) {
    case VPasswordChange::PasswordProblem::None:
        break;
    case VPasswordChange::PasswordProblem::Empty:
        showStatus(tr("The password must not be empty"));
        return;
    case VPasswordChange::PasswordProblem::Separator:
        showStatus(tr("The password cannot contain \";\""));
        return;
    case VPasswordChange::PasswordProblem::LineBreak:
        showStatus(tr("The password cannot contain a line break"));
        return;
    case VPasswordChange::PasswordProblem::NotLatin1:
        showStatus(tr("The password can only use Latin-1 characters"));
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
