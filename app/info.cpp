#include "app/info.h"
#include "app/outcometext.h"
#include "ui_info.h"

#include "protocol/vmodeminfo.h"
#include "workflow/vmodemsession.h"
#include "workflow/voutcome.h"

#include <QClipboard>
#include <QGuiApplication>

Info::Info(VModemSession &session, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::frmInfo)
    , m_session(&session)
{
    setUp();
}

Info::~Info() = default;

void Info::setUp()
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    ui->lblStatus->clear();
    ui->txtInfo->clear();
    refresh();
}

void Info::refresh()
{
    VModemInfo info;
    const VOutcome outcome = m_session->info(&info);
    if (outcome.isDone()) {
        showInfo(info);
        ui->lblStatus->setText(tr("Done"));
    } else {
        // The previous answer stays readable.
        ui->lblStatus->setText(tr("Error: ") + OutcomeText::reason(outcome, m_session->channel()));
    }
}

void Info::showInfo(const QStringList &lines)
{
    showInfo(VModemInfo::parse(lines));
}

void Info::showInfo(const VModemInfo &info)
{
    ui->txtInfo->setPlainText(info.labelledText(QStringLiteral("\r\n")));
}

void Info::on_btnRefresh_clicked()
{
    refresh();
}

void Info::on_btnCopy_clicked()
{
    // Copies the text as displayed, so after a failed query it is still the last good answer.
    QGuiApplication::clipboard()->setText(ui->txtInfo->toPlainText(), QClipboard::Clipboard);
}
