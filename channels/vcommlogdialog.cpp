#include "channels/vcommlogdialog.h"
#include "ui_vcommlogdialog.h"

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
    m_log = new VCommLog(ui->textBrowser, this);
}

VCommLogDialog::~VCommLogDialog() = default;

void VCommLogDialog::on_pushButton_clicked()
{
    m_log->clear();
}
