/*
 * Fills in the connection dialog as a user would and checks which channel it builds, or how it
 * refuses. A fake port lister and a private preferences store stand in for the machine's own, and
 * both are reset before each test, so that neither real hardware nor earlier choices matter. A
 * finished channel is turned into one line of text by describe(), which the data rows spell out;
 * an empty line means that nothing was built. Further tests cover the form itself, filling it from
 * an existing channel, port lists that change while the dialog is open, and what is remembered
 * between dialogs.
 */
#include "app/connect.h"
#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "channels/vconnectionspec.h"
#include "settings/vpreferences.h"
#include "widgets/ipctrl.h"
#include "support/testfolders.h"
#include "support/testwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolTip>
#include <QtTest>

// Lets a port list travel through a test data column, which typedPortSurvivesRefreshes() needs.
Q_DECLARE_METATYPE(Connect::PortList)

namespace {
// Lives as long as the program, so the folder stays in place for each dialog and each QSettings
// the tests create.
QTemporaryDir preferencesDir;
// The ports the pretended system has at the moment. A test changes this list and the dialog picks
// the change up at its next refresh.
Connect::PortList ports;
// Installed by initTestCase() in place of the real lookup. It returns a copy, so later changes to
// the list do not reach into one already handed out.
Connect::PortList listPorts()
{
    return ports;
}

// Pairs of name and description. Tests mostly pick the second entry, which tells a port that was
// really chosen from one that is merely first in the list.
const Connect::PortList TwoPorts = {{"ttyUSB0", "FT232R USB UART"}, {"ttyUSB1", "CP2102 Bridge"}};

// Joins each entry's shown text with the name stored behind it, so a single comparison covers
// texts, data, order and number of entries.
QString itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i) + " = " + list->itemData(i).toString();
    return items.join(" | ");
}

// One line that says what kind of channel was built and how it is set up,
// as the channel describes its own link.
QString describe(const VChannel *channel)
{
    // No channel gives an empty text, which equals the empty "built" column of the rows that
    // expect a refusal.
    if (!channel)
        return QString();
    // The link is read from the channel's own description and not by casting to a class. The
    // access password is asked of the channel separately.
    const VConnectionSpec spec = channel->connectionSpec();
    switch (spec.medium()) {
    // The number and the password are put in by one arg() call, so a percent sign in the number
    // could not be taken for the next placeholder.
    case VConnectionSpec::Medium::Dial:
        return QString("dialup %1 %2 %3 %4")
            .arg(spec.port())
            .arg(spec.baudRate())
            .arg(spec.number(), channel->password());
    case VConnectionSpec::Medium::Opto:
        return QString("optical %1 %2 %3").arg(spec.port(), spec.meterPassword(), channel->password());
    case VConnectionSpec::Medium::Serial:
        return QString("serial %1 %2 %3").arg(spec.port()).arg(spec.baudRate()).arg(channel->password());
    case VConnectionSpec::Medium::Tcp:
        return QString("internet %1:%2 %3").arg(spec.host()).arg(spec.tcpPort()).arg(channel->password());
    // A channel without a medium gives "?", which stays distinct from the empty text for no
    // channel at all.
    case VConnectionSpec::Medium::None:
        break;
    }
    return QStringLiteral("?");
}

// A port as a channel names it in its description: the device a listed
// name stands for.
QString device(const QString &listed)
{
    // The path for a listed name depends on the platform, so the expected texts are made with the
    // same function the channels use.
    return VConnectionSpec::devicePath(listed);
}

template<typename T>
T *child(QObject *dialog, const char *name)
{
    return requireChild<T>(dialog, QLatin1String(name));
}
// A text as shown, without the mark of its Alt letter.
QString shown(QString text)
{
    // A doubled ampersand stands for a real one and is parked as a control character while the
    // single marks are removed. "A && &B" becomes "A & B".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}
} // namespace

class TstConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Preferences of this test program alone: the dialog remembers
        // what was accepted, and other tests accept other things.
        QVERIFY(preferencesDir.isValid());
        // This has to come before the first QSettings of the process, because Qt settles its
        // folders when they are first needed.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(preferencesDir.path()));
#ifndef Q_OS_WIN
        // init() clears these preferences, so the tests may run only if they are not the user's
        // own. A failure here keeps the test functions from running.
        QVERIFY2(QSettings("Velkora", "Ostrelund").fileName().startsWith(preferencesDir.path()),
                 qPrintable(QSettings("Velkora", "Ostrelund").fileName()));
#else
        // Windows: the registry key of this process's own (support/testfolders).
        QVERIFY2(TestFolders::ownsPreferences(QSettings("Velkora", "Ostrelund").fileName()),
                 qPrintable(QSettings("Velkora", "Ostrelund").fileName()));
#endif
        // Set on the class and not on one dialog, so each dialog opened below lists the fake
        // ports.
        Connect::setPortLister(&listPorts);
    }

    // Qt Test calls this before each test function and again for each data row, so no row sees
    // what the one before it accepted.
    void init()
    {
        ports = TwoPorts;
        QSettings("Velkora", "Ostrelund").clear();
    }

    // Each row: object name, kind, parent, geometry (empty inside a layout)
    // and the properties the form sets.
    void form_data()
    {
        // The row's name is the widget's object name and serves as a search key, so a column for
        // it is not needed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QVariantMap>("properties");

        // A lambda with typed parameters lets the rows write a rectangle or a property map as a
        // plain braced list. An empty pair of braces makes a null rectangle, which form() skips.
        auto row = [](const char *name, const char *kind, const char *parent, QRect geometry,
                      const QVariantMap &properties) {
            QTest::newRow(name) << kind << parent << geometry << properties;
        };
        row("label_3", "QLabel", "Connect", {20, 20, 120, 16}, {{"text", "Modem Password"}});
        // 32767 is the length limit a QLineEdit has by default, so this field sets no tighter one.
        row("txtPassword", "QLineEdit", "Connect", {150, 20, 113, 20},
            {{"maxLength", 32767}, {"echoMode", QLineEdit::Password}, {"text", ""}});
        row("groupSerialPort", "QGroupBox", "Connect", {20, 50, 471, 110},
            {{"title", "Serial port"}, {"checkable", true}, {"checked", true}});
        row("label", "QLabel", "groupSerialPort", {10, 20, 171, 16}, {{"text", "Serial port selection"}});
        row("cmbSerialPort", "QComboBox", "groupSerialPort", {10, 40, 451, 22}, {});
        row("horizontalLayoutWidget", "QWidget", "groupSerialPort", {9, 69, 451, 31}, {});
        row("chkOpticalMode", "QCheckBox", "horizontalLayoutWidget", {},
            {{"text", "Optical Port"}, {"checked", false}});
        row("lblMeterPassword", "QLabel", "horizontalLayoutWidget", {},
            {{"text", "Meter Password"}, {"enabled", false}});
        // The field starts disabled yet already holds its default, which is there as soon as the
        // optical mode is switched on.
        row("txtMeterPassword", "QLineEdit", "horizontalLayoutWidget", {},
            {{"maxLength", 8}, {"echoMode", QLineEdit::Password}, {"enabled", false}, {"text", "13572468"}});
        row("groupDialup", "QGroupBox", "Connect", {20, 180, 471, 131},
            {{"title", "Dialup"}, {"checkable", true}, {"checked", false}});
        row("label_7", "QLabel", "groupDialup", {10, 20, 171, 16}, {{"text", "Modem port selection"}});
        row("cmbDialupSerialPort", "QComboBox", "groupDialup", {10, 40, 451, 22}, {});
        row("formLayoutWidget", "QWidget", "groupDialup", {10, 70, 231, 51}, {});
        row("label_9", "QLabel", "formLayoutWidget", {}, {{"text", "Baud Rate"}});
        row("cmbBaud", "QComboBox", "formLayoutWidget", {},
            {{"items", QStringList{"9600", "19200", "38400", "57600", "115200"}}, {"currentText", "9600"}});
        row("label_8", "QLabel", "formLayoutWidget", {}, {{"text", "Phone number"}});
        row("txtPhone", "QLineEdit", "formLayoutWidget", {}, {{"echoMode", QLineEdit::Normal}, {"text", ""}});
        row("groupInternet", "QGroupBox", "Connect", {20, 330, 471, 81},
            {{"title", "Internet"}, {"checkable", true}, {"checked", false}});
        row("label_5", "QLabel", "groupInternet", {10, 20, 131, 16}, {{"text", "IP address"}});
        // An address or a host name, as the command line takes them.
        row("txtIP", "QLineEdit", "groupInternet", {10, 40, 181, 20}, {{"maxLength", 253}, {"text", ""}});
        row("label_6", "QLabel", "groupInternet", {210, 20, 101, 16}, {{"text", "Port number"}});
        // Five characters are enough for 65535, the highest port, but they also let 99999 in,
        // which okButton() uses to test the range.
        row("txtPort", "QLineEdit", "groupInternet", {210, 40, 61, 20}, {{"maxLength", 5}, {"text", ""}});
        row("btnOk", "QPushButton", "Connect", {150, 430, 75, 23}, {{"text", "OK"}});
        row("btnCancel", "QPushButton", "Connect", {250, 430, 75, 23}, {{"text", "Cancel"}});
    }

    void form()
    {
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QVariantMap, properties);

        // With no ports listed, the form is checked in a state that does not depend on port names.
        ports.clear();
        Connect dialog(nullptr);
        QCOMPARE(dialog.objectName(), QString("Connect"));
        QCOMPARE(dialog.windowTitle(), QString("Connection Configuration"));
        QCOMPARE(dialog.size(), QSize(508, 475));

        // The tag of the current row is the object name to look up.
        auto *widget = child<QWidget>(&dialog, QTest::currentDataTag());
        // inherits() also accepts a subclass, so the form may use a specialised widget where the
        // row names the plain Qt class.
        QVERIFY2(widget->inherits(kind.toLatin1().constData()), widget->metaObject()->className());
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        if (!geometry.isNull())
            QCOMPARE(widget->geometry(), geometry);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            QVariant have;
            // The entries of a combo box are not a property, so they are gathered by hand.
            if (it.key() == "items") {
                auto *combo = qobject_cast<QComboBox *>(widget);
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                have = items;
            } else if (it.key() == "enabled") {
                // isEnabled() is also false when just the parent is disabled. This attribute tells
                // whether the widget itself was switched off.
                have = !widget->testAttribute(Qt::WA_ForceDisabled);
            } else if (it.key() == "text" && widget->property("fullText").isValid()) {
                // A text the test's font gives no room is shown cut, whole
                // in the tool tip.
                have = widget->property("fullText");
            } else {
                have = widget->property(it.key().toLatin1().constData());
            }
            // An unknown property gives an invalid value, so a misspelt name in a row fails here
            // and is not compared as an empty text.
            QVERIFY2(have.isValid(), qPrintable(it.key()));
            // The expected value's type decides the comparison: numbers, and with them the echo
            // mode, as integers, lists as lists, the rest as text, where a boolean reads "true" or
            // "false".
            if (it.value().userType() == QMetaType::Int)
                QCOMPARE(have.toInt(), it.value().toInt());
            else if (it.value().userType() == QMetaType::QStringList)
                QCOMPARE(have.toStringList(), it.value().toStringList());
            else if (it.key() == "text" || it.key() == "title")
                // The texts as shown: a letter marked for Alt is no change.
                QCOMPARE(shown(have.toString()), it.value().toString());
            else
                QCOMPARE(have.toString(), it.value().toString());
        }
    }

    void tabOrder()
    {
        const QStringList expected = QString("txtPassword groupSerialPort cmbSerialPort chkOpticalMode "
                                             "txtMeterPassword groupDialup cmbDialupSerialPort cmbBaud txtPhone "
                                             "groupInternet txtIP txtPort btnOk btnCancel")
                                         .split(' ');
        Connect dialog(nullptr);
        // Walk the focus chain once around and name each stop by the form
        // widget it belongs to (a port list's or the address's inner editors
        // count as the list or the address).
        QStringList met;
        QWidget *start = child<QWidget>(&dialog, "txtPassword");
        QWidget *w = start;
        // The chain is a ring that comes back to its first widget, so the end is tested after the
        // step; testing before it would stop the walk at once.
        do {
            // Climbs from the widget towards the dialog until a listed name is found. A label
            // inside a group climbs to that group as well.
            for (QWidget *owner = w; owner && owner != &dialog; owner = owner->parentWidget()) {
                if (expected.contains(owner->objectName())) {
                    // A combo box and its inner editor are separate stops with one owner, which is
                    // recorded at its first appearance.
                    if (!met.contains(owner->objectName()))
                        met << owner->objectName();
                    break;
                }
            }
            w = w->nextInFocusChain();
        } while (w != start);
        // Comparing the whole list catches a missing stop as well as a wrong order.
        QCOMPARE(met, expected);
    }

    // Each row fills the form as a user would and presses OK.
    void okButton_data()
    {
        // The last three columns hold the outcome. An empty "built" means the form refuses; an
        // empty "hint" or "focus" leaves that part unchecked.
        QTest::addColumn<bool>("havePorts");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("optical");
        QTest::addColumn<QString>("meterPassword");
        QTest::addColumn<QString>("tcpPort");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("built");

        // The shortest way to a refusal: the password is asked for before anything is built, and
        // the cursor goes to the field at fault.
        QTest::newRow("no password") << true << "groupSerialPort"
                                     << "" << false << ""
                                     << ""
                                     << "Password is not entered"
                                     << "txtPassword"
                                     << "";
        QTest::newRow("optical, no meter password") << true << "groupSerialPort"
                                                    << "1234" << true << ""
                                                    << ""
                                                    << "Meter password is not entered"
                                                    << "txtMeterPassword"
                                                    << "";
        // Seven characters, one short of the eight the optical mode demands.
        QTest::newRow("optical, 7 characters") << true << "groupSerialPort"
                                               << "1234" << true << "1234567"
                                               << ""
                                               << "Meter password must be 8 symbols long"
                                               << "txtMeterPassword"
                                               << "";
        // The one rule every password passes, before a channel exists.
        QTest::newRow("password with CR") << true << "groupSerialPort"
                                          << "1\r2D" << false << ""
                                          << ""
                                          << "The password cannot contain a line break"
                                          << "txtPassword"
                                          << "";
        QTest::newRow("password with ;") << true << "groupInternet"
                                         << "1;2" << false << ""
                                         << "4001"
                                         << "The password cannot contain \";\""
                                         << "txtPassword"
                                         << "";
        // The literal is split because a hexadecimal escape takes in as many digits as follow it:
        // written in one piece, the 2 would become part of the escape.
        QTest::newRow("password with a control character") << true << "groupDialup"
                                                           << "1\x1b"
                                                              "2"
                                                           << false << ""
                                                           << ""
                                                           << "The password cannot contain control characters"
                                                           << "txtPassword"
                                                           << "";
        // The euro sign is code point 0x20AC, beyond 0xFF, where Latin-1 ends.
        QTest::newRow("password outside Latin-1")
            << true << "groupInternet" << QStringLiteral("12\u20ac") << false << ""
            << "4001"
            << "The password can only use Latin-1 characters"
            << "txtPassword"
            << "";
        // Four digits, the CR and three digits make eight characters, so the length rule is met
        // and the refusal comes from the line break.
        QTest::newRow("optical, meter password with CR") << true << "groupSerialPort"
                                                         << "1234" << true << "1234\r678"
                                                         << ""
                                                         << "The password cannot contain a line break"
                                                         << "txtMeterPassword"
                                                         << "";
        // The password is in order here, so the missing port is what the form reports.
        QTest::newRow("serial, no port") << false << "groupSerialPort"
                                         << "1234" << false << ""
                                         << ""
                                         << "No serial port selected"
                                         << ""
                                         << "";
        QTest::newRow("dial-up, no port") << false << "groupDialup"
                                          << "1234" << false << ""
                                          << ""
                                          << "No serial port selected"
                                          << ""
                                          << "";
        // The meter password is far too short, but the optical mode is off, so it is ignored. The
        // rate is 115200 although the baud list is set to 38400, which counts for dial-up alone.
        QTest::newRow("serial") << true << "groupSerialPort"
                                << "1234" << false << "1"
                                << ""
                                << ""
                                << "" << QString("serial %1 115200 1234").arg(device("ttyUSB1"));
        QTest::newRow("optical") << true << "groupSerialPort"
                                 << "12" << true << "87654321"
                                 << ""
                                 << ""
                                 << "" << QString("optical %1 87654321 12").arg(device("ttyUSB1"));
        // The optical box is ticked and the meter password empty, yet neither matters once the
        // dial-up group is chosen. The blanks in the phone number are kept.
        QTest::newRow("dial-up") << true << "groupDialup"
                                 << "1234" << true << ""
                                 << ""
                                 << ""
                                 << "" << QString("dialup %1 38400 +7 495 1234 1234").arg(device("ttyUSB1"));
        // No ports are listed, and a network link does not need one.
        QTest::newRow("internet") << false << "groupInternet"
                                  << "1234" << true << ""
                                  << "4001"
                                  << ""
                                  << ""
                                  << "internet 10.0.0.5:4001 1234";
        // An empty port field is accepted and gives port 0.
        QTest::newRow("internet, empty port") << false << "groupInternet"
                                              << "1234" << false << ""
                                              << ""
                                              << ""
                                              << ""
                                              << "internet 10.0.0.5:0 1234";
        // 99999 is above 65535 and becomes 0; cut down to sixteen bits it would have come out as
        // 34463.
        QTest::newRow("internet, port out of range") << false << "groupInternet"
                                                     << "1234" << false << ""
                                                     << "99999"
                                                     << ""
                                                     << ""
                                                     << "internet 10.0.0.5:0 1234";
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

        // The dialog fills its lists while it is constructed, so the ports have to be taken away
        // before that.
        if (!havePorts)
            ports.clear();
        // Becomes the parent of the built channel and deletes it. Declared before the dialog, it
        // is destroyed after it.
        QWidget owner;
        Connect dialog(nullptr, &owner);
        child<QLineEdit>(&dialog, "txtPassword")->setText(password);
        // The signal is sent directly because setChecked() does not emit clicked(), and the choice
        // of a group has to arrive as a user's click would.
        QMetaObject::invokeMethod(child<QGroupBox>(&dialog, group.toLatin1().constData()), "clicked",
                                  Q_ARG(bool, true));
        child<QCheckBox>(&dialog, "chkOpticalMode")->setChecked(optical);
        child<QLineEdit>(&dialog, "txtMeterPassword")->setText(meterPassword);
        // On an empty list this selects nothing, which is the state the rows without ports need.
        child<QComboBox>(&dialog, "cmbSerialPort")->setCurrentIndex(1);
        child<QComboBox>(&dialog, "cmbDialupSerialPort")->setCurrentIndex(1);
        // The baud list belongs to the dial-up group only.
        child<QComboBox>(&dialog, "cmbBaud")->setCurrentText("38400");
        child<QLineEdit>(&dialog, "txtPhone")->setText("+7 495 1234");
        child<QLineEdit>(&dialog, "txtIP")->setText("10.0.0.5");
        child<QLineEdit>(&dialog, "txtPort")->setText(tcpPort);
        // Dismisses a tip left by an earlier row, which could otherwise pass for this row's hint.
        QToolTip::hideText();

        dialog.show();
        // Focus and tool tips are checked below, and both need a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QPushButton>(&dialog, "btnOk")->click();

        QCOMPARE(describe(dialog.channel()), built);
        // The result is Rejected from the start, so a refused form leaves it as it was; the
        // visibility checked next shows that the dialog is still open.
        QCOMPARE(dialog.result(), built.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(dialog.isVisible(), built.isEmpty());
        if (dialog.channel())
            QCOMPARE(dialog.channel()->parent(), &owner);
        // A tool tip may appear a moment later, so its text is waited for.
        if (!hint.isEmpty())
            QTRY_COMPARE(QToolTip::text(), hint);
        if (!focus.isEmpty())
            QCOMPARE(dialog.focusWidget()->objectName(), focus);
        // The refused text is selected whole, so that typing replaces it.
        if (hint == "Meter password must be 8 symbols long")
            QCOMPARE(child<QLineEdit>(&dialog, "txtMeterPassword")->selectedText(), QString("1234567"));
    }

    // A phone number holds what the dial-up rule of every front end takes;
    // one that cannot be dialled is refused at its field, nothing is built.
    void hostIsAnAddressOrAName_data()
    {
        // Here "hint" is just the beginning of the expected tip.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("built");
        QTest::newRow("address") << "10.0.0.5"
                                 << ""
                                 << "internet 10.0.0.5:4001 1234";
        // Looked up once, where every front end looks a name up.
        QTest::newRow("host name") << "localhost"
                                   << ""
                                   << "internet 127.0.0.1:4001 1234";
        // The ending ".invalid" is reserved and does not resolve. The hint stops after the colon
        // because the reason that follows comes from the system.
        QTest::newRow("name not found") << "modem-7.site.invalid"
                                        << "Host \"modem-7.site.invalid\" not found: "
                                        << "";
        // Classic address parsers accept a bare number: 512 is 2 times 256 and would read as a 2
        // in the third octet. The form refuses it.
        QTest::newRow("a number") << "512"
                                  << "Not an IP address or a host name"
                                  << "";
        // 256 is one more than an octet can hold, and the text is not passed on as a host name
        // either.
        QTest::newRow("octet out of range") << "10.0.0.256"
                                            << "Not an IP address or a host name"
                                            << "";
        // Three parts are also valid for old parsers, which stretch the last one over the missing
        // octet.
        QTest::newRow("three octets") << "10.0.0"
                                      << "Not an IP address or a host name"
                                      << "";
        QTest::newRow("blank inside") << "modem 7"
                                      << "Not an IP address or a host name"
                                      << "";
        // An empty field gets a message of its own and is not reported as a malformed address.
        QTest::newRow("nothing") << ""
                                 << "No address or host name entered"
                                 << "";
    }

    // Typed into the Internet group's one field as on the command line; a
    // text that is no address or name is refused there.
    void hostIsAnAddressOrAName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        QFETCH(QString, built);
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        QMetaObject::invokeMethod(child<QGroupBox>(&dialog, "groupInternet"), "clicked", Q_ARG(bool, true));
        child<QLineEdit>(&dialog, "txtPort")->setText("4001");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *address = child<QLineEdit>(&dialog, "txtIP");
        address->setFocus();
        // Typed key by key, so the field's own input rules apply; the next check shows that it
        // swallowed no character, not even the blank.
        QTest::keyClicks(address, typed);
        QCOMPARE(address->text(), typed);
        QToolTip::hideText();
        // The key goes to the dialog and not to a button, so this also covers Return acting as OK.
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Takes over the channel so that it is deleted at the end of the row. A refused form gives
        // null, which the pointer accepts.
        QScopedPointer<VChannel> channel(dialog.channel());
        QCOMPARE(describe(channel.data()), built);
        if (!hint.isEmpty()) {
            QTRY_VERIFY2(QToolTip::text().startsWith(hint), qPrintable(QToolTip::text()));
            QCOMPARE(dialog.focusWidget(), address);
        }
    }

    void undialablePhoneNumberIsRefused_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("hint");
        // Digits and the hyphen pass; "x" is the first character that does not, and the message
        // names it. The text in front is the whole connection as typed: port, number and rate.
        QTest::newRow("a letter no modem dials")
            << "555-xyz"
            << "\"dial:ttyUSB1:555-xyz@38400\": the phone number holds \"x\", which cannot be dialled";
        // The same form of text with nothing between the colon and the rate.
        QTest::newRow("empty") << ""
                               << "\"dial:ttyUSB1:@38400\": no phone number";
    }

    void undialablePhoneNumberIsRefused()
    {
        QFETCH(QString, phone);
        QFETCH(QString, hint);
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        QMetaObject::invokeMethod(child<QGroupBox>(&dialog, "groupDialup"), "clicked", Q_ARG(bool, true));
        child<QComboBox>(&dialog, "cmbDialupSerialPort")->setCurrentIndex(1);
        child<QComboBox>(&dialog, "cmbBaud")->setCurrentText("38400");
        child<QLineEdit>(&dialog, "txtPhone")->setText(phone);
        QToolTip::hideText();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QPushButton>(&dialog, "btnOk")->click();
        // Refused means three things together: no channel, the dialog still open and the cursor in
        // the phone field.
        QCOMPARE(dialog.channel(), nullptr);
        QVERIFY(dialog.isVisible());
        QTRY_COMPARE(QToolTip::text(), hint);
        QCOMPARE(dialog.focusWidget()->objectName(), QString("txtPhone"));
    }

    void noGroupChosenBuildsNothing()
    {
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        // Done in code because a click cannot reach this state: groupsAreExclusive() shows that
        // clicking the chosen group leaves it chosen.
        child<QGroupBox>(&dialog, "groupSerialPort")->setChecked(false);
        QToolTip::hideText();
        QCOMPARE(dialog.createChannel(), nullptr);
        // Without a group there is no field to point at, so the dialog gives no hint.
        QCOMPARE(QToolTip::text(), QString());
    }

    // Ports the system does not list (a pseudo-terminal, a link) can be typed.
    void typedPortIsUsedAndShownAgain()
    {
        Connect dialog(nullptr);
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        // This local name hides the port list of the same name at the top of the file.
        auto *ports = child<QComboBox>(&dialog, "cmbSerialPort");
        ports->setEditText("/tmp/modem-link");
        QScopedPointer<VChannel> channel(dialog.createChannel());
        QVERIFY(channel);
        QCOMPARE(channel->connectionSpec().medium(), VConnectionSpec::Medium::Serial);
        QCOMPARE(channel->connectionSpec().port(), QString("/tmp/modem-link"));

        // A second dialog opened on the channel has to show a port that its list does not contain.
        Connect again(channel.data());
        QCOMPARE(child<QComboBox>(&again, "cmbSerialPort")->currentText(), QString("/tmp/modem-link"));
        // Picking a listed port afterwards must win over the typed path. The entry stores the
        // listed name, while the channel reports the device path.
        child<QComboBox>(&again, "cmbSerialPort")->setCurrentIndex(0);
        QScopedPointer<VChannel> listed(again.createChannel());
        QVERIFY(listed);
        QCOMPARE(listed->connectionSpec().medium(), VConnectionSpec::Medium::Serial);
        QCOMPARE(listed->connectionSpec().port(),
                 device(child<QComboBox>(&again, "cmbSerialPort")->itemData(0).toString()));
    }

    void cancelBuildsNothing()
    {
        Connect dialog(nullptr);
        // With the password filled in the form is complete, so it is the Cancel button alone that
        // prevents a channel.
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        child<QPushButton>(&dialog, "btnCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.channel(), nullptr);
    }

    void prefill_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("group");
        // Eight values parted by bars: password, port, optical mode, meter password, baud rate,
        // phone number, host and TCP port.
        QTest::addColumn<QString>("fields");

        // No address is shown as none, never as 0.0.0.0.
        QTest::newRow("none") << ""
                              << "groupSerialPort"
                              << "||off|13572468|9600|||";
        QTest::newRow("serial") << "serial"
                                << "groupSerialPort"
                                << "12|ttyUSB1|off|13572468|9600|||";
        // Just the optical row brings its own meter password; the others show the default. The
        // baud rate stays at 9600 because it belongs to dial-up.
        QTest::newRow("optical") << "optical"
                                 << "groupSerialPort"
                                 << "12|ttyUSB1|on|87654321|9600|||";
        QTest::newRow("dial-up") << "dialup"
                                 << "groupDialup"
                                 << "12|ttyUSB1|off|13572468|57600|5551234||";
        QTest::newRow("internet") << "internet"
                                  << "groupInternet"
                                  << "12||off|13572468|9600||10.1.2.3|4001";
    }

    void prefill()
    {
        QFETCH(QString, kind);
        QFETCH(QString, group);
        QFETCH(QString, fields);

        // Stays null for the row without a kind, which stands for opening the dialog with no
        // connection.
        QScopedPointer<VChannel> current;
        // Set up by hand, as the dialog never built it.
        if (kind == "serial") {
            // Held by its own type first, because the setters used here are called on the concrete
            // class; the pointer above then takes it over.
            auto *serial = new VChannelDirectSerial;
            serial->setPortName("ttyUSB1");
            current.reset(serial);
        } else if (kind == "optical") {
            auto *opto = new VChannelOpto;
            opto->setPortName("ttyUSB1");
            opto->setMeterPassword("87654321");
            current.reset(opto);
        } else if (kind == "dialup") {
            auto *csd = new VChannelCSD;
            csd->setPortName("ttyUSB1");
            csd->setBaudRate(57600);
            csd->setPhoneNumber("5551234");
            current.reset(csd);
        } else if (kind == "internet") {
            auto *socket = new VChannelSocket;
            socket->setHost("10.1.2.3");
            socket->setPort(4001);
            current.reset(socket);
        }
        if (current)
            current->setPassword("12");

        Connect dialog(current.data());
        // Exactly one group is checked, also when there is no channel, and then it is the serial
        // one.
        for (const char *name : {"groupSerialPort", "groupDialup", "groupInternet"})
            QCOMPARE(child<QGroupBox>(&dialog, name)->isChecked(), group == name);
        // The serial and the optical link share one port list, while dial-up has its own.
        auto *port = kind == "dialup" ? child<QComboBox>(&dialog, "cmbDialupSerialPort")
                                      : child<QComboBox>(&dialog, "cmbSerialPort");
        // Put together in the order of the "fields" column. The port is left blank for the rows
        // whose channel has none.
        const QStringList shown = {
            child<QLineEdit>(&dialog, "txtPassword")->text(),
            kind.isEmpty() || kind == "internet" ? QString() : port->currentData().toString(),
            child<QCheckBox>(&dialog, "chkOpticalMode")->isChecked() ? "on" : "off",
            child<QLineEdit>(&dialog, "txtMeterPassword")->text(),
            child<QComboBox>(&dialog, "cmbBaud")->currentText(),
            child<QLineEdit>(&dialog, "txtPhone")->text(),
            child<QLineEdit>(&dialog, "txtIP")->text(),
            child<QLineEdit>(&dialog, "txtPort")->text(),
        };
        QCOMPARE(shown.join('|'), fields);
        // The field is open for input just for an optical channel, although it shows a text in
        // each case.
        QCOMPARE(child<QLineEdit>(&dialog, "txtMeterPassword")->isEnabled(), kind == "optical");
        // Only OK hands a channel back, never the one in use.
        QCOMPARE(dialog.channel(), nullptr);
    }

    void meterPasswordDefaultComesFromPreferences()
    {
        QSettings settings("Velkora", "Ostrelund");
        // A stored value takes the place of the built-in default that prefill() sees.
        settings.setValue(VPreferences::MeterPasswordKey, "24681357");
        settings.sync();
        Connect dialog(nullptr);
        QCOMPARE(child<QLineEdit>(&dialog, "txtMeterPassword")->text(), QString("24681357"));
        settings.remove(VPreferences::MeterPasswordKey);
    }

    // The README sends users to type the simulator's link path; the list
    // refreshes every 500 ms meanwhile, and the system may list ports of
    // its own. Each row changes the listed ports while the path is typed.
    void typedPortSurvivesRefreshes_data()
    {
        QTest::addColumn<Connect::PortList>("before");
        QTest::addColumn<Connect::PortList>("after");
        const Connect::PortList serial = {{"ttyS0", "Serial port"}};
        // Nothing changes between the two lists, so this row tests a plain refresh.
        QTest::newRow("a port is listed") << serial << serial;
        QTest::newRow("a port comes") << Connect::PortList() << serial;
        // The first port goes and the second moves up, so a list that held on to its position
        // would now point elsewhere.
        QTest::newRow("the listed port goes") << TwoPorts << Connect::PortList{TwoPorts.at(1)};
        // An emptied list must not take the typed text with it.
        QTest::newRow("the last port goes") << serial << Connect::PortList();
    }

    void typedPortSurvivesRefreshes()
    {
        QFETCH(Connect::PortList, before);
        QFETCH(Connect::PortList, after);

        // Set before the dialog is built, which lists the ports at once.
        ports = before;
        Connect dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QLineEdit>(&dialog, "txtPassword")->setText("1234");
        auto *list = child<QComboBox>(&dialog, "cmbSerialPort");
        QLineEdit *line = list->lineEdit();
        line->setFocus();
        // With the current text selected, the first key replaces it and does not add to it.
        line->selectAll();

        QTest::keyClicks(line, "/tmp/sim");
        // Called directly, so the outcome does not depend on when the timer fires. Two calls show
        // that the second finds nothing to undo either.
        dialog.refreshPorts();
        dialog.refreshPorts();
        QCOMPARE(list->currentText(), QString("/tmp/sim"));
        // The user goes back into the text; the ports change meanwhile.
        line->setCursorPosition(4);
        ports = after;
        dialog.refreshPorts();
        QCOMPARE(list->currentText(), QString("/tmp/sim"));
        // Writing the same text back would still move the cursor to the end, so its position is
        // checked as well.
        QCOMPARE(line->cursorPosition(), 4);
        // Position 4 is right behind "/tmp", so this gives "/tmp-a/sim". A cursor moved by the
        // refresh would put the two characters elsewhere.
        QTest::keyClicks(line, "-a");
        // Moves to the end without selecting, so the next keys are appended: "/tmp-a/sim/modem".
        line->end(false);
        QTest::keyClicks(line, "/modem");
        // The dialog's own refresh timer runs a few times.
        QTest::qWait(1600);
        QCOMPARE(list->currentText(), QString("/tmp-a/sim/modem"));
        // The typed path stays in the edit line and does not become an entry; otherwise the two
        // lists would differ.
        QCOMPARE(itemsOf(list), itemsOf(child<QComboBox>(&dialog, "cmbDialupSerialPort")));

        child<QPushButton>(&dialog, "btnOk")->click();
        QScopedPointer<VChannel> channel(dialog.channel());
        QCOMPARE(describe(channel.data()), QString("serial /tmp-a/sim/modem 115200 1234"));

        // Opened again with that channel, the path stays shown and used.
        Connect again(channel.data());
        again.show();
        // Long enough for the 500 ms refresh to run twice while the path is shown.
        QTest::qWait(1100);
        auto *shown = child<QComboBox>(&again, "cmbSerialPort");
        QCOMPARE(shown->currentText(), QString("/tmp-a/sim/modem"));
        QScopedPointer<VChannel> same(again.createChannel());
        QCOMPARE(describe(same.data()), QString("serial /tmp-a/sim/modem 115200 1234"));
    }

    // A listed port the user picked stays picked while others come and go.
    void pickedPortStaysPicked()
    {
        ports = TwoPorts;
        Connect dialog(nullptr);
        auto *list = child<QComboBox>(&dialog, "cmbSerialPort");
        list->setCurrentIndex(1);
        // The picked port stays, its neighbour goes and another comes. The choice has to hold on
        // to the port's name and not to its row.
        ports = {{"ttyACM0", "Modem"}, TwoPorts.at(1)};
        dialog.refreshPorts();
        QCOMPARE(list->currentData().toString(), QString("ttyUSB1"));
        QCOMPARE(list->currentText(), QString("ttyUSB1: CP2102 Bridge"));
    }

    // What was accepted comes back in the next dialog (the next run reads
    // the same preferences); the passwords never do.
    void lastChoiceIsRemembered_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("built");
        QTest::newRow("serial, typed port") << "groupSerialPort"
                                            << "serial /tmp/sim/modem 115200 Wq7x";
        QTest::newRow("optical") << "groupSerialPort"
                                 << "optical /tmp/sim/modem 87654321 Wq7x";
        QTest::newRow("dial-up") << "groupDialup" << QString("dialup %1 57600 +7 495 1234 Wq7x").arg(device("ttyUSB1"));
        QTest::newRow("internet") << "groupInternet"
                                  << "internet 10.0.0.5:4001 Wq7x";
    }

    void lastChoiceIsRemembered()
    {
        QFETCH(QString, group);
        QFETCH(QString, built);
        // The expected text begins with the kind of link, so the optical mode needs no column of
        // its own.
        const bool optical = built.startsWith("optical");

        {
            // The block destroys the first dialog and its channel before the next one opens, so
            // whatever comes back has passed through the preferences.
            Connect dialog(nullptr);
            child<QLineEdit>(&dialog, "txtPassword")->setText("Wq7x");
            QMetaObject::invokeMethod(child<QGroupBox>(&dialog, qPrintable(group)), "clicked", Q_ARG(bool, true));
            // The fields of all three groups are filled whichever is chosen, because the next
            // dialog is expected to bring back those of the other groups too.
            child<QComboBox>(&dialog, "cmbSerialPort")->setEditText("/tmp/sim/modem");
            child<QCheckBox>(&dialog, "chkOpticalMode")->setChecked(optical);
            child<QLineEdit>(&dialog, "txtMeterPassword")->setText("87654321");
            child<QComboBox>(&dialog, "cmbDialupSerialPort")->setCurrentIndex(1);
            child<QComboBox>(&dialog, "cmbBaud")->setCurrentText("57600");
            child<QLineEdit>(&dialog, "txtPhone")->setText("+7 495 1234");
            child<QLineEdit>(&dialog, "txtIP")->setText("10.0.0.5");
            child<QLineEdit>(&dialog, "txtPort")->setText("4001");
            child<QPushButton>(&dialog, "btnOk")->click();
            QScopedPointer<VChannel> channel(dialog.channel());
            QCOMPARE(describe(channel.data()), built);
        }

        Connect next(nullptr);
        for (const char *name : {"groupSerialPort", "groupDialup", "groupInternet"})
            QCOMPARE(child<QGroupBox>(&next, name)->isChecked(), group == name);
        // Checked for each row, also those that did not use this port: accepting one kind of link
        // remembers the fields of the others.
        QCOMPARE(child<QComboBox>(&next, "cmbSerialPort")->currentText(), QString("/tmp/sim/modem"));
        QCOMPARE(child<QCheckBox>(&next, "chkOpticalMode")->isChecked(), optical);
        QCOMPARE(child<QLineEdit>(&next, "txtMeterPassword")->isEnabled(), optical);
        QCOMPARE(child<QComboBox>(&next, "cmbDialupSerialPort")->currentData().toString(), QString("ttyUSB1"));
        QCOMPARE(child<QComboBox>(&next, "cmbBaud")->currentText(), QString("57600"));
        QCOMPARE(child<QLineEdit>(&next, "txtPhone")->text(), QString("+7 495 1234"));
        QCOMPARE(child<QLineEdit>(&next, "txtIP")->text(), QString("10.0.0.5"));
        QCOMPARE(child<QLineEdit>(&next, "txtPort")->text(), QString("4001"));
        QCOMPARE(child<QLineEdit>(&next, "txtPassword")->text(), QString());
        // The typed meter password is gone and the default is back, as in a first dialog.
        QCOMPARE(child<QLineEdit>(&next, "txtMeterPassword")->text(), QString("13572468"));

        // OK again builds the same channel once the password is typed.
        child<QLineEdit>(&next, "txtPassword")->setText("Wq7x");
        // The default would build a different optical channel, so the meter password has to be
        // typed again as well.
        if (optical)
            child<QLineEdit>(&next, "txtMeterPassword")->setText("87654321");
        QScopedPointer<VChannel> again(next.createChannel());
        QCOMPARE(describe(again.data()), built);

        QSettings preferences("Velkora", "Ostrelund");
        // Writes out pending changes, so that the raw file read next is up to date.
        preferences.sync();
#ifdef Q_OS_WIN
        // The registry: every value, as the file would hold it.
        QByteArray content;
        for (const QString &key : preferences.allKeys())
            content += key.toUtf8() + '=' + preferences.value(key).toString().toUtf8() + '\n';
#else
        QFile stored(preferences.fileName());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray content = stored.readAll();
#endif
        // Shows that the text being searched is the one the dialog wrote; the absence checked next
        // would prove nothing in an empty file.
        QVERIFY(content.contains("/tmp/sim/modem"));
        // These texts occur nowhere else in the form. The access password of the other tests would
        // not do, as it is also the end of the phone number.
        QVERIFY2(!content.contains("Wq7x") && !content.contains("87654321"), content.constData());
    }

    // A cancelled dialog and a refused form remember nothing; odd stored
    // values (an edited preferences file) are passed over.
    void onlyAcceptedChoiceIsRemembered()
    {
        {
            Connect dialog(nullptr);
            child<QLineEdit>(&dialog, "txtPhone")->setText("555");
            child<QPushButton>(&dialog, "btnOk")->click(); // no password: refused
            child<QPushButton>(&dialog, "btnCancel")->click();
        }
        // init() emptied the preferences, so a single key here would mean that the refused or
        // cancelled form was stored.
        QVERIFY(QSettings("Velkora", "Ostrelund").allKeys().isEmpty());

        QSettings preferences("Velkora", "Ostrelund");
        // An unknown kind falls back to the serial group, the one chosen when nothing is stored.
        preferences.setValue(VPreferences::ConnectionKindKey, "carrier pigeon");
        // A plain number, but not one of the list's rates, so the list keeps its first entry,
        // 9600.
        preferences.setValue(VPreferences::ConnectionBaudRateKey, "12345");
        preferences.sync();
        Connect dialog(nullptr);
        QVERIFY(child<QGroupBox>(&dialog, "groupSerialPort")->isChecked());
        QCOMPARE(child<QComboBox>(&dialog, "cmbBaud")->currentText(), QString("9600"));
    }

    void groupsAreExclusive()
    {
        Connect dialog(nullptr);
        auto *serial = child<QGroupBox>(&dialog, "groupSerialPort");
        auto *dialup = child<QGroupBox>(&dialog, "groupDialup");
        auto *internet = child<QGroupBox>(&dialog, "groupInternet");
        dialog.show();
        // Real mouse clicks follow, so the groups must be laid out and visible.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // A click on a group's title box.
        auto clickTitle = [](QGroupBox *group) { QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(12, 8)); };
        // The point lies on the title's check box, 12 pixels from the left and 8 from the top.
        // Choosing one group has to clear the one chosen before.
        clickTitle(dialup);
        QCOMPARE(QVector<bool>({serial->isChecked(), dialup->isChecked(), internet->isChecked()}),
                 QVector<bool>({false, true, false}));
        clickTitle(internet);
        QCOMPARE(QVector<bool>({serial->isChecked(), dialup->isChecked(), internet->isChecked()}),
                 QVector<bool>({false, false, true}));
        // A checkable group box by itself would switch off at a second click. Here it stays on, so
        // one group remains chosen.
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
        // Picks the port that survives the changes below, so the selection can be followed from
        // one list to the next.
        serial->setCurrentIndex(1);

        // An adapter comes, one goes, one changes its description.
        ports = {{"ttyUSB1", "CP2102 Bridge"}, {"ttyACM0", "Modem"}};
        // The dialog is not shown and refreshPorts() is not called, so the change has to arrive by
        // the dialog's own timer, which therefore also runs while it is hidden.
        QTRY_COMPARE(itemsOf(serial), QString("ttyUSB1: CP2102 Bridge = ttyUSB1 | ttyACM0: Modem = ttyACM0"));
        QCOMPARE(itemsOf(dialup), itemsOf(serial));
        // The port moved from row 1 to row 0 and is still the selected one.
        QCOMPARE(serial->currentData().toString(), QString("ttyUSB1"));

        ports = {{"ttyUSB1", "CP2102 Bridge (2)"}};
        // The name is the same and just the description changed, so the entry is expected to show
        // the new text with the old data.
        QTRY_COMPARE(itemsOf(serial), QString("ttyUSB1: CP2102 Bridge (2) = ttyUSB1"));
        QCOMPARE(itemsOf(dialup), itemsOf(serial));

        // A port the system describes with nothing (a built-in UART) is
        // shown by its name alone, without a dangling colon.
        ports = {{"ttyS0", ""}, {"ttyUSB1", "CP2102 Bridge (2)"}};
        // The system names ttyS0 first, yet it comes last here: entries already in the list keep
        // their place and newcomers follow them.
        QTRY_COMPARE(itemsOf(serial), QString("ttyUSB1: CP2102 Bridge (2) = ttyUSB1 | ttyS0 = ttyS0"));
        QCOMPARE(itemsOf(dialup), itemsOf(serial));

        ports.clear();
        // With no ports left, both lists have to become empty and keep no stale entry.
        QTRY_COMPARE(serial->count(), 0);
        QCOMPARE(dialup->count(), 0);
    }
};

QTEST_MAIN(TstConnect)
#include "tst_connect.moc"
