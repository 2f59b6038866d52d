#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/mainformtexts.h"
#include "app/messageboxtexts.h"
#include "app/progress.h"
#include "app/connect.h"
#include "channels/vchannel.h"
#include "app/vcommlogdialog.h"
#include "app/firmwareupgrade.h"
#include "app/info.h"
#include "app/inventorywindow.h"
#include "app/knownmodems.h"
#include "app/lastfolder.h"
#include "app/backupsdialog.h"
#include "app/comparedialog.h"
#include "app/modembackups.h"
#include "app/outcometext.h"
#include "app/savefiledialog.h"
#include "app/passwordchangedlg.h"
#include "app/preferencesdialog.h"
#include "app/batchwindow.h"
#include "app/signalmonitor.h"
#include "app/textfit.h"
#include "inventory/vinventorylocation.h"
#include "settings/vsettings.h"
#include "settings/vsettingsdiff.h"
#include "settings/vsettingsschema.h"
#include "settings/vpreferences.h"
#include "settings/vtranslations.h"
#include "app/vsettingsgui.h"
#include "app/vsettingswatch.h"
#include "workflow/vinventoryrecorder.h"
#include "workflow/vmodemsession.h"
#include "workflow/voperationorigin.h"
#include "workflow/voutcome.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalBlocker>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

namespace {
constexpr int ConnectionTimeRefreshMs = 500;
constexpr int RecentFilesShown = 5;
// How long Tools > Inventory waits for the window's last records.
constexpr int InventoryFlushMs = 3000;
const QString SettingsSuffix = QStringLiteral("vcfg");

// Values are compared as text: the form reports numbers, a file gives text,
// and 1 and "1" are the same value.
QMap<QString, QString> asText(const QMap<QString, QVariant> &values)
{
    QMap<QString, QString> text;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.insert(it.key(), it.value().toString());
    return text;
}

// The first local settings file among what is dragged over the window.
QString droppedSettingsFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const auto urls = data->urls();
    for (const QUrl &url : urls) {
        const QFileInfo file(url.toLocalFile());
        if (url.isLocalFile() && file.suffix().compare(SettingsSuffix, Qt::CaseInsensitive) == 0)
            return file.absoluteFilePath();
    }
    return QString();
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    m_preferences = new QSettings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application),
                                  this);

    m_connectionTimer = new QTimer(this);
    m_connectionTimer->setInterval(ConnectionTimeRefreshMs);
    connect(m_connectionTimer, &QTimer::timeout, this, &MainWindow::on_timer);

    m_translator = new QTranslator(this);
    QCoreApplication::installTranslator(m_translator);
    m_qtTranslator = new QTranslator(this);
    QCoreApplication::installTranslator(m_qtTranslator);

    ui->txtPIN1->setValidator(new QIntValidator(ui->txtPIN1));
    ui->txtPIN2->setValidator(new QIntValidator(ui->txtPIN2));

    m_settings = new VSettings(this);
    m_settings->assign(*VSettings::defaults());
    m_settingsView = new VSettingsGUI(ui.data(), this);
    m_settings->addView(m_settingsView);
    m_settingsWatch = new VSettingsWatch(this);
    m_settings->addView(m_settingsWatch);
    connect(m_settingsWatch, &VSettingsWatch::changed, this, &MainWindow::updateTitle);
    // The defaults as the form shows them are the unchanged state.
    markUnchanged();

    // Not by-name slots: the window's slot list stays as others know it.
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    // F10 goes to the menu bar, as on other desktops' windows.
    auto *toMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(toMenuBar, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::ShortcutFocusReason);
        menuBar()->setActiveAction(menuBar()->actions().value(0));
    });
    rebuildRecentFilesMenu();
    setAcceptDrops(true);

    applyLanguage();

    m_progress = new Progress(this);
    m_commLogDialog = new VCommLogDialog(this);
    connect(ui->actionSignal_Monitor, &QAction::triggered, this, &MainWindow::openSignalMonitor);
    connect(ui->actionBatch, &QAction::triggered, this, &MainWindow::openBatchWindow);
    connect(ui->actionInventory, &QAction::triggered, this, &MainWindow::openInventoryWindow);

    connect(ui->actionCompareWithModem, &QAction::triggered, this, &MainWindow::compareWithModem);
    connect(ui->actionBackups, &QAction::triggered, this, &MainWindow::showBackups);
    connect(ui->actionPreferences, &QAction::triggered, this, &MainWindow::editPreferences);
    ui->actionVerifyAfterWriting->setChecked(
        m_preferences->value(QLatin1String(VPreferences::VerifyAfterWritingKey), true).toBool());
    ui->actionAutomaticBackups->setChecked(
        m_preferences->value(QLatin1String(VPreferences::AutomaticBackupsKey), true).toBool());
    connect(ui->actionVerifyAfterWriting, &QAction::toggled, this,
            [this](bool on) { m_preferences->setValue(QLatin1String(VPreferences::VerifyAfterWritingKey), on); });
    connect(ui->actionAutomaticBackups, &QAction::toggled, this,
            [this](bool on) { m_preferences->setValue(QLatin1String(VPreferences::AutomaticBackupsKey), on); });

    // The inventory's warning stays beside the status line, so that the
    // operations' "Done" does not hide it.
    m_inventoryWarning = new QLabel(this);
    m_inventoryWarning->setObjectName(QStringLiteral("lblInventoryWarning"));
    m_inventoryWarning->hide();
    statusBar()->addPermanentWidget(m_inventoryWarning);
    // Another modem found behind the connection (a new IMEI on a new
    // link): said where it stays in sight until the connection changes.
    m_otherModem = new QLabel(this);
    m_otherModem->setObjectName(QStringLiteral("lblOtherModem"));
    m_otherModem->hide();
    statusBar()->addPermanentWidget(m_otherModem);
    ui->actionRecordInInventory->setChecked(
        m_preferences->value(QLatin1String(VInventoryLocation::EnabledPreferenceKey), true).toBool());
    connect(ui->actionRecordInInventory, &QAction::toggled, this, [this](bool on) {
        m_preferences->setValue(QLatin1String(VInventoryLocation::EnabledPreferenceKey), on);
        // The recorder reads the preference from the store.
        m_preferences->sync();
        startRecording();
    });
    startRecording();

    showConnectionStatus(tr("Disconnected"));
    showConnectionTime(0);
    showStatus(tr("Ready"));
}

MainWindow::~MainWindow()
{
    m_closingDown = true;
    delete m_session;
    m_session = nullptr;
    VChannel *last = m_channel;
    m_channel = nullptr;
    retireChannel(last);
    // Waits until what the window's operations told it is written.
    delete m_recorder;
    m_recorder = nullptr;
}

void MainWindow::endOnSignal()
{
    if (m_endRequested)
        return;
    m_endRequested = true;
    m_progress->cancel();
    // The operation's waits see the Cancel and it returns; the window
    // closes once nothing runs on the channel any more.
    auto *waiting = new QTimer(this);
    waiting->setInterval(50);
    connect(waiting, &QTimer::timeout, this, [this, waiting] {
        if (m_channel && m_channel->isBusy())
            return;
        waiting->stop();
        close();
    });
    waiting->start();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_endRequested && !confirmDiscard()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::showConnectionStatus(const QString &state)
{
    ui->lblConnectionStatus->setText(tr("Connection Status: %1").arg(state));
    TextFit::fit(ui->lblConnectionStatus);
}

void MainWindow::showConnectionTime(int seconds)
{
    ui->lblConnectionTime->setText(tr("Connection Time: %1 sec").arg(seconds));
    TextFit::fit(ui->lblConnectionTime);
}

void MainWindow::showStatus(const QString &text)
{
    // The status bar of the fixed-size window cuts a long text: its tool
    // tip holds it whole.
    statusBar()->showMessage(text);
    statusBar()->setToolTip(text);
}

bool MainWindow::showOutcome(const VOutcome &outcome)
{
    if (outcome.isDone()) {
        showStatus(tr("Done"));
        return true;
    }
    showStatus(tr("Error: ") + OutcomeText::reason(outcome, m_channel));
    if (outcome.kind() == VOutcome::Kind::LoginRefused)
        askAboutRefusedPassword(outcome);
    return false;
}

void MainWindow::askAboutRefusedPassword(const VOutcome &outcome)
{
    // Trying the same password again may lock the modem: the user decides
    // what to type, in the connection dialog.
    const bool meter = m_channel && m_channel->refusedInFrontOfTheModem();
    QMessageBox box(QMessageBox::Warning, meter ? tr("Meter Password") : tr("Modem Password"),
                    OutcomeText::reason(outcome, m_channel), QMessageBox::Close, this);
    box.setObjectName(QStringLiteral("messagePasswordRefused"));
    box.setInformativeText(meter ? tr("Check the meter password in the connection dialog. "
                                      "Trying the same password again may lock the meter's optical port.")
                                 : tr("Check the modem password in the connection dialog. "
                                      "Trying the same password again may lock the modem."));
    QPushButton *change = box.addButton(tr("Connection..."), QMessageBox::AcceptRole);
    MessageBoxTexts::apply(box);
    box.setDefaultButton(QMessageBox::Close);
    box.exec();
    if (box.clickedButton() == change)
        selectChannel();
}

void MainWindow::setOperationRunning(bool running)
{
    m_operationsRunning += running ? 1 : -1;
    const bool idle = m_operationsRunning == 0;
    // Nothing that would start a second operation on the modem while one
    // runs: it would only be refused, or interleave its commands.
    for (QAction *action :
         {ui->actionReadSettings, ui->actionWriteSettings, ui->actionDefaultSettings, ui->actionCompareWithModem,
          ui->actionInfo, ui->actionPassword_Change, ui->actionFirmwareUpgrade, ui->actionReset,
          ui->actionSignal_Monitor, ui->actionLoadSettings, ui->actionBackups})
        action->setEnabled(idle);
    ui->menuRecentFiles->setEnabled(idle && !recentFiles().isEmpty());
}

// --- inventory -----------------------------------------------------------------

void MainWindow::startRecording()
{
    if (m_session)
        m_session->setRecorder(nullptr, VOperationOrigin());
    // What the previous recorder holds is written before it goes.
    delete m_recorder;
    m_recorder = nullptr;
    QString error;
    m_recorder = VInventoryRecorder::fromLocation(QString(), !ui->actionRecordInInventory->isChecked(), &error, this);
    if (!error.isEmpty())
        showInventoryWarning(error);
    if (!m_recorder)
        return;
    // Emitted once per recorder, from its writer thread.
    connect(m_recorder, &VInventoryRecorder::warning, this, &MainWindow::showInventoryWarning, Qt::QueuedConnection);
    if (m_session)
        m_session->setRecorder(m_recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
}

void MainWindow::showInventoryWarning(const QString &text)
{
    m_inventoryWarning->setText(text);
    m_inventoryWarning->setToolTip(text);
    m_inventoryWarning->show();
}

void MainWindow::showOtherModem(const QString &previousImei, const QString &imei)
{
    const QString text = tr("Another modem on this connection: IMEI %1 (before: %2)").arg(imei, previousImei);
    m_otherModem->setText(text);
    m_otherModem->setToolTip(text);
    m_otherModem->show();
}

QString MainWindow::otherModemText() const
{
    return m_otherModem->isHidden() ? QString() : m_otherModem->text();
}

QString MainWindow::inventoryWarning() const
{
    return m_inventoryWarning->isHidden() ? QString() : m_inventoryWarning->text();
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
    // The new channel is current before the old one starts closing, so an
    // action started meanwhile uses the new one.
    VChannel *previous = m_channel;
    // The session belongs to its channel: the next channel gets its own,
    // whose records start by asking who the modem is.
    delete m_session;
    m_session = nullptr;
    m_channel = channel;
    if (m_channel) {
        m_channel->setParent(this);
        m_channel->setCommLog(m_commLogDialog->commLog());
        m_channel->setProgress(m_progress);
        applyTimeouts(m_channel);
        connect(m_channel, &VChannel::connected, this, &MainWindow::on_channelConnected);
        m_session = new VModemSession(m_channel, this);
        connect(m_session, &VModemSession::otherModem, this, &MainWindow::showOtherModem);
        m_session->setProgress(m_progress);
        m_session->setCommLog(m_commLogDialog->commLog());
        if (m_recorder)
            m_session->setRecorder(m_recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
    }
    m_otherModem->hide();
    retireChannel(previous);
    showConnectionState();
}

void MainWindow::applyTimeouts(VChannel *channel)
{
    // Settings > Preferences...: the remote links' answer time-outs.
    const VConnectionSpec::Medium medium = channel->connectionSpec().medium();
    const char *key = medium == VConnectionSpec::Medium::Tcp    ? VPreferences::TcpTimeoutKey
                      : medium == VConnectionSpec::Medium::Dial ? VPreferences::DialTimeoutKey
                                                                : nullptr;
    if (key)
        channel->setTimeoutOverride(m_preferences->value(QLatin1String(key), 0).toInt() * 1000);
}

void MainWindow::retireChannel(VChannel *channel)
{
    if (!channel)
        return;
    // Its connected(false) is no news about the current channel.
    disconnect(channel, nullptr, this, nullptr);
    channel->close();
    delete channel;
}

void MainWindow::showConnectionState()
{
    if (m_closingDown)
        return;
    on_channelConnected(m_channel && m_channel->isConnected());
}

bool MainWindow::selectChannel()
{
    if (m_closingDown)
        return false;
    // An operation still opening the channel (the STOP pause, dialling)
    // holds it by a plain pointer: it must not be deleted under it.
    if (m_channel && m_channel->isBusy())
        return false;
    Connect dialog(m_channel, this);
    // The modems the window's inventory knows, with what it was told so far.
    if (m_recorder) {
        m_recorder->flush(InventoryFlushMs);
        QString error;
        dialog.setKnownModems(KnownModems::fromInventory(m_recorder->location(), &error));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (VChannel *chosen = dialog.channel())
        adoptChannel(chosen);
    return true;
}

bool MainWindow::ensureChannel()
{
    if (m_closingDown)
        return false;
    return m_channel || selectChannel();
}

void MainWindow::on_btnConfiguration_clicked()
{
    selectChannel();
}

void MainWindow::on_actionReset_triggered()
{
    if (m_closingDown || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    // It takes the modem out of service while it restarts, and sits right
    // below Info in the menu: asked first.
    QMessageBox question(QMessageBox::Question, tr("Reset Modem"), tr("Restart the modem now?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("questionReset"));
    question.setInformativeText(tr("The modem stops its work while it restarts, and the link to it drops."));
    question.setDefaultButton(QMessageBox::No);
    MessageBoxTexts::apply(question);
    if (question.exec() != QMessageBox::Yes || !ensureChannel())
        return;
    showStatus(tr("Resetting Modem..."));
    showOutcome(m_session->reset());
}

void MainWindow::on_actionDefaultSettings_triggered()
{
    if (m_closingDown || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    // It replaces every setting the modem holds: asked first, saying
    // whether a backup will be taken.
    QMessageBox question(QMessageBox::Question, tr("Write Default Settings"),
                         tr("Put all of the modem's settings back to the factory defaults?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("questionDefaultSettings"));
    question.setInformativeText(ui->actionAutomaticBackups->isChecked()
                                    ? tr("A backup of the modem's settings is taken first.")
                                    : tr("Automatic Backups are off: no backup will be taken."));
    question.setDefaultButton(QMessageBox::No);
    MessageBoxTexts::apply(question);
    if (question.exec() != QMessageBox::Yes || !backUpModem())
        return;
    if (!ensureChannel())
        return;
    showStatus(tr("Writing default Modem settings..."));
    if (!showOutcome(m_session->defaults()))
        return;
    // The form still shows the old values: offer to show what the modem
    // now holds.
    QMessageBox offer(QMessageBox::Question, tr("Write Default Settings"),
                      tr("The modem now holds its factory defaults. Read them into the form?"),
                      QMessageBox::Yes | QMessageBox::No, this);
    offer.setObjectName(QStringLiteral("questionReadAfterDefaults"));
    offer.setDefaultButton(QMessageBox::Yes);
    MessageBoxTexts::apply(offer);
    if (offer.exec() == QMessageBox::Yes)
        on_actionReadSettings_triggered();
}

// --- settings ------------------------------------------------------------------

void MainWindow::on_actionReadSettings_triggered()
{
    if (m_closingDown || !confirmDiscard() || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    showStatus(tr("Reading Settings from Modem..."));
    VSettings read;
    const VOutcome outcome = m_session->readSettings(&read);
    if (outcome.isDone()) {
        m_settings->assign(read);
        // The form now shows the modem, not a file.
        m_currentFile.clear();
        markUnchanged();
        showUnshownValues(tr("Done"));
        return;
    }
    showOutcome(outcome);
}

void MainWindow::on_actionWriteSettings_triggered()
{
    if (m_closingDown || refusedFieldShown(tr("Write Settings")) || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    // What goes out, kept apart from the form, which may change meanwhile.
    VSettings written;
    written.assign(*m_settings);
    // Values that cannot be sent are refused before the backup: nothing
    // at all reaches the modem, as with a firmware file that does not fit.
    const VOutcome sendable = m_session->checkWrite(written);
    if (!sendable.isDone()) {
        showOutcome(sendable);
        return;
    }
    QString backup;
    if (!backUpModem(&backup))
        return;
    showStatus(tr("Writing Settings from Modem..."));
    const bool verify = ui->actionVerifyAfterWriting->isChecked();
    VModemSession::WriteReport report;
    const VOutcome outcome = m_session->writeSettings(written, verify, &report);
    if (!outcome.isDone() && report.mayHoldMix) {
        offerBackupAfterCutWrite(outcome, backup, verify);
        return;
    }
    if (outcome.isDone() || !report.written) {
        showOutcome(outcome);
        return;
    }
    // Written, and the check after it failed: as prominent as a value the
    // modem kept, since the write is not known to have taken.
    const QString message = outcome.kind() == VOutcome::Kind::Mismatch
                                ? tr("Written, but the modem kept other values for: %1")
                                      .arg(report.differingKeys().join(QStringLiteral(", ")))
                                : tr("Written, but reading the settings back failed: %1").arg(outcome.text());
    showStatus(message);
    MessageBoxTexts::tell(this, QMessageBox::Warning, tr("Write Settings"), message);
}

bool MainWindow::refusedFieldShown(const QString &title)
{
    const auto refused = m_settingsView->refusedFields();
    if (refused.isEmpty())
        return false;
    QLineEdit *field = refused.first().first;
    const VSettingDef *def = VSettingsSchema::instance().find(refused.first().second);
    const QString name = def ? def->name() : refused.first().second;
    for (QWidget *w = field; w; w = w->parentWidget()) {
        const int tab = ui->tabWidget->indexOf(w);
        if (tab >= 0) {
            ui->tabWidget->setCurrentIndex(tab);
            break;
        }
    }
    const QString message =
        tr("%1 holds \"%2\", which is neither an IP address nor a host name.").arg(name, field->text());
    showStatus(message);
    MessageBoxTexts::tell(this, QMessageBox::Warning, title, message);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return true;
}

void MainWindow::offerBackupAfterCutWrite(const VOutcome &outcome, const QString &backup, bool verify)
{
    const QString reason = OutcomeText::reason(outcome, m_channel);
    showStatus(tr("Error: ") + reason);
    QMessageBox box(QMessageBox::Warning, tr("Write Settings"), tr("The write stopped part of the way: %1").arg(reason),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("messageWriteCut"));
    QPushButton *restore = nullptr;
    if (backup.isEmpty()) {
        box.setInformativeText(tr("Write the settings again once the link is sound."));
        box.addButton(QMessageBox::Close);
    } else {
        box.setInformativeText(
            tr("Write back the backup taken just before the write (%1)?").arg(QDir::toNativeSeparators(backup)));
        restore = box.addButton(tr("Write the Backup Back"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Close);
        box.setDefaultButton(restore);
    }
    MessageBoxTexts::apply(box);
    box.exec();
    if (!restore || box.clickedButton() != restore)
        return;
    VSettings saved;
    if (!saved.load(backup)) {
        showStatus(tr("Fail to load settings: %1").arg(saved.errorText()));
        return;
    }
    showStatus(tr("Writing the backup back to the Modem..."));
    VModemSession::WriteReport report;
    const VOutcome restored = m_session->writeSettings(saved, verify, &report);
    if (restored.isDone())
        showStatus(tr("The backup is written back: the modem holds its settings from before the write"));
    else
        showOutcome(restored);
}

bool MainWindow::backUpModem(QString *savedPath)
{
    if (savedPath)
        savedPath->clear();
    if (!ui->actionAutomaticBackups->isChecked())
        return true;
    showStatus(tr("Backing up the Modem's settings..."));
    // Named by the modem's IMEI (an empty name), never over another file.
    const VOutcome outcome = m_session->backupToFolder(ModemBackups::folder(), QString(), savedPath);
    if (outcome.isDone())
        return true;
    const QString failure = outcome.text();
    showStatus(tr("Backup failed: %1").arg(failure));
    QMessageBox box(QMessageBox::Warning, tr("Backup"),
                    tr("The modem's settings could not be backed up: %1").arg(failure),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(tr("Go on without a backup?"));
    box.setDefaultButton(QMessageBox::No);
    MessageBoxTexts::apply(box);
    if (box.exec() == QMessageBox::Yes)
        return true;
    showStatus(tr("Stopped: the modem's settings were not backed up"));
    return false;
}

void MainWindow::compareWithModem()
{
    if (m_closingDown || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    showStatus(tr("Reading Settings from Modem..."));
    // Read into a store of its own: the form is not touched.
    VSettings modem;
    if (!showOutcome(m_session->readSettings(&modem)))
        return;
    // Only the keys the form holds: a key the modem holds and the form
    // lacks is not the form's to judge (a partial file leaves it alone),
    // as brenox-cli diff counts it.
    QVector<VSettingsDiff::Entry> entries;
    const auto all = VSettingsDiff::compare(modem, *m_settings);
    for (const VSettingsDiff::Entry &entry : all) {
        if (entry.inRight)
            entries.append(entry);
    }
    if (entries.isEmpty()) {
        MessageBoxTexts::tell(this, QMessageBox::Information, tr("Compare with Modem"),
                              tr("The modem holds the same settings as the form."));
        return;
    }
    CompareDialog dialog(entries, this);
    switch (dialog.exec()) {
    case CompareDialog::TakeModemValues: {
        QMap<QString, QVariant> values = m_settings->map();
        for (const VSettingsDiff::Entry &entry : entries) {
            if (entry.inLeft)
                values.insert(entry.key, modem.value(entry.key));
            else
                values.remove(entry.key);
        }
        VSettings taken;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            taken.setValue(it.key(), it.value());
        m_settings->assign(taken);
        showUnshownValues(tr("The form holds the modem's values"));
        break;
    }
    case CompareDialog::WriteFormValues:
        on_actionWriteSettings_triggered();
        break;
    default:
        break;
    }
}

void MainWindow::showBackups()
{
    BackupsDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFile().isEmpty())
        return;
    // A backup is a record of the modem: the form takes its values, but it
    // does not become the file that Save writes over.
    loadSettingsFile(dialog.selectedFile(), false);
}

void MainWindow::editPreferences()
{
    PreferencesDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The location may have changed while recording stays on: the
    // recorder is made again from the preferences either way.
    {
        const QSignalBlocker quiet(ui->actionRecordInInventory);
        ui->actionRecordInInventory->setChecked(dialog.recordInInventory());
    }
    m_preferences->sync();
    startRecording();
    if (m_channel)
        applyTimeouts(m_channel);
    chooseLanguage(dialog.language());
}

QStringList MainWindow::unknownKeys() const
{
    // Keys the modem or the file holds and the program does not know at
    // all (a newer firmware's): kept and written back as they came.
    QStringList unknown;
    const VSettingsSchema &schema = VSettingsSchema::instance();
    const auto values = m_settings->map();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!schema.find(it.key()))
            unknown.append(it.key());
    }
    return unknown;
}

QString MainWindow::unshownValuesNote() const
{
    const int unshown = m_settingsView->unshownKeys().size() + unknownKeys().size();
    if (unshown == 0)
        return QString();
    return tr("%n setting(s) cannot be shown by the form", nullptr, unshown);
}

void MainWindow::showUnshownValues(const QString &lead)
{
    const QString note = unshownValuesNote();
    if (note.isEmpty()) {
        if (!lead.isEmpty())
            showStatus(lead);
        return;
    }
    showStatus(lead.isEmpty() ? note : tr("%1; %2").arg(lead, note));
    // Which they are, in the tool tip; the fields themselves are marked.
    QStringList parts;
    QStringList values = m_settingsView->unshownKeys();
    values.sort();
    if (!values.isEmpty())
        parts << tr("Values the form cannot show: %1").arg(values.join(QStringLiteral(", ")));
    if (const QStringList unknown = unknownKeys(); !unknown.isEmpty())
        parts << tr("Keys the form does not know: %1").arg(unknown.join(QStringLiteral(", ")));
    parts << tr("They are kept as they are and written back with the other settings.");
    statusBar()->setToolTip(parts.join(QLatin1Char('\n')));
}

void MainWindow::on_actionLoadSettings_triggered()
{
    if (!confirmDiscard())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Load Settings file"), LastFolder::start(QStringLiteral("settings")), tr("Velkora settings (*.vcfg)"));
    if (path.isEmpty())
        return;
    LastFolder::remember(QStringLiteral("settings"), path);
    openSettingsFile(path);
}

void MainWindow::on_actionSaveSettings_triggered()
{
    saveSettingsAs();
}

bool MainWindow::openSettingsFile(const QString &path, bool asCurrentFile)
{
    if (!m_settings->load(path)) {
        showStatus(tr("Fail to load settings: %1").arg(m_settings->errorText()));
        return false;
    }
    if (asCurrentFile) {
        m_currentFile = QFileInfo(path).absoluteFilePath();
        rememberRecentFile(m_currentFile);
    } else {
        m_currentFile.clear();
    }
    markUnchanged();
    showUnshownValues(QString());
    return true;
}

bool MainWindow::saveSettingsAs()
{
    // Starts at the file in use, if any, so that Save writes over it with
    // one click.
    const QString path = SaveFileDialog::ask(this, tr("Save Settings file"),
                                             m_currentFile.isEmpty() ? LastFolder::start(QStringLiteral("settings"))
                                                                     : m_currentFile,
                                             {{tr("Velkora settings (*.vcfg)"), SettingsSuffix}});
    if (path.isEmpty())
        return false;
    LastFolder::remember(QStringLiteral("settings"), path);
    if (!m_settings->save(path)) {
        showStatus(tr("Fail to save settings"));
        return false;
    }
    m_currentFile = QFileInfo(path).absoluteFilePath();
    markUnchanged();
    rememberRecentFile(m_currentFile);
    return true;
}

void MainWindow::loadSettingsFile(const QString &path, bool asCurrentFile)
{
    if (!QFileInfo(path).isFile()) {
        forgetRecentFile(path);
        MessageBoxTexts::tell(this, QMessageBox::Warning, tr("Load Settings file"),
                              tr("The file %1 no longer exists; it is removed from the recent files.")
                                  .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!confirmDiscard())
        return;
    openSettingsFile(path, asCurrentFile);
}

// --- unsaved changes --------------------------------------------------------------

bool MainWindow::hasUnsavedChanges() const
{
    return asText(m_settings->map()) != m_unchangedValues;
}

void MainWindow::showChangedFields()
{
    const QMap<QString, QString> now = asText(m_settings->map());
    QStringList changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (m_unchangedValues.value(it.key()) != it.value() || !m_unchangedValues.contains(it.key()))
            changed << it.key();
    }
    m_settingsView->markChanged(changed);
}

void MainWindow::markUnchanged()
{
    m_unchangedValues = asText(m_settings->map());
    updateTitle();
}

bool MainWindow::confirmDiscard()
{
    if (!hasUnsavedChanges())
        return true;
    QMessageBox box(QMessageBox::Warning, tr("Unsaved changes"),
                    tr("The settings in the form have changed since they were last read, loaded or saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(tr("Save them to a file first?"));
    box.setDefaultButton(QMessageBox::Save);
    MessageBoxTexts::apply(box);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveSettingsAs();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::updateTitle()
{
    if (m_baseTitle.isEmpty())
        return; // the form's texts are not set yet
    showChangedFields();
    QString title = m_baseTitle + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    if (!m_currentFile.isEmpty())
        title = QFileInfo(m_currentFile).fileName() + QStringLiteral(" - ") + title;
    if (hasUnsavedChanges())
        title.prepend(QLatin1Char('*'));
    if (title != windowTitle())
        setWindowTitle(title);
}

// --- recent files and dropped files -----------------------------------------------

QStringList MainWindow::recentFiles() const
{
    return m_preferences->value(QLatin1String(VPreferences::RecentFilesKey)).toStringList();
}

void MainWindow::storeRecentFiles(const QStringList &files)
{
    const QStringList kept = files.mid(0, RecentFilesShown);
    m_preferences->setValue(QLatin1String(VPreferences::RecentFilesKey), kept);
    rebuildRecentFilesMenu();
}

void MainWindow::rememberRecentFile(const QString &path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    storeRecentFiles(files);
}

void MainWindow::forgetRecentFile(const QString &path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    storeRecentFiles(files);
}

void MainWindow::rebuildRecentFilesMenu()
{
    QMenu *menu = ui->menuRecentFiles;
    menu->clear();
    const QStringList files = recentFiles().mid(0, RecentFilesShown);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i);
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setData(path);
        // Queued: the load may ask questions and rebuilds this menu, which
        // must not happen inside the menu's own activation.
        connect(
            action, &QAction::triggered, this, [this, path] { loadSettingsFile(path); }, Qt::QueuedConnection);
    }
    menu->setEnabled(!files.isEmpty() && m_operationsRunning == 0);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedSettingsFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedSettingsFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop ends first: a question asked inside it would hold up the
    // program the file came from.
    QTimer::singleShot(0, this, [this, path] { loadSettingsFile(path); });
}

// --- service dialogs -------------------------------------------------------------

void MainWindow::on_actionCommunication_Log_triggered()
{
    m_commLogDialog->show();
}

void MainWindow::on_actionPassword_Change_triggered()
{
    if (m_closingDown || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    PasswordChangeDlg dialog(*m_session, this);
    dialog.exec();
}

void MainWindow::on_actionFirmwareUpgrade_triggered()
{
    if (m_closingDown || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    FirmwareUpgrade dialog(*m_session, this);
    dialog.setBeforeUpdate([this] { return backUpModem(); });
    dialog.setAskBeforeFlashing(true);
    connect(&dialog, &FirmwareUpgrade::statusChanged, this, &MainWindow::showStatus);
    dialog.exec();
}

void MainWindow::on_actionInfo_triggered()
{
    if (m_closingDown || !ensureChannel())
        return;
    setOperationRunning(true);
    const auto ended = qScopeGuard([this] { setOperationRunning(false); });
    Info dialog(*m_session, this);
    dialog.exec();
}

void MainWindow::openSignalMonitor()
{
    if (!ensureChannel())
        return;
    if (!m_signalMonitor)
        m_signalMonitor = new SignalMonitor(this);
    m_signalMonitor->setSession(m_session);
    m_signalMonitor->show();
    m_signalMonitor->raise();
    m_signalMonitor->activateWindow();
    // Nothing is asked of the modem until Start: on a cable every poll
    // takes it out of its own work.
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
    // Shown even where the preferences cannot be written (a registry key
    // that is not there any more, a read-only store).
    applyLanguage(language);
}

void MainWindow::applyLanguage(const QString &chosen)
{
    // The default locale is the system's unless the program sets another,
    // which is how a test stands in for a Russian system.
    // Nothing chosen yet: the system's language when it is one the program
    // speaks, else English; its menu entry is ticked either way.
    QString language = chosen.isEmpty() ? m_preferences->value(QLatin1String(VPreferences::LanguageKey)).toString()
                                        : chosen;
    if (language.isEmpty())
        language = QLocale().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
    if (language == QLatin1String("ru")) {
        ui->actionRussian->setChecked(true);
        ui->actionEnglish->setChecked(false);
    } else if (language == QLatin1String("en")) {
        ui->actionEnglish->setChecked(true);
        ui->actionRussian->setChecked(false);
    }
    m_translator->load(VTranslations::directory() + QStringLiteral("/app_") + language);
    // Qt's own texts (file dialogs, standard buttons, context menus) come
    // from Qt's catalogue of the language, where the system has one.
    m_qtTranslator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath));

    m_settings->locked = true;
    retranslateMainForm(ui.data(), this);
    m_settingsView->retranslate();
    TextFit::apply(ui->centralWidget);
    const bool connected = m_channel && m_channel->isConnected();
    showConnectionStatus(connected ? tr("Connected") : tr("Disconnected"));
    showConnectionTime(m_channel ? m_channel->connectionTime() : 0);
    m_baseTitle = windowTitle();
    m_settings->refreshViews();
    m_settings->locked = false;
    updateTitle();
}

void MainWindow::openInventoryWindow()
{
    if (!m_inventoryWindow) {
        m_inventoryWindow = new InventoryWindow(this);
        connect(m_inventoryWindow, &InventoryWindow::loadIntoForm, this, &MainWindow::loadInventorySnapshot);
    }
    // The database the window records into, with what it was told so far.
    if (m_recorder) {
        // What was recorded so far first, waited for beside the GUI thread.
        VInventoryRecorder *recorder = m_recorder;
        m_inventoryWindow->openInventory(m_recorder->location(), [recorder] { recorder->flush(InventoryFlushMs); });
    } else {
        m_inventoryWindow->openDefault();
    }
    m_inventoryWindow->show();
    m_inventoryWindow->raise();
    m_inventoryWindow->activateWindow();
}

void MainWindow::loadInventorySnapshot(const QMap<QString, QString> &values)
{
    if (!confirmDiscard())
        return;
    VSettings taken;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        taken.setValue(it.key(), it.value());
    // Not a file: the form's file stays as it was, and the values are an
    // unsaved change until they are saved or written.
    m_settings->assign(taken);
    updateTitle();
    showUnshownValues(tr("The form holds the inventory's snapshot"));
}

void MainWindow::openBatchWindow()
{
    if (!m_batchWindow)
        m_batchWindow = new BatchWindow(this);
    m_batchWindow->show();
    m_batchWindow->raise();
    m_batchWindow->activateWindow();
}
