/*
 * Checks that saved sites and modems recorded in an inventory are offered in the connection
 * dialog's list and fill its form when picked. A site is saved through the dialog or directly; its
 * name and connection go to the preferences file and its password to the keyring, and a new dialog
 * has to bring them together again. Saved sites are removed before each test, so the tests can
 * compare exact counts. Modal dialogs block the call that opens them, so a ModalDriver has to
 * exist before the click that leads to one.
 */
#include "app/connect.h"
#include "app/knownmodems.h"
#include "app/mainwindow.h"
#include "channels/vchannel.h"
#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "settings/vkeyring.h"
#include "settings/vpreferences.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/testwidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

namespace {
// The template argument has to be the child's real class, since the tests use the result at once
// without a null check.
template<typename T>
T *field(QWidget *dialog, const char *name)
{
    return requireChild<T>(dialog, QLatin1String(name));
}

QByteArray preferencesFile()
{
    QSettings settings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"));
    // Brings the file up to date before it is read as raw bytes. Its path comes from QSettings, so
    // no platform's location is written down here. A file that does not open gives an empty array,
    // which fails the search for the site's name.
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types into the list's line as a user does and returns how many entries
// its popup offers.
int typeIntoList(QComboBox *list, const QString &text)
{
    // A filter left from an earlier call would otherwise be part of the new one.
    list->lineEdit()->clear();
    list->lineEdit()->setFocus();
    // Real key events are needed: a QCompleter on a line edit follows typing, not setText().
    QTest::keyClicks(list->lineEdit(), text);
    return list->completer()->completionCount();
}

// Picks the popup's first entry with the keyboard.
void pickFirst(QComboBox *list)
{
    // The popup is a widget of its own, so the keys go to it and not to the combo box. It may open
    // a little after the last key, hence the wait.
    QAbstractItemView *popup = list->completer()->popup();
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
}
} // namespace

// The connection dialog's sites and known modems, against gnome-keyring's
// Secret Service in a D-Bus session of the test's own.
class TstKnownModems : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedSiteFillsTheFormWithItsPassword();
    void siteWithoutItsPasswordAsksForIt();
    void typingFilters();
    void inventoryModemsAreOffered();
};

void TstKnownModems::initTestCase()
{
    // A failure in initTestCase() keeps Qt Test from running the tests at all.
    QVERIFY(setUpTestProgram());
}

void TstKnownModems::init()
{
    // Sites live in stored settings and would outlast a test; one left over would upset counts
    // such as the three in typingFilters().
    for (const KnownModems::Entry &site : KnownModems::sites())
        KnownModems::removeSite(site.name, nullptr);
    openWindow();
}

void TstKnownModems::cleanup()
{
    closeWindow();
}

void TstKnownModems::savedSiteFillsTheFormWithItsPassword()
{
    {
        // This dialog is gone at the end of the block, so whatever the second one shows has to
        // come from storage.
        Connect dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Emits the signal by name, which runs the slots connected to it without needing a mouse
        // position inside the box.
        QMetaObject::invokeMethod(field<QGroupBox>(&dialog, "groupInternet"), "clicked", Q_ARG(bool, true));
        field<QLineEdit>(&dialog, "txtIP")->setText(QStringLiteral("10.0.0.5"));
        field<QLineEdit>(&dialog, "txtPort")->setText(QStringLiteral("4001"));
        field<QLineEdit>(&dialog, "txtPassword")->setText(QStringLiteral("abcd"));
        // Has to be in place before the button is clicked, because click() returns only after the
        // modal dialogs are closed. The name is entered first and the question then answered with
        // Yes; any other dialog is rejected so that it cannot hold up the test.
        ModalDriver driver([](QWidget *modal) {
            if (auto *name = qobject_cast<QInputDialog *>(modal)) {
                name->setTextValue(QStringLiteral("Substation 14"));
                name->accept();
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                box->button(QMessageBox::Yes)->click();
            } else {
                ModalDriver::reject(modal);
            }
        });
        field<QPushButton>(&dialog, "btnSaveSite")->click();
        // The class names in the order of appearance show that both dialogs came up, once each,
        // and nothing else did.
        QCOMPARE(driver.seen, QStringList({"QInputDialog", "QMessageBox"}));
    }
    const QByteArray file = preferencesFile();
    // Name and connection are kept as readable text in the preferences; the next check makes sure
    // that the password is not among them.
    QVERIFY2(file.contains("Substation 14") && file.contains("tcp:10.0.0.5:4001"), file.constData());
    QVERIFY2(!file.contains("abcd"), file.constData());
    QString kept;
    // Reads the password straight from the keyring under the site's own key, without going through
    // the dialog.
    QCOMPARE(VKeyring(QLatin1String(VPreferences::KeyringService))
                 .read(KnownModems::passwordKey(QStringLiteral("Substation 14")), &kept),
             VKeyring::Status::Done);
    QCOMPARE(kept, QStringLiteral("abcd"));

    // Picked in a new dialog, it fills the form: OK is all that is left.
    Connect dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = field<QComboBox>(&dialog, "cmbKnownModems");
    // Lower-case input has to find the capitalised name.
    QCOMPARE(typeIntoList(list, QStringLiteral("subst")), 1);
    pickFirst(list);
    QVERIFY(field<QGroupBox>(&dialog, "groupInternet")->isChecked());
    QCOMPARE(field<QLineEdit>(&dialog, "txtIP")->text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(field<QLineEdit>(&dialog, "txtPort")->text(), QStringLiteral("4001"));
    QCOMPARE(field<QLineEdit>(&dialog, "txtPassword")->text(), QStringLiteral("abcd"));
    // The caller owns the channel. Its specification and password show that the filled form is
    // usable, not just displayed.
    QScopedPointer<VChannel> channel(dialog.createChannel());
    QVERIFY(channel);
    QCOMPARE(channel->connectionSpec().medium(), VConnectionSpec::Medium::Tcp);
    QCOMPARE(channel->connectionSpec().host(), QStringLiteral("10.0.0.5"));
    QCOMPARE(channel->password(), QStringLiteral("abcd"));
}

void TstKnownModems::siteWithoutItsPasswordAsksForIt()
{
    // The null QString stands for a site saved without a password.
    QVERIFY(
        KnownModems::saveSite(QStringLiteral("Pumping 2"), QStringLiteral("serial:/dev/ttyUSB3"), QString(), nullptr));
    Connect dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = field<QComboBox>(&dialog, "cmbKnownModems");
    QCOMPARE(typeIntoList(list, QStringLiteral("pump")), 1);
    pickFirst(list);
    QVERIFY(field<QGroupBox>(&dialog, "groupSerialPort")->isChecked());
    // The "serial:" connection belongs to the same group as the port list but must leave the
    // optical option off.
    QVERIFY(!field<QCheckBox>(&dialog, "chkOpticalMode")->isChecked());
    QCOMPARE(field<QComboBox>(&dialog, "cmbSerialPort")->currentText(), QStringLiteral("/dev/ttyUSB3"));
    QCOMPARE(field<QLineEdit>(&dialog, "txtPassword")->text(), QString());
    // The one thing still missing is the password, so the cursor has to be waiting in its empty
    // field. The focus may arrive through the event loop, so this polls.
    QTRY_COMPARE(QApplication::focusWidget(), field<QLineEdit>(&dialog, "txtPassword"));
}

void TstKnownModems::typingFilters()
{
    // The three sites differ in the kind of connection as well as in name, so a filter can be
    // tried on either.
    QVERIFY(KnownModems::saveSite(QStringLiteral("Substation 14"), QStringLiteral("tcp:10.0.0.5:4001"), QString(),
                                  nullptr));
    QVERIFY(KnownModems::saveSite(QStringLiteral("Substation 15"), QStringLiteral("opto:/dev/ttyUSB1"), QString(),
                                  nullptr));
    QVERIFY(KnownModems::saveSite(QStringLiteral("Pumping 2"), QStringLiteral("dial:/dev/ttyS0:+74951234"), QString(),
                                  nullptr));
    Connect dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = field<QComboBox>(&dialog, "cmbKnownModems");
    QCOMPARE(list->count(), 3);
    QCOMPARE(typeIntoList(list, QStringLiteral("substation")), 2);
    // Matches in the middle of the text, not just at its start. The phone number of the third site
    // contains "51" but not "15", so one entry is left.
    QCOMPARE(typeIntoList(list, QStringLiteral("15")), 1);
    // By the connection too.
    QCOMPARE(typeIntoList(list, QStringLiteral("ttyS0")), 1);
    pickFirst(list);
    QVERIFY(field<QGroupBox>(&dialog, "groupDialup")->isChecked());
    // The part after the second colon of the "dial:" connection is the phone number.
    QCOMPARE(field<QLineEdit>(&dialog, "txtPhone")->text(), QStringLiteral("+74951234"));
}

void TstKnownModems::inventoryModemsAreOffered()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fleet.sqlite"));
    {
        // The block closes the inventory before the window opens the same file.
        VInventoryLocation location;
        QString error;
        QVERIFY(VInventoryLocation::parse(file, &location, &error));
        VInventory inventory;
        QVERIFY2(inventory.open(location, &error), qPrintable(error));
        const QDateTime reached(QDate(2026, 12, 15), QTime(20, 0));
        QVERIFY(inventory.modemReached(QStringLiteral("350000000000017"), QStringLiteral("3C"), QStringLiteral("1.2"),
                                       QStringLiteral("serial:/dev/ttyUSB7"), reached, &error));
        // Names the modem that modemReached() has just recorded, by the same identifier.
        QVERIFY(inventory.setModemName(QStringLiteral("350000000000017"), QStringLiteral("North-3"), &error));
    }
    closeWindow();
    // init() has opened a window that knows nothing of this inventory, so it is replaced by one
    // whose preferences point to the file.
    openWindow({{VInventoryLocation::UrlPreferenceKey, file}});
    QStringList items;
    // No count can be -1, so this value remaining means that the callback never got as far as the
    // list.
    int offered = -1;
    QString port;
    // Runs inside the click() below while the dialog is open. It only collects values, and the
    // test compares them afterwards, since a failed check in here would leave just the lambda and
    // not the test.
    ModalDriver driver([&](QWidget *modal) {
        auto *list = modal->findChild<QComboBox *>(QStringLiteral("cmbKnownModems"));
        if (!list) {
            ModalDriver::reject(modal);
            return;
        }
        // Read before anything is typed, so this is the list as the dialog offers it at first.
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        offered = typeIntoList(list, QStringLiteral("north"));
        list->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated(), which QComboBox keeps for a user's choice,
        // so the signal is sent by hand to fill the form.
        QMetaObject::invokeMethod(list, "activated", Q_ARG(int, 0));
        port = modal->findChild<QComboBox *>(QStringLiteral("cmbSerialPort"))->currentText();
        ModalDriver::reject(modal);
    });
    requireChild<QPushButton>(m_window.get(), QStringLiteral("btnConfiguration"))->click();
    QCOMPARE(driver.seen, QStringList({"Connect"}));
    QCOMPARE(items,
             QStringList({QStringLiteral("North-3 \u2014 serial:/dev/ttyUSB7 (last reached 2026-12-15 20:00)")}));
    QCOMPARE(offered, 1);
    QCOMPARE(port, QStringLiteral("/dev/ttyUSB7"));
}

QTEST_MAIN(TstKnownModems)
#include "tst_knownmodems.moc"
