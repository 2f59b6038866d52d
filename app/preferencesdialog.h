#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Settings > Preferences...: what a site sets once. The default meter
// password goes into the system's keyring (never the preferences file);
// the backup folder, recording into the inventory and where it lives, and
// the language are preferences. OK keeps them all or, naming what failed,
// none of the failing part; Cancel and Escape keep nothing.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent = nullptr);

    // "en" or "ru": the language chosen, for the window to apply.
    QString language() const;
    bool recordInInventory() const;

    void accept() override;

protected:
    bool event(QEvent *event) override;

private:
    // OK and Cancel with their letters (the button box names them anew on
    // every change of language, without).
    void nameButtons();

    bool keepMeterPassword();
    bool keepInventory();
    void keepBackupFolder();

    class QDialogButtonBox *m_buttons = nullptr;
    QComboBox *m_language = nullptr;
    QLineEdit *m_meterPassword = nullptr;
    QLineEdit *m_backupFolder = nullptr;
    QCheckBox *m_record = nullptr;
    QLineEdit *m_inventory = nullptr;
    QSpinBox *m_tcpTimeout = nullptr;
    QSpinBox *m_dialTimeout = nullptr;
    QString m_meterPasswordShown;
};
