#pragma once

#include "app/vsettingsformbinding.h"
#include "settings/vsettingsview.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace Ui {
class MainWindow;
}

// Binds the main window's setting widgets to the settings store. refresh()
// puts every value into its widgets and never changes the store: a key the
// store lacks shows the form's fallback, a value the form cannot show (an
// unlisted choice, a number out of range) shows bent and stays in the store
// as given, and the field is marked (the held value in its tool tip, a
// warning colour). Only a user's edit reports a value, and only that
// field's key. Which widgets show a key, and how a value is put into them
// and read back, come from the table of settings (VSettingDef, through
// VSettingsFormBinding); the slots, on_<widget>_<signal>, report their key
// and carry the form's enabling rules and keep the two SIM cards consistent.
class VSettingsGUI : public VSettingsView
{
    Q_OBJECT

public:
    VSettingsGUI(Ui::MainWindow *form, QObject *parent = nullptr);

    void refresh(VSettings *settings) override;

    // Keys whose value in the store the form cannot show, as of the last
    // refresh, less those the user has edited since; in form order.
    QStringList unshownKeys() const;
    // The address fields whose text is no address or host name ("512"),
    // each with its key, in form order; the window writes none of them.
    QList<QPair<QLineEdit *, QString>> refusedFields() const;

    // Marks the fields of the keys that differ from what was last read,
    // loaded or saved (their text bold), and each tab holding one (a dot
    // before its title); the others unmarked.
    void markChanged(const QStringList &changedKeys);
    // Sets every field's tool tip in the current language: its name and
    // key, the values it takes and the factory default, from the table of
    // settings.
    void retranslate();

private slots:
    // SIM cards
    void on_radioSIM1_toggled(bool checked);
    void on_radioSIM2_toggled(bool checked);
    void on_txtSIMSwapInterval_valueChanged(int value);
    void on_txtRMNS_valueChanged(int value);
    void on_txtAPN1_textChanged(const QString &text);
    void on_txtAPN2_textChanged(const QString &text);
    void on_txtLOG1_textChanged(const QString &text);
    void on_txtLOG2_textChanged(const QString &text);
    void on_txtPSW1_textChanged(const QString &text);
    void on_txtPSW2_textChanged(const QString &text);
    void on_txtPIN1_textChanged(const QString &text);
    void on_txtPIN2_textChanged(const QString &text);
    void on_chkSIM1Enable_toggled(bool checked);
    void on_chkSIM2Enable_toggled(bool checked);
    void on_chkROA1_toggled(bool checked);
    void on_chkROA2_toggled(bool checked);
    void on_NET1_currentIndexChanged(int index);
    void on_NET2_currentIndexChanged(int index);

    // Operating mode
    void on_radioModeModem_toggled(bool checked);
    void on_radioModeClient_toggled(bool checked);
    void on_radioModeServer_toggled(bool checked);
    void on_APHN_toggled(bool checked);
    void on_GCSD_valueChanged(int value);
    void on_IPC1_textChanged(const QString &text);
    void on_IPC2_textChanged(const QString &text);
    void on_PTC1_valueChanged(int value);
    void on_PTC2_valueChanged(int value);
    void on_EIP1_textChanged(const QString &text);
    void on_EIP2_textChanged(const QString &text);
    void on_EIP3_textChanged(const QString &text);
    void on_EIP4_textChanged(const QString &text);
    void on_PTSR_valueChanged(int value);
    void on_MPSZ_valueChanged(int value);
    void on_TRDT_valueChanged(int value);
    void on_SITT_valueChanged(int value);
    void on_DTAD_valueChanged(int value);

    // Connection checks
    void on_ESCH_toggled(bool checked);
    void on_SCH1_IP_textChanged(const QString &text);
    void on_SCH1_PORT_valueChanged(int value);
    void on_SCH2_IP_textChanged(const QString &text);
    void on_SCH2_PORT_valueChanged(int value);
    void on_EPNG1_toggled(bool checked);
    void on_IPP1_textChanged(const QString &text);
    void on_IPP2_textChanged(const QString &text);
    void on_EDNS_toggled(bool checked);
    void on_PPNG_valueChanged(int value);

    // Serial interfaces
    void on_MPRT_RS232_toggled(bool checked);
    void on_MPRT_RS485_toggled(bool checked);
    void on_MAPT_currentIndexChanged(int index);
    void on_BDRT_currentIndexChanged(int index);
    void on_BITS_currentIndexChanged(int index);
    void on_PRTY_currentIndexChanged(int index);
    void on_STOP_currentIndexChanged(int index);

    // Restart timers
    void on_RSIT_toggled(bool checked);
    void on_RSHR_valueChanged(int value);
    void on_RSDT_toggled(bool checked);
    void on_DTHR_valueChanged(int value);
    void on_DTMN_valueChanged(int value);
    void on_GPHR_valueChanged(int value);

    // Phone book
    void on_phoneBook_phoneChanged(const QString &phone, int index);
    void on_phoneBook_phoneGroupChanged(const QString &phone, const QString &mask, int index);

    // Remote access
    void on_DBEN_toggled(bool checked);
    void on_DBMD_C_toggled(bool checked);
    void on_DBMD_S_toggled(bool checked);
    void on_DBIP_textChanged(const QString &text);
    void on_DBPC_valueChanged(int value);
    void on_DBPS_valueChanged(int value);
    void on_DBAF_toggled(bool checked);
    void on_DBPG_valueChanged(int value);

    // Time
    void on_NTPE_toggeld(bool checked);
    void on_NTP1_textChanged(const QString &text);
    void on_NTP1_P_valueChanged(int value);
    void on_NTP2_textChanged(const QString &text);
    void on_NTP2_P_valueChanged(int value);
    void on_NTP3_textChanged(const QString &text);
    void on_NTP3_P_valueChanged(int value);
    void on_NTPZ_valueChanged(int value);

    // Sleep schedule
    void on_WMMD_toggled(bool checked);
    void on_WMTP_toggled(bool checked);
    void on_WMWT_H_valueChanged(int value);
    void on_WMWT_M_valueChanged(int value);
    void on_WMON_H_valueChanged(int value);
    void on_WMON_M_valueChanged(int value);
    // The day slots take the combo boxes' currentIndexChanged.
    void on_WME1_EN_toggled(bool checked);
    void on_WME1_EV_valueChanged(int index);
    void on_WME1_H_valueChanged(int value);
    void on_WME1_M_valueChanged(int value);
    void on_WME2_EN_toggled(bool checked);
    void on_WME2_EV_valueChanged(int index);
    void on_WME2_H_valueChanged(int value);
    void on_WME2_M_valueChanged(int value);
    void on_WME3_EN_toggled(bool checked);
    void on_WME3_EV_valueChanged(int index);
    void on_WME3_H_valueChanged(int value);
    void on_WME3_M_valueChanged(int value);
    void on_WME4_EN_toggled(bool checked);
    void on_WME4_EV_valueChanged(int index);
    void on_WME4_H_valueChanged(int value);
    void on_WME4_M_valueChanged(int value);
    void on_WME5_EN_toggled(bool checked);
    void on_WME5_EV_valueChanged(int index);
    void on_WME5_H_valueChanged(int value);
    void on_WME5_M_valueChanged(int value);
    void on_WMES_toggled(bool checked);
    void on_WMGI_valueChanged(int value);
    void on_WMIS_toggled(bool checked);
    void on_WMGO_valueChanged(int value);
    void on_WMSI_textChanged(const QString &text);
    void on_WMSO_textChanged(const QString &text);

private:
    // One row of the event schedule: enable box, day, hour, minute.
    struct EventRow
    {
        QCheckBox *enable;
        QComboBox *day;
        QSpinBox *hour;
        QSpinBox *minute;
    };

    void connectSignals();
    void guardHostFields();
    // Secrets are shown as dots, with a button in the field that reveals
    // them while it is pressed in.
    void maskSecrets();
    static QString fieldToolTip(const VSettingDef &def);
    void showHostRefusal(QLineEdit *edit);
    // Marks or unmarks the fields of every key the schema knows.
    void markUnshownValues(VSettings *settings);
    void markField(const QString &key, const QString &heldValue, const QString &finding, bool secret);
    void unmarkField(const QString &key);
    QList<QWidget *> fieldWidgets(const QString &key) const;
    void report(const QString &key, const QVariant &value);
    // Reports the value the key's widgets show, read by its kind.
    void reportField(const QString &key);
    void reportAddress(const QString &key, const QString &text);
    void reportSocketCheckHost(const QString &key, const QString &host, const QSpinBox *port);
    void reportSocketCheckPort(const QString &key, const QLineEdit *host, int port);
    void setEventRowEnabled(int row, bool enabled);
    void simDisabled(int sim);
    EventRow eventRow(int row) const;

    Ui::MainWindow *ui;
    VSettingsFormBinding m_binding;
    // The store being shown while refresh() runs; null otherwise.
    VSettings *m_refreshing = nullptr;
    // Marked keys, and each marked widget's own tool tip and style sheet.
    QStringList m_unshown;
    struct SavedLook
    {
        QPointer<QWidget> widget;
        QString toolTip;
        QString styleSheet;
    };
    QHash<QString, QList<SavedLook>> m_savedLooks;
    QList<QPair<QLineEdit *, QString>> m_hostFields;
    // The widgets marked as changed, to unmark them.
    QList<QPointer<QWidget>> m_changedWidgets;
};
