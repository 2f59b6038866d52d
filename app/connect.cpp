#include "app/connect.h"
#include "ui_connect.h"

#include "app/messageboxtexts.h"
#include "app/textfit.h"
#include "app/passwordvalidator.h"
#include "channels/vchannel.h"
#include "channels/vconnectionspec.h"
#include "settings/vpreferences.h"
#include "vocabulary/vmodemcommands.h"
#include "widgets/hostvalidator.h"

#include <QCompleter>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTimer>
#include <QToolTip>

namespace {
constexpr int RefreshIntervalMs = 500;
Connect::PortLister portLister = nullptr;
// How the remembered choice names the three groups.
constexpr const char *KindSerial = "serial";
constexpr const char *KindDialup = "dialup";
constexpr const char *KindInternet = "internet";
} // namespace

Connect::Connect(VChannel *current, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Connect)
{
    ui->setupUi(this);
    // The meter password offered by default is the site's, not the program's.
    ui->txtMeterPassword->setText(VPreferences::defaultMeterPassword());
    // Both passwords follow the rule every front end applies; the meter's
    // keeps its 8 characters on top.
    PasswordValidator::attach(ui->txtPassword);
    PasswordValidator::attach(ui->txtMeterPassword);

    // A modem on the network is reached by its address or its host name,
    // as on the command line.
    ui->txtIP->setPlaceholderText(tr("Address or host name"));
    ui->txtIP->setValidator(new HostValidator(ui->txtIP));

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
    restoreLastChoice();
    if (current)
        prefill(current);
    setUpKnownModems();
    TextFit::apply(this);
}

void Connect::setUpKnownModems()
{
    // Beside the password, where the form has room; placed by hand as the
    // rest of the form is.
    m_knownList = new QComboBox(this);
    m_knownList->setObjectName(QStringLiteral("cmbKnownModems"));
    m_knownList->setGeometry(280, 18, 211, 22);
    m_knownList->setEditable(true);
    m_knownList->setInsertPolicy(QComboBox::NoInsert);
    m_knownList->lineEdit()->setPlaceholderText(tr("Site or known modem"));
    m_knownList->setToolTip(tr("Saved sites and the modems the inventory knows: type a part of a name or "
                               "connection to filter, pick one to fill in the form"));
    QCompleter *completer = m_knownList->completer();
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_knownList, qOverload<int>(&QComboBox::activated), this, &Connect::pickKnown);

    m_saveSite = new QPushButton(tr("Save &Site..."), this);
    m_saveSite->setObjectName(QStringLiteral("btnSaveSite"));
    m_saveSite->setGeometry(335, 430, 156, 23);
    m_saveSite->setAutoDefault(false);
    connect(m_saveSite, &QPushButton::clicked, this, &Connect::saveSite);

    // In the tab order after the password, and Save Site after Cancel.
    QWidget::setTabOrder(ui->txtPassword, m_knownList);
    QWidget::setTabOrder(ui->btnCancel, m_saveSite);
    fillKnownList();
}

void Connect::setKnownModems(const QVector<KnownModems::Entry> &modems)
{
    m_inventoryModems = modems;
    fillKnownList();
}

void Connect::fillKnownList()
{
    const QString typed = m_knownList->currentText();
    m_known = KnownModems::sites() + m_inventoryModems;
    m_knownList->clear();
    for (int i = 0; i < m_known.size(); ++i) {
        const KnownModems::Entry &entry = m_known.at(i);
        const QString when =
            entry.site ? tr("saved site")
                       : tr("last reached %1").arg(entry.lastReached.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        m_knownList->addItem(QStringLiteral("%1 \u2014 %2 (%3)").arg(entry.name, entry.connection, when), i);
        m_knownList->setItemData(i, m_knownList->itemText(i), Qt::ToolTipRole);
    }
    m_knownList->setCurrentIndex(-1);
    m_knownList->setEditText(typed);
}

void Connect::pickKnown(int index)
{
    const int which = m_knownList->itemData(index).toInt();
    if (index < 0 || which < 0 || which >= m_known.size())
        return;
    const KnownModems::Entry entry = m_known.at(which);
    QString error;
    const VConnectionSpec spec = VConnectionSpec::parse(entry.connection, &error);
    if (!spec.isValid()) {
        showHint(m_knownList, error);
        return;
    }
    switch (spec.medium()) {
    case VConnectionSpec::Medium::Serial:
    case VConnectionSpec::Medium::Opto:
        chooseGroup(ui->groupSerialPort);
        selectPort(ui->cmbSerialPort, spec.port());
        ui->chkOpticalMode->setChecked(spec.medium() == VConnectionSpec::Medium::Opto);
        break;
    case VConnectionSpec::Medium::Dial:
        chooseGroup(ui->groupDialup);
        selectPort(ui->cmbDialupSerialPort, spec.port());
        if (ui->cmbBaud->findText(QString::number(spec.baudRate())) >= 0)
            ui->cmbBaud->setCurrentText(QString::number(spec.baudRate()));
        ui->txtPhone->setText(spec.number());
        break;
    case VConnectionSpec::Medium::Tcp:
        chooseGroup(ui->groupInternet);
        ui->txtIP->setText(spec.host());
        ui->txtPort->setText(QString::number(spec.tcpPort()));
        break;
    case VConnectionSpec::Medium::None:
        return;
    }
    // The site's password when the keyring holds one; else what is typed
    // stays, and is what is left to type.
    const QString kept = entry.site ? KnownModems::sitePassword(entry.name) : QString();
    if (!kept.isEmpty()) {
        ui->txtPassword->setText(kept);
        ui->btnOk->setFocus();
    } else {
        ui->txtPassword->setFocus();
        ui->txtPassword->selectAll();
    }
}

QString Connect::formConnection()
{
    QString error;
    VConnectionSpec spec;
    QWidget *at = nullptr;
    if (ui->groupSerialPort->isChecked()) {
        const QString port = chosenPort(ui->cmbSerialPort);
        at = ui->cmbSerialPort;
        // The meter password is the site's default, not the site's own.
        spec = ui->chkOpticalMode->isChecked()
                   ? VConnectionSpec::opto(port, VPreferences::defaultMeterPassword(), &error)
                   : VConnectionSpec::serial(port, 0, &error);
    } else if (ui->groupDialup->isChecked()) {
        at = ui->txtPhone;
        spec = VConnectionSpec::dial(chosenPort(ui->cmbDialupSerialPort), ui->txtPhone->text(),
                                     ui->cmbBaud->currentText().toInt(nullptr, 10), &error);
    } else if (ui->groupInternet->isChecked()) {
        at = ui->txtIP;
        spec = VConnectionSpec::tcp(ui->txtIP->text().trimmed(), ui->txtPort->text().toUShort(nullptr, 10), &error);
    }
    if (spec.isValid())
        return spec.text();
    if (at) {
        showHint(at, error);
        at->setFocus();
    }
    return QString();
}

void Connect::saveSite()
{
    const QString connection = formConnection();
    if (connection.isEmpty())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Save Site"), tr("Name of the site (\"Substation 14\"):"),
                                               QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    QString password;
    if (!ui->txtPassword->text().isEmpty()) {
        QMessageBox question(QMessageBox::Question, tr("Save Site"),
                             tr("Remember the modem password for %1 in the system's keyring?").arg(name),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setObjectName(QStringLiteral("questionRememberPassword"));
        question.setInformativeText(tr("It is never written to the preferences file."));
        question.setDefaultButton(QMessageBox::No);
        MessageBoxTexts::apply(question);
        if (question.exec() == QMessageBox::Yes)
            password = ui->txtPassword->text();
    }
    QString error;
    if (!KnownModems::saveSite(name, connection, password, &error)) {
        MessageBoxTexts::tell(this, QMessageBox::Warning, tr("Save Site"), error);
        return;
    }
    fillKnownList();
    m_knownList->setEditText(name);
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
    const auto ports = presentPorts();
    // Both lists start alike and change alike, so they keep the same items
    // in the same order.
    mergePorts(ui->cmbSerialPort, ports);
    mergePorts(ui->cmbDialupSerialPort, ports);
}

void Connect::mergePorts(QComboBox *list, const PortList &ports)
{
    // The list's line is editable: a port the system does not list is typed
    // there. Qt rewrites the line whenever the current item is touched (its
    // data set, the list filled from empty, the item removed), so the
    // refresh touches only items that really changed, and puts a typed
    // text back, with the cursor where it was, if Qt replaced it anyway.
    QLineEdit *line = list->lineEdit();
    const QString shown = list->currentText();
    const int current = list->currentIndex();
    const bool typed = !shown.isEmpty() && (current < 0 || shown != list->itemText(current));
    const int cursor = line->cursorPosition();
    const int selectionStart = line->selectionStart();
    const int selectionLength = line->selectedText().size();

    // An item is known by its whole text; one no longer present is dropped.
    QStringList texts;
    for (const auto &port : ports)
        texts << (port.second.isEmpty() ? port.first : port.first + QLatin1String(": ") + port.second);
    for (int i = list->count() - 1; i >= 0; --i) {
        if (!texts.contains(list->itemText(i)))
            list->removeItem(i);
    }
    for (int i = 0; i < ports.size(); ++i) {
        const int index = list->findText(texts.at(i), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0)
            list->addItem(texts.at(i), ports.at(i).first);
        else if (list->itemData(index).toString() != ports.at(i).first)
            list->setItemData(index, ports.at(i).first);
    }

    if (typed && list->currentText() != shown) {
        line->setText(shown);
        if (selectionLength > 0)
            line->setSelection(selectionStart, selectionLength);
        else
            line->setCursorPosition(cursor);
    }
}

void Connect::selectPort(QComboBox *list, const QString &portName)
{
    // A listed port is known by its name ("ttyUSB0") or by its device's
    // path, as a job list or a channel's description names it.
    bool found = false;
    const QString device = VConnectionSpec::devicePath(portName);
    for (int i = 0; i < list->count(); ++i) {
        if (VConnectionSpec::devicePath(list->itemData(i).toString()) == device) {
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
    const VConnectionSpec spec = current->connectionSpec();
    switch (spec.medium()) {
    case VConnectionSpec::Medium::Dial:
        chooseGroup(ui->groupDialup);
        selectPort(ui->cmbDialupSerialPort, spec.port());
        ui->cmbBaud->setCurrentText(QString::number(spec.baudRate()));
        ui->txtPhone->setText(spec.number());
        break;
    case VConnectionSpec::Medium::Serial:
    case VConnectionSpec::Medium::Opto:
        chooseGroup(ui->groupSerialPort);
        selectPort(ui->cmbSerialPort, spec.port());
        ui->chkOpticalMode->setChecked(spec.medium() == VConnectionSpec::Medium::Opto);
        // What was typed for this connection stays, hidden as before; the
        // site's default is only the first offer.
        if (!spec.meterPassword().isEmpty())
            ui->txtMeterPassword->setText(spec.meterPassword());
        break;
    case VConnectionSpec::Medium::Tcp:
        chooseGroup(ui->groupInternet);
        ui->txtIP->setText(spec.host());
        ui->txtPort->setText(QString::number(spec.tcpPort()));
        break;
    case VConnectionSpec::Medium::None:
        break;
    }
}

void Connect::restoreLastChoice()
{
    const QSettings preferences(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
    auto remembered = [&preferences](const char *key) { return preferences.value(QLatin1String(key)).toString(); };
    const QString kind = remembered(VPreferences::ConnectionKindKey);
    if (kind == QLatin1String(KindSerial))
        chooseGroup(ui->groupSerialPort);
    else if (kind == QLatin1String(KindDialup))
        chooseGroup(ui->groupDialup);
    else if (kind == QLatin1String(KindInternet))
        chooseGroup(ui->groupInternet);

    selectPort(ui->cmbSerialPort, remembered(VPreferences::ConnectionSerialPortKey));
    ui->chkOpticalMode->setChecked(
        preferences.value(QLatin1String(VPreferences::ConnectionOpticalPortKey), false).toBool());
    selectPort(ui->cmbDialupSerialPort, remembered(VPreferences::ConnectionDialupPortKey));
    // A rate the list does not offer (an edited preferences file) is ignored.
    const QString baudRate = remembered(VPreferences::ConnectionBaudRateKey);
    if (ui->cmbBaud->findText(baudRate) >= 0)
        ui->cmbBaud->setCurrentText(baudRate);
    ui->txtPhone->setText(remembered(VPreferences::ConnectionPhoneNumberKey));
    // Older versions remembered an empty address as 0.0.0.0.
    const QString address = remembered(VPreferences::ConnectionAddressKey);
    if (address != QLatin1String("0.0.0.0"))
        ui->txtIP->setText(address);
    ui->txtPort->setText(remembered(VPreferences::ConnectionTcpPortKey));
}

void Connect::rememberChoice()
{
    // Everything the form holds, so that the other groups come back as the
    // user left them too; never the modem or the meter password.
    QSettings preferences(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
    const char *kind = ui->groupDialup->isChecked()     ? KindDialup
                       : ui->groupInternet->isChecked() ? KindInternet
                                                        : KindSerial;
    preferences.setValue(QLatin1String(VPreferences::ConnectionKindKey), QLatin1String(kind));
    preferences.setValue(QLatin1String(VPreferences::ConnectionSerialPortKey), chosenPort(ui->cmbSerialPort));
    preferences.setValue(QLatin1String(VPreferences::ConnectionOpticalPortKey), ui->chkOpticalMode->isChecked());
    preferences.setValue(QLatin1String(VPreferences::ConnectionDialupPortKey), chosenPort(ui->cmbDialupSerialPort));
    preferences.setValue(QLatin1String(VPreferences::ConnectionBaudRateKey), ui->cmbBaud->currentText());
    preferences.setValue(QLatin1String(VPreferences::ConnectionPhoneNumberKey), ui->txtPhone->text());
    preferences.setValue(QLatin1String(VPreferences::ConnectionAddressKey), ui->txtIP->text());
    preferences.setValue(QLatin1String(VPreferences::ConnectionTcpPortKey), ui->txtPort->text());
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
    if (m_channel) {
        rememberChoice();
        accept();
    }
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
    if (ui->txtPassword->text().isEmpty()) {
        showHint(ui->txtPassword, tr("Password is not entered"));
        ui->txtPassword->setFocus();
        return nullptr;
    }
    // The one rule every password passes before a link can open.
    if (const QString problem = VModemCommands::passwordError(ui->txtPassword->text()); !problem.isEmpty()) {
        showHint(ui->txtPassword, problem);
        ui->txtPassword->setFocus();
        ui->txtPassword->selectAll();
        return nullptr;
    }

    // The form makes a connection description; the channel is built from it
    // where every other front end builds one. A part the medium's rule
    // refuses is shown at the field that holds it.
    QString error;
    VConnectionSpec spec;
    QWidget *refusedAt = nullptr;
    if (ui->groupSerialPort->isChecked()) {
        const bool optical = ui->chkOpticalMode->isChecked();
        if (optical && !meterPasswordAccepted())
            return nullptr;
        const QString portName = chosenPort(ui->cmbSerialPort);
        if (portName.isEmpty()) {
            showHint(ui->cmbSerialPort, tr("No serial port selected"));
            return nullptr;
        }
        // A cable always talks at the modem's service port rate here; the
        // baud list belongs to the dial-up group.
        spec = optical ? VConnectionSpec::opto(portName, ui->txtMeterPassword->text(), &error)
                       : VConnectionSpec::serial(portName, 0, &error);
        refusedAt = optical ? static_cast<QWidget *>(ui->txtMeterPassword) : ui->cmbSerialPort;
    } else if (ui->groupDialup->isChecked()) {
        const QString portName = chosenPort(ui->cmbDialupSerialPort);
        if (portName.isEmpty()) {
            showHint(ui->cmbDialupSerialPort, tr("No serial port selected"));
            return nullptr;
        }
        spec = VConnectionSpec::dial(portName, ui->txtPhone->text(), ui->cmbBaud->currentText().toInt(nullptr, 10),
                                     &error);
        refusedAt = ui->txtPhone;
    } else if (ui->groupInternet->isChecked()) {
        const QString host = ui->txtIP->text().trimmed();
        if (!HostValidator::isHost(host)) {
            showHint(ui->txtIP,
                     host.isEmpty() ? tr("No address or host name entered") : tr("Not an IP address or a host name"));
            ui->txtIP->setFocus();
            ui->txtIP->selectAll();
            return nullptr;
        }
        spec = VConnectionSpec::tcpAsTyped(host, ui->txtPort->text().toUShort(nullptr, 10));
        refusedAt = ui->txtIP;
    } else {
        return nullptr;
    }

    VChannel *channel = spec.isValid() ? spec.createChannel(ui->txtPassword->text(), parent(), &error) : nullptr;
    if (!channel) {
        showHint(refusedAt, error);
        refusedAt->setFocus();
    }
    return channel;
}

bool Connect::meterPasswordAccepted()
{
    QLineEdit *meterPassword = ui->txtMeterPassword;
    if (meterPassword->text().isEmpty()) {
        showHint(meterPassword, tr("Meter password is not entered"));
        meterPassword->setFocus();
        return false;
    }
    // The dialog's own words for the meter's rule (VConnectionSpec::meterPasswordProblem).
    QString problem = VModemCommands::passwordError(meterPassword->text());
    if (problem.isEmpty() && meterPassword->text().size() != VConnectionSpec::MeterPasswordLength)
        problem = tr("Meter password must be 8 symbols long");
    if (!problem.isEmpty()) {
        showHint(meterPassword, problem);
        meterPassword->setFocus();
        meterPassword->selectAll();
        return false;
    }
    return true;
}
