#pragma once

#include <QMainWindow>
#include <QScopedPointer>

class Progress;
class QSettings;
class QTimer;
class QTranslator;
class BatchWindow;
class SignalMonitor;
class VChannel;
class VCommLogDialog;
class VSettings;
class VSettingsGUI;

namespace Ui {
class MainWindow;
}

// The one top-level window: owns the form, the preferences, the translator,
// the progress dialog, the communication log, the settings store with its
// form view, and the current channel.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    VChannel *channel() const { return m_channel; }
    // Makes channel current, as if the connection dialog had built it
    // (the previous one is deleted).
    void adoptChannel(VChannel *channel);
    VSettings *settings() const { return m_settings; }
    Progress *progress() const { return m_progress; }
    VCommLogDialog *commLogDialog() const { return m_commLogDialog; }

private slots:
    void on_actionEnglish_triggered();
    void on_actionRussian_triggered();
    void on_actionReadSettings_triggered();
    void on_actionWriteSettings_triggered();
    void on_actionLoadSettings_triggered();
    void on_actionSaveSettings_triggered();
    void on_actionDefaultSettings_triggered();
    void on_btnConfiguration_clicked();
    void on_channelConnected(bool connected);
    void on_btnDisconnect_clicked();
    void on_actionCommunication_Log_triggered();
    void on_actionPassword_Change_triggered();
    void on_actionFirmwareUpgrade_triggered();
    void on_actionReset_triggered();
    void on_actionInfo_triggered();
    // Connected to the connection timer when it is made; the timer has no
    // object name, so the by-name wiring leaves it alone.
    void on_timer();

private:
    void showConnectionStatus(const QString &state);
    void showConnectionTime(int seconds);
    void showStatus(const QString &text);
    void showOutcome(bool ok, const QString &errorText);

    bool selectChannel();
    // Makes sure a channel is current; false when the user cancelled.
    bool ensureChannel();
    void runCommand(const QString &commandTemplate, const QString &statusText);

    void applyLanguage();
    void chooseLanguage(const QString &language);

    // Tools > Signal Monitor: not a by-name slot, so the list of the
    // window's slots stays as the form's wiring needs it.
    void openSignalMonitor();
    // Tools > Batch: likewise not a by-name slot.
    void openBatchWindow();

    QScopedPointer<Ui::MainWindow> ui;
    QSettings *m_preferences = nullptr;
    QTranslator *m_translator = nullptr;
    VChannel *m_channel = nullptr;
    Progress *m_progress = nullptr;
    QTimer *m_connectionTimer = nullptr;
    VCommLogDialog *m_commLogDialog = nullptr;
    VSettings *m_settings = nullptr;
    VSettingsGUI *m_settingsView = nullptr;
    SignalMonitor *m_signalMonitor = nullptr; // made on first use, kept for its history
    BatchWindow *m_batchWindow = nullptr; // made on first use; a run goes on while it is hidden
};
