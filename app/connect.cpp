#include "app/connect.h"
#include "ui_connect.h"

#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "settings/vpreferences.h"

#include <QSerialPortInfo>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

namespace {
constexpr int RefreshIntervalMs = 500;
constexpr int DirectSerialRate = 115200;
constexpr int MeterPasswordLength = 8;
Connect::PortLister portLister = nullptr;
} // namespace

Connect::Connect(VChannel *current, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Connect)
{
    ui->setupUi(this);
    // The meter password offered by default is the site's, not the program's.
    ui->txtMeterPassword->setText(VPreferences::defaultMeterPassword());

    // Ports the system does not list (a pseudo-terminal, a link made by
    // another program, some virtual adapters) can still be typed by name.
    for (QComboBox *list : {ui->cmbSerialPort, ui->cmbDialupSerialPort}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->lineEdit()->setPlaceholderText(tr("Port name or device path"));
    }

    refreshTimer = new QTimer(this);
    refreshTimer->setInterval(RefreshIntervalMs);
    connect(refreshTimer, &QTimer::timeout, this, &Connect::on_timeout);
    refreshTimer->start();

    refreshPorts();
    if (current)
        prefill(current);
}

Connect::~Connect() = default;

void Connect::setPortLister(PortLister lister)
{
    portLister = lister;
}

Connect::PortList Connect::presentPorts()
{
    if (portLister)
        return portLister();
    PortList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append({info.portName(), info.description()});
    return ports;
}

void Connect::refreshPorts()
{
    QComboBox *serial = ui->cmbSerialPort;
    QComboBox *dialup = ui->cmbDialupSerialPort;
    const auto ports = presentPorts();

    // Both lists hold the same items in the same order; an item is known
    // by its whole text, and one that is no longer present is dropped.
    for (int i = 0; i < serial->count(); ++i) {
        serial->setItemData(i, QString());
        dialup->setItemData(i, QString());
    }
    for (const auto &port : ports) {
        const QString text = port.first + QLatin1String(": ") + port.second;
        const int index = serial->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            serial->addItem(text, port.first);
            dialup->addItem(text, port.first);
        } else {
            serial->setItemData(index, port.first);
            dialup->setItemData(index, port.first);
        }
    }
    for (QComboBox *list : {serial, dialup}) {
        for (int i = list->count() - 1; i >= 0; --i) {
            if (list->itemData(i).toString().isEmpty())
                list->removeItem(i);
        }
    }
}

void Connect::selectPort(QComboBox *list, const QString &portName)
{
    bool found = false;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemData(i).toString() == portName) {
            list->setCurrentIndex(i);
            found = true;
        }
    }
    // A port that was typed in is shown as typed.
    if (!found && !portName.isEmpty())
        list->setEditText(portName);
}

QString Connect::chosenPort(const QComboBox *list)
{
    const QString typed = list->currentText().trimmed();
    if (list->currentIndex() >= 0 && typed == list->itemText(list->currentIndex()))
        return list->currentData().toString();
    return typed;
}

void Connect::prefill(VChannel *current)
{
    ui->txtPassword->setText(current->password());
    if (auto *csd = qobject_cast<VChannelCSD *>(current)) {
        chooseGroup(ui->groupDialup);
        selectPort(ui->cmbDialupSerialPort, csd->portName());
        ui->cmbBaud->setCurrentText(QString::number(csd->baudRate()));
        ui->txtPhone->setText(csd->phoneNumber());
    } else if (auto *serial = qobject_cast<VChannelDirectSerial *>(current)) {
        // The meter password in use is not shown again; the default stays.
        chooseGroup(ui->groupSerialPort);
        selectPort(ui->cmbSerialPort, serial->portName());
        ui->chkOpticalMode->setChecked(qobject_cast<VChannelOpto *>(current) != nullptr);
    } else if (auto *socket = qobject_cast<VChannelSocket *>(current)) {
        chooseGroup(ui->groupInternet);
        ui->txtIP->setText(socket->host());
        ui->txtPort->setText(QString::number(socket->port()));
    }
}

void Connect::chooseGroup(QWidget *group)
{
    ui->groupSerialPort->setChecked(group == ui->groupSerialPort);
    ui->groupDialup->setChecked(group == ui->groupDialup);
    ui->groupInternet->setChecked(group == ui->groupInternet);
}

void Connect::on_timeout()
{
    refreshPorts();
}

void Connect::on_groupSerialPort_clicked()
{
    chooseGroup(ui->groupSerialPort);
}

void Connect::on_groupDialup_clicked()
{
    chooseGroup(ui->groupDialup);
}

void Connect::on_groupInternet_clicked()
{
    chooseGroup(ui->groupInternet);
}

void Connect::on_chkOpticalMode_toggled(bool checked)
{
    ui->lblMeterPassword->setEnabled(checked);
    ui->txtMeterPassword->setEnabled(checked);
}

void Connect::on_btnOk_clicked()
{
    m_channel = createChannel();
    if (m_channel)
        accept();
}

void Connect::on_btnCancel_clicked()
{
    m_channel = nullptr;
    reject();
}

void Connect::showHint(QWidget *widget, const QString &text)
{
    QToolTip::showText(widget->mapToGlobal(QPoint(0, 0)), text);
}

VChannel *Connect::createChannel()
{
    QObject *owner = parent();
    if (ui->txtPassword->text().isEmpty()) {
        showHint(ui->txtPassword, tr("Password is not entered"));
        ui->txtPassword->setFocus();
        return nullptr;
    }

    if (ui->groupSerialPort->isChecked()) {
        const bool optical = ui->chkOpticalMode->isChecked();
        QLineEdit *meterPassword = ui->txtMeterPassword;
        if (optical && meterPassword->text().isEmpty()) {
            showHint(meterPassword, tr("Meter password is not entered"));
            meterPassword->setFocus();
            return nullptr;
        }
        if (optical && meterPassword->text().size() != MeterPasswordLength) {
            showHint(meterPassword, tr("Meter password must be 8 symbols long"));
            meterPassword->setFocus();
            meterPassword->selectAll();
            return nullptr;
        }
        const QString portName = chosenPort(ui->cmbSerialPort);
        if (portName.isEmpty()) {
            showHint(ui->cmbSerialPort, tr("No serial port selected"));
            return nullptr;
        }
        VChannelDirectSerial *channel = nullptr;
        if (optical) {
            auto *opto = new VChannelOpto(owner);
            opto->setMeterPassword(meterPassword->text());
            channel = opto;
        } else {
            channel = new VChannelDirectSerial(owner);
            channel->setBaudRate(DirectSerialRate);
        }
        channel->setPassword(ui->txtPassword->text());
        channel->setPortName(portName);
        return channel;
    }

    if (ui->groupDialup->isChecked()) {
        const QString portName = chosenPort(ui->cmbDialupSerialPort);
        if (portName.isEmpty()) {
            showHint(ui->cmbDialupSerialPort, tr("No serial port selected"));
            return nullptr;
        }
        auto *channel = new VChannelCSD(owner);
        channel->setBaudRate(ui->cmbBaud->currentText().toInt(nullptr, 10));
        channel->setPassword(ui->txtPassword->text());
        channel->setPortName(portName);
        channel->setPhoneNumber(ui->txtPhone->text());
        return channel;
    }

    if (ui->groupInternet->isChecked()) {
        auto *channel = new VChannelSocket(owner);
        channel->setHost(ui->txtIP->text());
        channel->setPort(ui->txtPort->text().toUShort(nullptr, 10));
        channel->setPassword(ui->txtPassword->text());
        return channel;
    }
    return nullptr;
}
