#include "channels/connect.h"
#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "settings/vpreferences.h"
#include "widgets/ipctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolTip>
#include <QtTest>

namespace {
Connect::PortList ports;
Connect::PortList listPorts()
{
    return ports;
}

const Connect::PortList TwoPorts = {{"ttyUSB0", "FT232R USB UART"}, {"ttyUSB1", "CP2102 Bridge"}};

QString itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i) + " = " + list->itemData(i).toString();
    return items.join(" | ");
}

// One line that says what kind of channel was built and how it is set up.
QString describe(const VChannel *channel)
{
    if (!channel)
        return QString();
    if (auto *csd = qobject_cast<const VChannelCSD *>(channel))
        return QString("dialup %1 %2 %3 %4").arg(csd->portName()).arg(csd->baudRate())
            .arg(csd->phoneNumber(), csd->password());
    if (auto *opto = qobject_cast<const VChannelOpto *>(channel))
        return QString("optical %1 %2 %3").arg(opto->portName(), opto->meterPassword(), opto->password());
    if (auto *serial = qobject_cast<const VChannelDirectSerial *>(channel))
        return QString("serial %1 %2 %3").arg(serial->portName()).arg(serial->baudRate()).arg(serial->password());
    if (auto *socket = qobject_cast<const VChannelSocket *>(channel))
        return QString("internet %1:%2 %3").arg(socket->host()).arg(socket->port()).arg(socket->password());
    return QStringLiteral("?");
}

template<typename T>
T *child(QObject *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}
} // namespace

class TstConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings("Velkora", "Ostrelund").remove(VPreferences::MeterPasswordKey);
        Connect::setPortLister(&listPorts);
    }

    void init() { ports = TwoPorts; }

    // Each row fills the form as a user would and presses OK.
    void okButton_data()
    {
        QTest::addColumn<bool>("havePorts");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("optical");
        QTest::addColumn<QString>("meterPassword");
        QTest::addColumn<QString>("tcpPort");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("built");

        QTest::newRow("no password") << true << "groupSerialPort" << "" << false << "" << ""
            << "Password is not entered" << "txtPassword" << "";
        QTest::newRow("optical, no meter password") << true << "groupSerialPort" << "1234" << true << "" << ""
            << "Meter password is not entered" << "txtMeterPassword" << "";
        QTest::newRow("optical, 7 characters") << true << "groupSerialPort" << "1234" << true << "1234567" << ""
            << "Meter password must be 8 symbols long" << "txtMeterPassword" << "";
        QTest::newRow("serial, no port") << false << "groupSerialPort" << "1234" << false << "" << ""
            << "No serial port selected" << "" << "";
        QTest::newRow("dial-up, no port") << false << "groupDialup" << "1234" << false << "" << ""
            << "No serial port selected" << "" << "";
        QTest::newRow("serial") << true << "groupSerialPort" << "1234" << false << "1" << ""
            << "" << "" << "serial ttyUSB1 115200 1234";
        QTest::newRow("optical") << true << "groupSerialPort" << "12" << true << "87654321" << ""
            << "" << "" << "optical ttyUSB1 87654321 12";
        QTest::newRow("dial-up") << true << "groupDialup" << "1234" << true << "" << ""
            << "" << "" << "dialup ttyUSB1 38400 +7 495 1234 1234";
        QTest::newRow("internet") << false << "groupInternet" << "1234" << true << "" << "4001"
            << "" << "" << "internet 10.0.0.5:4001 1234";
        QTest::newRow("internet, empty port") << false << "groupInternet" << "1234" << false << "" << ""
            << "" << "" << "internet 10.0.0.5:0 1234";
        QTest::newRow("internet, port out of range") << false << "groupInternet" << "1234" << false << "" << "99999"
            << "" << "" << "internet 10.0.0.5:0 1234";
    }

    void okButton()
    {
        QFETCH(bool, havePorts);
        QFETCH(QString, group);
        QFETCH(QString, password);
        QFETCH(bool, optical);
        QFETCH(QString, meterPassword);
        QFETCH(QString, tcpPort);
        QFETCH(QString, hint);
        QFETCH(QString, focus);
        QFETCH(QString, built);

        if (!havePorts)
            ports.clear();
        QWidget owner;
        Connect dialog(nullptr, &owner);
        child<QLineEdit>(&dialog, "txtPassword")->setText(password);
        QMetaObject::invokeMethod(child<QGroupBox>(&dialog, group.toLatin1().constData()), "clicked", Q_ARG(bool, true));
        child<QCheckBox>(&dialog, "chkOpticalMode")->setChecked(optical);
        child<QLineEdit>(&dialog, "txtMeterPassword")->setText(meterPassword);
        child<QComboBox>(&dialog, "cmbSerialPort")->setCurrentIndex(1);
        child<QComboBox>(&dialog, "cmbDialupSerialPort")->setCurrentIndex(1);
        // The baud list belongs to the dial-up group only.
        child<QComboBox>(&dialog, "cmbBaud")->setCurrentText("38400");
        child<QLineEdit>(&dialog, "txtPhone")->setText("+7 495 1234");
        child<IPCtrl>(&dialog, "txtIP")->setText("10.0.0.5");
        child<QLineEdit>(&dialog, "txtPort")->setText(tcpPort);
        QToolTip::hideText();

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QPushButton>(&dialog, "btnOk")->click();

        QCOMPARE(describe(dialog.channel()), built);
        QCOMPARE(dialog.result(), built.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(dialog.isVisible(), built.isEmpty());
        if (dialog.channel())
            QCOMPARE(dialog.channel()->parent(), &owner);
        if (!hint.isEmpty())
            QTRY_COMPARE(QToolTip::text(), hint);
        if (!focus.isEmpty())
            QCOMPARE(dialog.focusWidget()->objectName(), focus);
        if (hint == "Meter password must be 8 symbols long")
            QCOMPARE(child<QLineEdit>(&dialog, "txtMeterPassword")->selectedText(), QString("1234567"));
    }

    void noGroupChosenBuildsNothing()
    {
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        child<QGroupBox>(&dialog, "groupSerialPort")->setChecked(false);
        QToolTip::hideText();
        QCOMPARE(dialog.createChannel(), nullptr);
        QCOMPARE(QToolTip::text(), QString());
    }

    // Ports the system does not list (a pseudo-terminal, a link) can be typed.
    void typedPortIsUsedAndShownAgain()
    {
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        auto *ports = child<QComboBox>(&dialog, "cmbSerialPort");
        ports->setEditText("/tmp/modem-link");
        QScopedPointer<VChannel> channel(dialog.createChannel());
        QVERIFY(channel);
        QCOMPARE(qobject_cast<VChannelDirectSerial *>(channel.data())->portName(), QString("/tmp/modem-link"));

        Connect again(channel.data());
        QCOMPARE(child<QComboBox>(&again, "cmbSerialPort")->currentText(), QString("/tmp/modem-link"));
        child<QComboBox>(&again, "cmbSerialPort")->setCurrentIndex(0);
        QScopedPointer<VChannel> listed(again.createChannel());
        QCOMPARE(qobject_cast<VChannelDirectSerial *>(listed.data())->portName(),
                 child<QComboBox>(&again, "cmbSerialPort")->itemData(0).toString());
    }

    void cancelBuildsNothing()
    {
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        child<QPushButton>(&dialog, "btnCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.channel(), nullptr);
    }

    void prefill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("fields");

        QTest::newRow("none") << "" << "groupSerialPort" << "||off|13572468|9600||0.0.0.0|";
        QTest::newRow("serial") << "serial" << "groupSerialPort"
                                << "12|ttyUSB1|off|13572468|9600||0.0.0.0|";
        QTest::newRow("optical") << "optical" << "groupSerialPort"
                                 << "12|ttyUSB1|on|13572468|9600||0.0.0.0|";
        QTest::newRow("dial-up") << "dialup" << "groupDialup"
                                 << "12|ttyUSB1|off|13572468|57600|5551234|0.0.0.0|";
        QTest::newRow("internet") << "internet" << "groupInternet"
                                  << "12||off|13572468|9600||10.1.2.3|4001";
    }

    void prefill()
    {
        QFETCH(QString, kind);
        QFETCH(QString, group);
        QFETCH(QString, fields);

        QScopedPointer<VChannel> current;
        if (kind == "serial" || kind == "optical" || kind == "dialup") {
            VChannelDirectSerial *serial = kind == "optical" ? new VChannelOpto
                : kind == "dialup" ? new VChannelCSD : new VChannelDirectSerial;
            serial->setPortName("ttyUSB1");
            if (auto *opto = qobject_cast<VChannelOpto *>(serial))
                opto->setMeterPassword("87654321");
            if (auto *csd = qobject_cast<VChannelCSD *>(serial)) {
                csd->setBaudRate(57600);
                csd->setPhoneNumber("5551234");
            }
            current.reset(serial);
        } else if (kind == "internet") {
            auto *socket = new VChannelSocket;
            socket->setHost("10.1.2.3");
            socket->setPort(4001);
            current.reset(socket);
        }
        if (current)
            current->setPassword("12");

        Connect dialog(current.data());
        for (const char *name : {"groupSerialPort", "groupDialup", "groupInternet"})
            QCOMPARE(child<QGroupBox>(&dialog, name)->isChecked(), group == name);
        auto *port = kind == "dialup" ? child<QComboBox>(&dialog, "cmbDialupSerialPort")
                                      : child<QComboBox>(&dialog, "cmbSerialPort");
        const QStringList shown = {
            child<QLineEdit>(&dialog, "txtPassword")->text(),
            kind.isEmpty() || kind == "internet" ? QString() : port->currentData().toString(),
            child<QCheckBox>(&dialog, "chkOpticalMode")->isChecked() ? "on" : "off",
            child<QLineEdit>(&dialog, "txtMeterPassword")->text(),
            child<QComboBox>(&dialog, "cmbBaud")->currentText(),
            child<QLineEdit>(&dialog, "txtPhone")->text(),
            child<IPCtrl>(&dialog, "txtIP")->text(),
            child<QLineEdit>(&dialog, "txtPort")->text(),
        };
        QCOMPARE(shown.join('|'), fields);
        QCOMPARE(child<QLineEdit>(&dialog, "txtMeterPassword")->isEnabled(), kind == "optical");
        // Only OK hands a channel back, never the one in use.
        QCOMPARE(dialog.channel(), nullptr);
    }

    void meterPasswordDefaultComesFromPreferences()
    {
        QSettings settings("Velkora", "Ostrelund");
        settings.setValue(VPreferences::MeterPasswordKey, "24681357");
        settings.sync();
        Connect dialog(nullptr);
        QCOMPARE(child<QLineEdit>(&dialog, "txtMeterPassword")->text(), QString("24681357"));
        settings.remove(VPreferences::MeterPasswordKey);
    }

    void groupsAreExclusive()
    {
        Connect dialog(nullptr);
        auto *serial = child<QGroupBox>(&dialog, "groupSerialPort");
        auto *dialup = child<QGroupBox>(&dialog, "groupDialup");
        auto *internet = child<QGroupBox>(&dialog, "groupInternet");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // A click on a group's title box.
        auto clickTitle = [](QGroupBox *group) {
            QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(12, 8));
        };
        clickTitle(dialup);
        QCOMPARE(QVector<bool>({serial->isChecked(), dialup->isChecked(), internet->isChecked()}),
                 QVector<bool>({false, true, false}));
        clickTitle(internet);
        QCOMPARE(QVector<bool>({serial->isChecked(), dialup->isChecked(), internet->isChecked()}),
                 QVector<bool>({false, false, true}));
        clickTitle(internet);
        QCOMPARE(QVector<bool>({serial->isChecked(), dialup->isChecked(), internet->isChecked()}),
                 QVector<bool>({false, false, true}));
        clickTitle(serial);
        QCOMPARE(QVector<bool>({serial->isChecked(), dialup->isChecked(), internet->isChecked()}),
                 QVector<bool>({true, false, false}));
    }

    void portListsFollowThePorts()
    {
        ports = TwoPorts;
        Connect dialog(nullptr);
        auto *serial = child<QComboBox>(&dialog, "cmbSerialPort");
        auto *dialup = child<QComboBox>(&dialog, "cmbDialupSerialPort");
        QCOMPARE(itemsOf(serial), QString("ttyUSB0: FT232R USB UART = ttyUSB0 | ttyUSB1: CP2102 Bridge = ttyUSB1"));
        serial->setCurrentIndex(1);

        // An adapter comes, one goes, one changes its description.
        ports = {{"ttyUSB1", "CP2102 Bridge"}, {"ttyACM0", "Modem"}};
        QTRY_COMPARE(itemsOf(serial), QString("ttyUSB1: CP2102 Bridge = ttyUSB1 | ttyACM0: Modem = ttyACM0"));
        QCOMPARE(itemsOf(dialup), itemsOf(serial));
        QCOMPARE(serial->currentData().toString(), QString("ttyUSB1"));

        ports = {{"ttyUSB1", "CP2102 Bridge (2)"}};
        QTRY_COMPARE(itemsOf(serial), QString("ttyUSB1: CP2102 Bridge (2) = ttyUSB1"));
        QCOMPARE(itemsOf(dialup), itemsOf(serial));

        ports.clear();
        QTRY_COMPARE(serial->count(), 0);
        QCOMPARE(dialup->count(), 0);
    }
};

QTEST_MAIN(TstConnect)
#include "tst_connect.moc"
