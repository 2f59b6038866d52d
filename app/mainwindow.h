#pragma once

#include <QMainWindow>
#include <QMap>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

class Progress;
class QLabel;
class QSettings;
class QTimer;
class QTranslator;
class BatchWindow;
class InventoryWindow;
class SignalMonitor;
class VChannel;
class VCommLogDialog;
class VInventoryRecorder;
class VModemSession;
class VOutcome;
class VSettings;
class VSettingsGUI;
class VSettingsWatch;

namespace Ui {
class MainWindow;
}

// The one top-level window: owns the form, the preferences, the translator,
// the progress dialog, the communication log, the settings store with its
// form view, the current channel with its modem session, and the
// inventory recorder. Every modem operation is a step of the session; the
// window chooses the step and shows what came back.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    VChannel *channel() const { return m_channel; }
    // Makes channel current, as if the connection dialog had built it
    // (the previous one is closed and deleted, with its session).
    void adoptChannel(VChannel *channel);
    // The session on the current channel; null without a channel.
    VModemSession *session() const { return m_session; }
    // Where the window's operations are recorded; null when recording is
    // off or the inventory cannot be named.
    VInventoryRecorder *inventoryRecorder() const { return m_recorder; }
    // The inventory's warning as the status bar shows it; empty while
    // there was none.
    QString inventoryWarning() const;
    // The status bar's word that another modem was found on the
    // connection; empty while there is none.
    QString otherModemText() const;

    // Loads a settings file into the form without asking about unsaved
    // edits (the command line's file, a fresh window); false, with the
    // failure in the status bar, when the file cannot be loaded. A file
    // loaded not as the current file (a backup) leaves Save asking for a
    // name and is not added to the recent files.
    bool openSettingsFile(const QString &path, bool asCurrentFile = true);
    // The file the form was last loaded from or saved to; empty after a
    // read from the modem.
    QString currentFile() const { return m_currentFile; }
    // True while the form differs from what was last read, loaded or saved.
    bool hasUnsavedChanges() const;
    QStringList recentFiles() const;
    VSettings *settings() const { return m_settings; }
    Progress *progress() const { return m_progress; }
    // A signal asks the program to end (SIGTERM, SIGHUP at a logout): the
    // running operation is cancelled, its link closed as after Cancel
    // (START on a cable), and the window then closes without asking about
    // unsaved edits.
    void endOnSignal();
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

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showConnectionStatus(const QString &state);
    void showConnectionTime(int seconds);
    void showStatus(const QString &text);
    // "Done" or "Error: ..." from a step's outcome; true when done.
    bool showOutcome(const VOutcome &outcome);
    // A refused login needs the user's decision: a message box that offers
    // the connection dialog.
    void askAboutRefusedPassword(const VOutcome &outcome);
    // While an operation runs, nothing that would start another is enabled;
    // nests (Compare's write, the read after defaults).
    void setOperationRunning(bool running);

    // The connection group as the current channel stands.
    void showConnectionState();

    bool selectChannel();
    // Closes and deletes a channel that is no longer current. Its closing
    // may run event loops (START pause, hang-up, TCP disconnect): by then
    // nothing in the window points at it any more.
    void retireChannel(VChannel *channel);
    void applyTimeouts(VChannel *channel);
    // Makes sure a channel is current; false when the user cancelled.
    bool ensureChannel();
    // Settings > Record in Inventory, and at start: makes the recorder
    // the preferences ask for (or none) and hands it to the session.
    void startRecording();
    void showInventoryWarning(const QString &text);
    void showOtherModem(const QString &previousImei, const QString &imei);

    // The chosen language, else the preferred one, else the system's.
    void applyLanguage(const QString &chosen = QString());
    void chooseLanguage(const QString &language);

    // Settings > Compare with Modem..., Backups...: not by-name slots either.
    void compareWithModem();
    void showBackups();
    // Settings > Preferences...
    void editPreferences();
    // Takes a backup of the modem's settings before they are overwritten,
    // when automatic backups are on; false when the user would rather not
    // go on without one.
    bool backUpModem(QString *savedPath = nullptr);
    // A write cut part of the way: the modem may hold a mix of old and new
    // settings; offers to write back the backup taken before it, if any.
    void offerBackupAfterCutWrite(const VOutcome &outcome, const QString &backup, bool verify);
    // A field holding no address (a server's "512"): shown on its tab with
    // a message under title; false when every field can go.
    bool refusedFieldShown(const QString &title);
    // The status bar's note about values the form cannot show; empty when
    // the form shows every value.
    QString unshownValuesNote() const;
    // Keys of the form's store that the program does not know.
    QStringList unknownKeys() const;
    void showUnshownValues(const QString &lead);

    // Tools > Signal Monitor: not a by-name slot, so the list of the
    // window's slots stays as the form's wiring needs it.
    void openSignalMonitor();
    // Tools > Batch: likewise not a by-name slot.
    void openBatchWindow();
    // Tools > Inventory; its Load into Form puts a snapshot's values into
    // the form as an unsaved change.
    void openInventoryWindow();
    void loadInventorySnapshot(const QMap<QString, QString> &values);
    // Unsaved edits: true when the pending step may go on (nothing to
    // lose, saved, or discarded), false when the user cancelled.
    bool confirmDiscard();
    bool saveSettingsAs();
    // What was just read, loaded or saved becomes the unchanged state.
    void markUnchanged();
    // The form's fields (and their tabs) that differ from the unchanged state.
    void showChangedFields();
    void updateTitle();
    // Loads after asking about unsaved edits; a vanished file is dropped
    // from the recent files with a message.
    void loadSettingsFile(const QString &path, bool asCurrentFile = true);
    void rememberRecentFile(const QString &path);
    void forgetRecentFile(const QString &path);
    void storeRecentFiles(const QStringList &files);
    void rebuildRecentFilesMenu();

    QScopedPointer<Ui::MainWindow> ui;
    QSettings *m_preferences = nullptr;
    QTranslator *m_translator = nullptr;
    QTranslator *m_qtTranslator = nullptr; // Qt's own texts
    VChannel *m_channel = nullptr;
    // One per channel, so that what the recorder asks the modem once (its
    // identity) is asked once per channel, not per operation.
    VModemSession *m_session = nullptr;
    VInventoryRecorder *m_recorder = nullptr;
    QLabel *m_inventoryWarning = nullptr; // in the status bar, shown at the first warning
    QLabel *m_otherModem = nullptr; // in the status bar, shown when another modem answers
    Progress *m_progress = nullptr;
    QTimer *m_connectionTimer = nullptr;
    VCommLogDialog *m_commLogDialog = nullptr;
    VSettings *m_settings = nullptr;
    VSettingsGUI *m_settingsView = nullptr;
    SignalMonitor *m_signalMonitor = nullptr; // made on first use, kept for its history
    BatchWindow *m_batchWindow = nullptr; // made on first use; a run goes on while it is hidden
    InventoryWindow *m_inventoryWindow = nullptr; // made on first use
    VSettingsWatch *m_settingsWatch = nullptr;
    // The store's values as text when they were last read, loaded or saved.
    QMap<QString, QString> m_unchangedValues;
    QString m_currentFile;
    // The translated title without file name and version.
    QString m_baseTitle;
    // Set while the window goes away: no modem action may start then.
    bool m_closingDown = false;
    bool m_endRequested = false;
    int m_operationsRunning = 0;
};
