/*
 * Runs the password dialog: one click handler takes both typed passwords through local checks,
 * then lets VPasswordChange do the exchange over the channel and shows the outcome in the status
 * label. Input that fails a check returns early, with its reason shown and nothing sent.
 */
#include "protocol/passwordchangedlg.h"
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
        ui->lblStatus->setText(tr("Passwords are not equal"));
        return;
    }
    // VPasswordChange owns the rules and the dialog only words them; None alone goes on to the
    // exchange.
    switch (VPasswordChange::checkNewPassword(newPassword)) {
    case VPasswordChange::PasswordProblem::None:
        break;
    case VPasswordChange::PasswordProblem::Empty:
        ui->lblStatus->setText(tr("Enter a new password: an empty one cannot log in"));
        return;
    case VPasswordChange::PasswordProblem::Separator:
        ui->lblStatus->setText(tr("The password cannot contain \";\""));
        return;
    case VPasswordChange::PasswordProblem::LineBreak:
        ui->lblStatus->setText(tr("The password cannot contain a line break"));
        return;
    case VPasswordChange::PasswordProblem::NotLatin1:
        ui->lblStatus->setText(tr("The password can only use Latin-1 characters"));
        return;
    }

    ui->lblStatus->setText(tr("Changing Password..."));
    // The dialog is the parent and so deletes the object; errorText() can still be read after
    // run() fails.
    auto *change = new VPasswordChange(m_channel, m_progress, this);
    change->setNewPassword(newPassword);
    if (change->run())
        ui->lblStatus->setText(tr("Done"));
    else
        ui->lblStatus->setText(tr("Error: ") + change->errorText());
}
