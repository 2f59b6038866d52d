#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QScopedPointer>
#include <QString>
#include <QVector>

#include "app/knownmodems.h"

class QComboBox;
class QPushButton;
class QTimer;
class VChannel;

namespace Ui {
class Connect;
}

// Chooses how to reach the modem and builds that channel, unopened, from
// the connection description (VConnectionSpec) the form makes. The
// caller runs exec() and, when it returns Accepted, takes channel(); the
// channel's Qt parent is the dialog's parent, so it outlives the dialog.
class Connect : public QDialog
{
    Q_OBJECT

public:
    // current: the channel in use, if any; the form starts filled from it.
    explicit Connect(VChannel *current, QWidget *parent = nullptr);
    ~Connect() override;

    // The channel built by OK; null until then and after Cancel, so that a
    // dialog closed any other way never hands back the current channel.
    VChannel *channel() const { return m_channel; }

    void refreshPorts();
    VChannel *createChannel();
    void showHint(QWidget *widget, const QString &text);

    // Port name and description of every serial port present now.
    using PortList = QList<QPair<QString, QString>>;
    using PortLister = PortList (*)();
    // Where the port lists come from; null (the default) is the system's
    // serial ports. For tests, which cannot plug adapters in and out.
    static void setPortLister(PortLister lister);

    // The modems the inventory knows, offered beside the saved sites.
    void setKnownModems(const QVector<KnownModems::Entry> &modems);

private slots:
    void on_groupSerialPort_clicked();
    void on_groupDialup_clicked();
    void on_groupInternet_clicked();
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_chkOpticalMode_toggled(bool checked);

private:
    // Connected to the refresh timer directly (not a by-name slot).
    void on_timeout();
    // Brings one port list up to date with the present ports without
    // touching what its line shows, unless the listed port it showed is gone.
    static void mergePorts(QComboBox *list, const PortList &ports);
    void prefill(VChannel *current);
    // The last accepted choice, kept in the preferences without passwords.
    void restoreLastChoice();
    void rememberChoice();
    void chooseGroup(QWidget *group);
    static void selectPort(QComboBox *list, const QString &portName);
    // The meter password's checks, each with its hint; true when it passes.
    bool meterPasswordAccepted();
    // The system name of the chosen port: the list item's, or what was typed.
    static QString chosenPort(const QComboBox *list);
    static PortList presentPorts();
    // The list of sites and known modems: filter as you type, pick one to
    // fill the form.
    void setUpKnownModems();
    void fillKnownList();
    void pickKnown(int index);
    // Save Site...: the form's connection under a name, its password in
    // the keyring only when the user says so.
    void saveSite();
    // The form's connection as a job list writes it; empty, with the hint
    // shown at the field, when the form names none.
    QString formConnection();

    QScopedPointer<Ui::Connect> ui;
    QTimer *refreshTimer = nullptr;
    VChannel *m_channel = nullptr;
    QComboBox *m_knownList = nullptr;
    QPushButton *m_saveSite = nullptr;
    QVector<KnownModems::Entry> m_inventoryModems;
    QVector<KnownModems::Entry> m_known; // what the list shows, by its item data
};
