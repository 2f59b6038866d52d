#include "app/firmwareupgrade.h"
#include "app/progress.h"
#include "ui_firmwareupgrade.h"

#include "protocol/vfirmwareupgrade.h"

#include <QFileDialog>

FirmwareUpgrade::FirmwareUpgrade(VChannel *channel, Progress *progress, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FirmwareUpgrade)
    , m_channel(channel)
    , m_progress(progress)
{
    ui->setupUi(this);
    ui->lblStatus->clear();
}

FirmwareUpgrade::~FirmwareUpgrade() = default;

void FirmwareUpgrade::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    ui->txtFirmwareFile->setText(fileName);
}

void FirmwareUpgrade::on_btnSelectFirmware_clicked()
{
    // Cancelling gives an empty path, which replaces the previous choice.
    setFileName(QFileDialog::getOpenFileName(this, tr("Select Firmware file"), QString(),
                                             tr("Velkora firmware (*.vka)")));
}

void FirmwareUpgrade::on_btnUpgrade_clicked()
{
    if (m_beforeUpdate && !m_beforeUpdate()) {
        showStatus(tr("Update not started"));
        return;
    }
    auto *upgrade = new VFirmwareUpgrade(m_channel, m_progress, this);
    upgrade->setResetSettings(ui->chkResetSettings->checkState() == Qt::Checked);
    upgrade->setFileName(m_fileName);
    if (upgrade->run())
        showStatus(tr("Update Done"));
    else
        showStatus(tr("Error: ") + upgrade->errorText());
}

void FirmwareUpgrade::showStatus(const QString &text)
{
    ui->lblStatus->setText(text);
    ui->lblStatus->setToolTip(text);
}
