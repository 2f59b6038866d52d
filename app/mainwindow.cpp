#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/mainformtexts.h"
#include "app/progress.h"
#include "app/connect.h"
#include "channels/vchannel.h"
#include "app/vcommlogdialog.h"
#include "app/firmwareupgrade.h"
#include "app/info.h"
#include "app/passwordchangedlg.h"
#include "app/signalmonitor.h"
#include "protocol/vcommand.h"
#include "protocol/vreadsettings.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettings.h"
#include "settings/vpreferences.h"
#include "settings/vtranslations.h"
#include "app/vsettingsgui.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QIntValidator>
#include <QLocale>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>

namespace {
constexpr int ConnectionTimeRefreshMs = 500;
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    m_preferences = new QSettings(QLatin1String(VPreferences::Organization),
                                  QLatin1String(VPreferences::Application), this);

    m_connectionTimer = new QTimer(this);
    m_connectionTimer->setInterval(ConnectionTimeRefreshMs);
    connect(m_connectionTimer, &QTimer::timeout, this, &MainWindow::on_timer);

    m_translator = new QTranslator(this);
    QCoreApplication::installTranslator(m_translator);

    ui->txtPIN1->setValidator(new QIntValidator(ui->txtPIN1));
    ui->txtPIN2->setValidator(new QIntValidator(ui->txtPIN2));

    m_settings = new VSettings(this);
    m_settings->assign(*VSettings::defaults());
    m_settingsView = new VSettingsGUI(ui.data(), this);
    m_settings->addView(m_settingsView);

    applyLanguage();

    m_progress = new Progress(this);
    m_commLogDialog = new VCommLogDialog(this);
    connect(ui->actionSignal_Monitor, &QAction::triggered, this, &MainWindow::openSignalMonitor);

    showConnectionStatus(tr("Disconnected"));
    showConnectionTime(0);
    showStatus(tr("Ready"));
}

MainWindow::~MainWindow()
{
    // The channel's closing (START, hang-up) still reports to the window.
    delete m_channel;
    m_channel = nullptr;
}

void MainWindow::showConnectionStatus(const QString &state)
{
    ui->lblConnectionStatus->setText(tr("Connection Status: %1").arg(state));
}

void MainWindow::showConnectionTime(int seconds)
{
    ui->lblConnectionTime->setText(tr("Connection Time: %1 sec").arg(seconds));
}

void MainWindow::showStatus(const QString &text)
{
    statusBar()->showMessage(text);
}

void MainWindow::showOutcome(bool ok, const QString &errorText)
{
    showStatus(ok ? tr("Done") : tr("Error: ") + errorText);
}

// --- connection group ------------------------------------------------------

void MainWindow::on_channelConnected(bool connected)
{
    if (connected) {
        showConnectionStatus(tr("Connected"));
        m_connectionTimer->start();
        ui->btnDisconnect->setEnabled(true);
        ui->btnConfiguration->setEnabled(false);
    } else {
        m_connectionTimer->stop();
        showConnectionStatus(tr("Disconnected"));
        showConnectionTime(0);
        ui->btnDisconnect->setEnabled(false);
        ui->btnConfiguration->setEnabled(true);
    }
}

void MainWindow::on_btnDisconnect_clicked()
{
    if (!m_channel)
        return;
    showConnectionStatus(tr("Disconnecting..."));
    m_channel->close();
    showConnectionTime(0);
}

void MainWindow::on_timer()
{
    showConnectionTime(m_channel ? m_channel->connectionTime() : 0);
}

// --- channel selection -------------------------------------------------------

void MainWindow::adoptChannel(VChannel *channel)
{
    if (channel == m_channel)
        return;
    delete m_channel;
    m_channel = channel;
    if (!m_channel)
        return;
    m_channel->setParent(this);
    m_channel->setCommLog(m_commLogDialog->commLog());
    m_channel->setProgress(m_progress);
    connect(m_channel, &VChannel::connected, this, &MainWindow::on_channelConnected);
}

bool MainWindow::selectChannel()
{
    // An operation still opening the channel (the STOP pause, dialling)
    // holds it by a plain pointer: it must not be deleted under it.
    if (m_channel && m_channel->isBusy())
        return false;
    Connect dialog(m_channel, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (VChannel *chosen = dialog.channel())
        adoptChannel(chosen);
    return true;
}

bool MainWindow::ensureChannel()
{
    return m_channel || selectChannel();
}

void MainWindow::on_btnConfiguration_clicked()
{
    selectChannel();
}

void MainWindow::runCommand(const QString &commandTemplate, const QString &statusText)
{
    if (!ensureChannel())
        return;
    showStatus(statusText);
    auto *command = new VCommand(commandTemplate, statusText, m_channel, m_progress, this);
    const bool ok = command->run();
    showOutcome(ok, command->errorText());
}

void MainWindow::on_actionReset_triggered()
{
    runCommand(QStringLiteral("RST=%1\r"), tr("Resetting Modem..."));
}

void MainWindow::on_actionDefaultSettings_triggered()
{
    runCommand(QStringLiteral("DEF=%1\r"), tr("Writing default Modem settings..."));
}

// --- settings ------------------------------------------------------------------

void MainWindow::on_actionReadSettings_triggered()
{
    if (!ensureChannel())
        return;
    showStatus(tr("Reading Settings from Modem..."));
    auto *operation = new VReadSettings(m_channel, m_progress, this);
    const bool ok = operation->run();
    if (ok)
        m_settings->assign(operation->settings);
    showOutcome(ok, operation->errorText());
}

void MainWindow::on_actionWriteSettings_triggered()
{
    if (!ensureChannel())
        return;
    showStatus(tr("Writing Settings from Modem..."));
    auto *operation = new VWriteSettings(m_channel, m_progress, this);
    operation->setSettings(*m_settings);
    // The error text exists only once the run is over: read it after.
    const bool ok = operation->run();
    showOutcome(ok, operation->errorText());
}

void MainWindow::on_actionLoadSettings_triggered()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Load Settings file"), QString(),
                                                      tr("Velkora settings (*.vcfg)"));
    if (path.isEmpty())
        return;
    if (!m_settings->load(path))
        showStatus(tr("Fail to load settings"));
}

void MainWindow::on_actionSaveSettings_triggered()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Settings file"), QString(),
                                                      tr("Velkora settings (*.vcfg)"));
    if (path.isEmpty())
        return;
    if (!m_settings->save(path))
        showStatus(tr("Fail to save settings"));
}

// --- service dialogs -------------------------------------------------------------

void MainWindow::on_actionCommunication_Log_triggered()
{
    m_commLogDialog->show();
}

void MainWindow::on_actionPassword_Change_triggered()
{
    if (!ensureChannel())
        return;
    PasswordChangeDlg dialog(m_channel, m_progress, this);
    dialog.exec();
}

void MainWindow::on_actionFirmwareUpgrade_triggered()
{
    if (!ensureChannel())
        return;
    FirmwareUpgrade dialog(m_channel, m_progress, this);
    dialog.exec();
}

void MainWindow::on_actionInfo_triggered()
{
    if (!ensureChannel())
        return;
    Info dialog(m_channel, m_progress, this);
    dialog.exec();
}

void MainWindow::openSignalMonitor()
{
    if (!ensureChannel())
        return;
    if (!m_signalMonitor)
        m_signalMonitor = new SignalMonitor(this);
    m_signalMonitor->setChannel(m_channel);
    m_signalMonitor->show();
    m_signalMonitor->raise();
    m_signalMonitor->activateWindow();
    m_signalMonitor->startMonitoring();
}

// --- language --------------------------------------------------------------------

void MainWindow::on_actionEnglish_triggered()
{
    chooseLanguage(QStringLiteral("en"));
}

void MainWindow::on_actionRussian_triggered()
{
    chooseLanguage(QStringLiteral("ru"));
}

void MainWindow::chooseLanguage(const QString &language)
{
    m_preferences->setValue(QLatin1String(VPreferences::LanguageKey), language);
    applyLanguage();
}

void MainWindow::applyLanguage()
{
    // The default locale is the system's unless the program sets another,
    // which is how a test stands in for a Russian system.
    const QString language =
        m_preferences->value(QLatin1String(VPreferences::LanguageKey), QLocale().name()).toString();
    if (language == QLatin1String("ru")) {
        ui->actionRussian->setChecked(true);
        ui->actionEnglish->setChecked(false);
    } else if (language == QLatin1String("en")) {
        ui->actionEnglish->setChecked(true);
        ui->actionRussian->setChecked(false);
    }
    m_translator->load(VTranslations::directory() + QStringLiteral("/app_") + language);

    m_settings->locked = true;
    retranslateMainForm(ui.data(), this);
    const bool connected = m_channel && m_channel->isConnected();
    showConnectionStatus(connected ? tr("Connected") : tr("Disconnected"));
    showConnectionTime(m_channel ? m_channel->connectionTime() : 0);
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
    m_settings->refreshViews();
    m_settings->locked = false;
}
