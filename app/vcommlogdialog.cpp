#include "app/vcommlogdialog.h"
#include "ui_vcommlogdialog.h"

#include "app/vcommlogview.h"
#include "channels/vcommlog.h"

VCommLogDialog::VCommLogDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::VCommLogDialog)
{
    ui->setupUi(this);
    // The dump lines up only in a fixed-width font, whatever the system
    // substitutes for the form's font family.
    QFont font = ui->textBrowser->font();
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    ui->textBrowser->setFont(font);
    ui->textBrowser->setLineWrapMode(QTextEdit::NoWrap);
    m_log = new VCommLog(this);
    m_view = new VCommLogView(ui->textBrowser, m_log, this);
}

VCommLogDialog::~VCommLogDialog() = default;

void VCommLogDialog::on_pushButton_clicked()
{
    m_view->clear();
}
