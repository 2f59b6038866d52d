#include "app/firmwareupgrade.h"
#include "app/lastfolder.h"
#include "app/outcometext.h"
#include "ui_firmwareupgrade.h"

#include "protocol/vfirmwareupgrade.h"
#include "channels/vchannel.h"
#include "workflow/vmodemsession.h"
#include "workflow/voutcome.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

FirmwareUpgrade::FirmwareUpgrade(VModemSession &session, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FirmwareUpgrade)
    , m_session(&session)
{
    ui->setupUi(this);
    ui->lblStatus->clear();
    connect(ui->btnClose, &QPushButton::clicked, this, &FirmwareUpgrade::reject);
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
    const QString file = QFileDialog::getOpenFileName(this, tr("Select Firmware file"),
                                                      LastFolder::start(QStringLiteral("firmware")),
                                                      tr("Velkora firmware (*.vka)"));
    LastFolder::remember(QStringLiteral("firmware"), file);
    setFileName(file);
}

void FirmwareUpgrade::on_btnUpgrade_clicked()
{
    if (m_running)
        return;
    // The file first, then the modem's hardware version, and only then the
    // work before the update (the backup): an update that cannot go ahead
    // leaves no backup behind. The file needs no modem.
    if (m_fileName.isEmpty()) {
        showStatus(tr("Error: ") + tr("Choose a firmware file first."));
        return;
    }
    setRunning(true);
    const auto ended = qScopeGuard([this] { setRunning(false); });
    // The last try's error goes at once: what shows is what runs now.
    showStatus(tr("Checking the firmware file..."));
    QByteArray image;
    quint8 hardwareVersion = 0;
    QString error;
    if (!VFirmwareUpgrade::readFile(m_fileName, &image, &hardwareVersion, &error)) {
        showStatus(tr("Error: ") + error);
        return;
    }
    if (m_beforeUpdate || m_askBeforeFlashing) {
        const VOutcome check = m_session->checkFirmware(m_fileName);
        if (!check.isDone()) {
            showStatus(tr("Error: ") + OutcomeText::reason(check, m_session->channel()));
            return;
        }
    }
    if (m_askBeforeFlashing && !confirmFlashing(hardwareVersion)) {
        showStatus(tr("Update not started"));
        return;
    }
    if (m_beforeUpdate && !m_beforeUpdate()) {
        showStatus(tr("Update not started"));
        return;
    }
    showStatus(tr("Updating the firmware: do not power off the modem..."));
    const VOutcome outcome = m_session->firmware(m_fileName, ui->chkResetSettings->checkState() == Qt::Checked);
    if (outcome.isDone()) {
        showStatus(tr("Update Done"));
        return;
    }
    const QString reason = OutcomeText::reason(outcome, m_session->channel());
    showStatus(tr("Error: ") + reason);
    if (m_askBeforeFlashing)
        reportIncompleteUpdate(reason);
}

bool FirmwareUpgrade::confirmFlashing(quint8 fileHardwareVersion)
{
    // The modem's firmware as INFO last told it; asked now if this session
    // has not asked it yet.
    VModemInfo info = m_session->lastInfo();
    if (info.firmwareVersion().isEmpty() && info.hardwareVersion().isEmpty())
        m_session->info(&info);
    const QString unknown = tr("unknown");
    const QString fileHardware = QStringLiteral("%1").arg(fileHardwareVersion, 2, 16, QLatin1Char('0')).toUpper();
    QMessageBox question(QMessageBox::Question, tr("Firmware Update"),
                         tr("Write the firmware file %1 into the modem?").arg(QDir::toNativeSeparators(m_fileName)),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("questionFirmwareUpdate"));
    question.setInformativeText(
        tr("The file is for hardware %1. The modem has hardware %2 and firmware %3.\n\n"
           "The modem's firmware is erased first. Do not power off the modem or pull its cable until the "
           "update is done.")
            .arg(fileHardware, info.hardwareVersion().isEmpty() ? unknown : info.hardwareVersion(),
                 info.firmwareVersion().isEmpty() ? unknown : info.firmwareVersion()));
    question.setDefaultButton(QMessageBox::No);
    question.button(QMessageBox::Yes)->setText(tr("&Update"));
    question.button(QMessageBox::No)->setText(tr("&Cancel"));
    return question.exec() == QMessageBox::Yes;
}

void FirmwareUpgrade::reportIncompleteUpdate(const QString &reason)
{
    QMessageBox box(QMessageBox::Critical, tr("Firmware Update"),
                    tr("The firmware update did not finish: %1").arg(reason), QMessageBox::Close, this);
    box.setObjectName(QStringLiteral("messageFirmwareIncomplete"));
    box.setInformativeText(tr("The modem may have no complete firmware now. Do not reset it or power it off: "
                              "run the update again, with this file, until it says \"Update Done\"."));
    box.button(QMessageBox::Close)->setText(tr("&Close"));
    box.exec();
}

void FirmwareUpgrade::setRunning(bool running)
{
    m_running = running;
    ui->btnUpgrade->setEnabled(!running);
    ui->btnSelectFirmware->setEnabled(!running);
    ui->btnClose->setEnabled(!running);
    ui->chkResetSettings->setEnabled(!running);
}

void FirmwareUpgrade::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

QString FirmwareUpgrade::statusText() const
{
    return ui->lblStatus->text();
}

void FirmwareUpgrade::showStatus(const QString &text)
{
    ui->lblStatus->setText(text);
    ui->lblStatus->setToolTip(text);
    // A long error wraps onto more lines, and the dialog grows to hold it.
    QLabel *label = ui->lblStatus;
    label->setWordWrap(true);
    const int width = qMax(label->width(), this->width() - label->x() - 12);
    const int height = qMax(21, label->heightForWidth(width));
    label->setGeometry(label->x(), label->y(), width, height);
    const int bottom = label->y() + height + 12;
    if (bottom > this->height())
        resize(this->width(), bottom);
    emit statusChanged(text);
}
