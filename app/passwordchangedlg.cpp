/*
 * Checks a new password typed twice and sends it through the caller's session, which the dialog
 * does not own and which must outlive it. The outcome goes to the status line, and the dialog
 * stays open after it.
 */
#include "app/passwordchangedlg.h"
#include "app/passwordvalidator.h"
#include "app/outcometext.h"
#include "ui_passwordchangedlg.h"

#include "vocabulary/vmodemcommands.h"
#include "workflow/vmodemsession.h"
#include "workflow/voutcome.h"

PasswordChangeDlg::PasswordChangeDlg(VModemSession &session, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PasswordChangeDlg)
    , m_session(&session)
{
    ui->setupUi(this);
    ui->lblStatus->clear();
    holdToPasswordRule();
}

PasswordChangeDlg::~PasswordChangeDlg() = default;

void PasswordChangeDlg::holdToPasswordRule()
{
    PasswordValidator::attach(ui->txtPassword);
    PasswordValidator::attach(ui->txtPassword2);
}

// Connected by name in setupUi(), so it must be renamed together with the button.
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
    const VOutcome outcome = m_session->changePassword(newPassword);
    if (outcome.isDone())
        showStatus(tr("Done"));
    else
        showStatus(tr("Error: ") + OutcomeText::reason(outcome, m_session->channel()));
}

void PasswordChangeDlg::showStatus(const QString &text)
{
    ui->lblStatus->setText(text);
    ui->lblStatus->setToolTip(text);
}
