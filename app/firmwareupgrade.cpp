#include "app/firmwareupgrade.h"
#include "app/lastfolder.h"
#include "app/progress.h"
#include "ui_firmwareupgrade.h"

#include "protocol/vfirmwareupgrade.h"
#include "channels/vchannel.h"
#include "workflow/vmodemsession.h"
#include "workflow/voutcome.h"

#include <QFileDialog>
#include <QLabel>

FirmwareUpgrade::FirmwareUpgrade(VModemSession &session, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FirmwareUpgrade)
    , m_session(&session)
{
    ui->setupUi(this);
    ui->lblStatus->clear();
}

FirmwareUpgrade::FirmwareUpgrade(VChannel *channel, Progress *progress, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::FirmwareUpgrade)
    , m_ownSession(new VModemSession(channel))
    , m_session(m_ownSession.data())
{
    m_session->setProgress(progress);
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
    const QString file = QFileDialog::getOpenFileName(this, tr("Select Firmware file"),
                                                      LastFolder::start(QStringLiteral("firmware")),
                                                      tr("Velkora firmware (*.vka)"));
    LastFolder::remember(QStringLiteral("firmware"), file);
    setFileName(file);
}

void FirmwareUpgrade::on_btnUpgrade_clicked()
{
    // The file first, then the modem's hardware version, and only then the
    // work before the update (the backup): an update that cannot go ahead
    // leaves no backup behind. The file needs no modem.
    if (m_fileName.isEmpty()) {
        showStatus(tr("Error: ") + tr("Choose a firmware file first."));
        return;
    }
    QByteArray image;
    quint8 hardwareVersion = 0;
    QString error;
    if (!VFirmwareUpgrade::readFile(m_fileName, &image, &hardwareVersion, &error)) {
        showStatus(tr("Error: ") + error);
        return;
    }
    if (m_beforeUpdate) {
        const VOutcome check = m_session->checkFirmware(m_fileName);
        if (!check.isDone()) {
            showStatus(tr("Error: ") + check.text());
            return;
        }
        if (!m_beforeUpdate()) {
            showStatus(tr("Update not started"));
            return;
        }
    }
    const VOutcome outcome =
        m_session->firmware(m_fileName, ui->chkResetSettings->checkState() == Qt::Checked);
    if (outcome.isDone())
        showStatus(tr("Update Done"));
    else
        showStatus(tr("Error: ") + outcome.text());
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
