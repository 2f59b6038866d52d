/*
 * Runs the preferences dialog from the main window's own menu action and checks where each setting
 * ends up: the settings file, the keyring, the open window or the channel in use. A ModalDriver
 * handler fills in each dialog while it is open, and the checks follow once it has closed. The
 * tests share one keyring and one settings file, so init() removes the stored meter password
 * before it opens a window. A meter password must go to the keyring alone, and refused or
 * cancelled input must leave no trace.
 */
#include "app/connect.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "app/mainwindow.h"
#include "app/modembackups.h"
#include "inventory/vinventorylocation.h"
#include "settings/vkeyring.h"
#include "settings/vpreferences.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

namespace {
// Returns the raw bytes, so a secret is found under whatever key it was written. sync() comes
// first to bring the file up to date; a file that cannot be opened gives an empty array.
QByteArray preferencesFile()
{
    QSettings settings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"));
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result of read() is not looked at: with no entry the value stays empty, and the tests
// compare it with an empty string.
QString keyringMeterPassword()
{
    QString value;
    VKeyring(QLatin1String(VPreferences::KeyringService))
        .read(QLatin1String(VPreferences::MeterPasswordKeyringKey), &value);
    return value;
}

template<typename T>
T *field(QWidget *dialog, const char *name)
{
    return requireChild<T>(dialog, QLatin1String(name));
}

// Clicks the button instead of calling accept(), so that the dialog's own checks run and can keep
// it open.
void pressOk(QWidget *dialog)
{
    field<QDialogButtonBox>(dialog, "")->button(QDialogButtonBox::Ok)->click();
}
} // namespace

// Settings > Preferences..., against gnome-keyring's Secret Service in a
// D-Bus session of the test's own (support/keyring-session.sh).
class TstPreferences : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void meterPasswordGoesToTheKeyringNeverTheFile();
    void meterPasswordTheMeterRefusesIsNotKept();
    void languageFoldersAndInventoryAreKept();
    void escapeKeepsNothing();
    void remoteTimeoutsApplyToTheirLinks();

private:
    // Runs Settings > Preferences... with handler answering the dialog; the
    // dialogs seen.
    QStringList editPreferences(const ModalDriver::Handler &handler);
};

// If this check fails in initTestCase(), QtTest skips the test functions.
void TstPreferences::initTestCase()
{
    QVERIFY(setUpTestProgram());
}

// The keyring entry outlives the window, so it is removed first; the new window then starts
// without a password from the test before.
void TstPreferences::init()
{
    VKeyring(QLatin1String(VPreferences::KeyringService)).remove(QLatin1String(VPreferences::MeterPasswordKeyringKey));
    openWindow();
}

void TstPreferences::cleanup()
{
    closeWindow();
}

// The driver has to exist before trigger(), because the dialog is answered while trigger() is
// still running. The list that comes back holds the class names of the dialogs in the order they
// appeared.
QStringList TstPreferences::editPreferences(const ModalDriver::Handler &handler)
{
    ModalDriver driver(handler);
    requireChild<QAction>(m_window.get(), QStringLiteral("actionPreferences"))->trigger();
    return driver.seen;
}

void TstPreferences::meterPasswordGoesToTheKeyringNeverTheFile()
{
    // An older version's password in the clear is offered, and goes.
    closeWindow();
    // init() has already opened a window, so that one is closed and another opened with a password
    // stored in the clear.
    openWindow({{VPreferences::MeterPasswordKey, QStringLiteral("11112222")}});
    QString offered;
    bool masked = false;
    bool revealed = false;
    // Values are copied out and compared after the dialog has closed. A failing QCOMPARE in here
    // would only leave the handler, with the dialog still up.
    const QStringList seen = editPreferences([&](QWidget *dialog) {
        auto *password = field<QLineEdit>(dialog, "txtDefaultMeterPassword");
        offered = password->text();
        // Read before the reveal button is clicked, as the click changes the echo mode.
        masked = password->echoMode() == QLineEdit::Password;
        field<QPushButton>(dialog, "btnRevealMeterPassword")->click();
        revealed = password->echoMode() == QLineEdit::Normal;
        password->setText(QStringLiteral("87654321"));
        pressOk(dialog);
    });
    QCOMPARE(seen, QStringList({"PreferencesDialog"}));
    QCOMPARE(offered, QStringLiteral("11112222"));
    QVERIFY(masked);
    QVERIFY(revealed);
    QCOMPARE(keyringMeterPassword(), QStringLiteral("87654321"));
    const QByteArray file = preferencesFile();
    // Looks for both passwords: the new one must not be written to the file, and the old one must
    // be gone from it.
    QVERIFY2(!file.contains("87654321") && !file.contains("11112222"), file.constData());
    QCOMPARE(VPreferences::defaultMeterPassword(), QStringLiteral("87654321"));
    // The connection dialog offers it.
    Connect dialog(nullptr);
    QCOMPARE(field<QLineEdit>(&dialog, "txtMeterPassword")->text(), QStringLiteral("87654321"));

    // Emptied, the factory password is offered again and the keyring
    // holds none.
    editPreferences([](QWidget *dialog) {
        field<QLineEdit>(dialog, "txtDefaultMeterPassword")->clear();
        pressOk(dialog);
    });
    QCOMPARE(keyringMeterPassword(), QString());
    QCOMPARE(VPreferences::defaultMeterPassword(), QStringLiteral("13572468"));
}

void TstPreferences::meterPasswordTheMeterRefusesIsNotKept()
{
    QString message;
    // The handler gets every dialog, so it tells them apart: the message box has its text noted
    // and is answered, and the preferences dialog is filled in the first time only.
    const QStringList seen = editPreferences([&](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            message = box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        // A message has been seen, so if the dialog is handed over again it is only dismissed;
        // typing the bad password once more would bring the box back.
        if (!message.isEmpty()) {
            ModalDriver::reject(dialog);
            return;
        }
        // Seven characters, one short of the eight the message asks for.
        field<QLineEdit>(dialog, "txtDefaultMeterPassword")->setText(QStringLiteral("1234567"));
        pressOk(dialog);
        // Still up: the box came over it; Cancel once it is answered.
        QTimer::singleShot(500, dialog, [dialog] {
            // Cancels only when no other modal window is in front. With the dialog as the timer's
            // context object, the call is dropped if the dialog is gone by then.
            if (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog)
                ModalDriver::reject(dialog);
        });
    });
    // Only the first two entries are compared, since the preferences dialog may be listed again
    // after the box.
    QVERIFY2(seen.mid(0, 2) == QStringList({"PreferencesDialog", "QMessageBox"}), qPrintable(seen.join(' ')));
    QVERIFY2(message.contains(QStringLiteral("8 characters")), qPrintable(message));
    QCOMPARE(keyringMeterPassword(), QString());
}

void TstPreferences::languageFoldersAndInventoryAreKept()
{
    QTemporaryDir dir;
    // The space in the name checks that such a path comes back whole.
    const QString backups = dir.filePath(QStringLiteral("site backups"));
    const QString inventory = dir.filePath(QStringLiteral("fleet.sqlite"));
    int attempts = 0;
    QString refusal;
    const QStringList seen = editPreferences([&](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            refusal = box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto *language = field<QComboBox>(dialog, "cmbLanguage");
        // The entry is picked by its language code, so the test does not depend on the text shown
        // in the list.
        language->setCurrentIndex(language->findData(QStringLiteral("ru")));
        field<QLineEdit>(dialog, "txtBackupFolder")->setText(backups);
        field<QCheckBox>(dialog, "chkRecordInInventory")->setChecked(true);
        auto *location = field<QLineEdit>(dialog, "txtInventory");
        location->setText(QStringLiteral("postgresql://fleet:secret@db/fleet"));
        pressOk(dialog);
        ++attempts;
        // Refused (a password in the URL): the dialog stays; a file goes.
        QTimer::singleShot(0, dialog, [dialog, location, inventory] {
            // Runs from the event loop, not inside the handler, and needs a second OK because the
            // first one was refused.
            location->setText(inventory);
            pressOk(dialog);
        });
    });
    // The form was filled in just once, so what is stored comes from the correction made in the
    // timer.
    QCOMPARE(attempts, 1);
    QVERIFY2(seen.mid(0, 2) == QStringList({"PreferencesDialog", "QMessageBox"}), qPrintable(seen.join(' ')));
    QVERIFY2(!refusal.isEmpty(), "no refusal of a URL with a password");
    const QSettings stored(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"));
    QCOMPARE(stored.value(VInventoryLocation::UrlPreferenceKey).toString(), inventory);
    QCOMPARE(ModemBackups::folder(), backups);
    // Retried, as the new texts may take a few turns of the event loop. The menu of the window
    // already open has to change, without a restart.
    QTRY_COMPARE(m_window->menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    QVERIFY(requireChild<QAction>(m_window.get(), QStringLiteral("actionRecordInInventory"))->isChecked());
    // The refused URL must not have reached the file, not even for a moment before the correction
    // replaced it.
    QVERIFY(!preferencesFile().contains("secret"));
}

void TstPreferences::escapeKeepsNothing()
{
    // The whole file is compared afterwards, so a change to a setting this test does not touch
    // would count too.
    const QByteArray before = preferencesFile();
    const QStringList seen = editPreferences([](QWidget *dialog) {
        field<QLineEdit>(dialog, "txtDefaultMeterPassword")->setText(QStringLiteral("87654321"));
        field<QLineEdit>(dialog, "txtBackupFolder")->setText(QStringLiteral("/tmp/elsewhere"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QCOMPARE(seen, QStringList({"PreferencesDialog"}));
    QCOMPARE(preferencesFile(), before);
    QCOMPARE(keyringMeterPassword(), QString());
}

void TstPreferences::remoteTimeoutsApplyToTheirLinks()
{
    editPreferences([](QWidget *dialog) {
        field<QSpinBox>(dialog, "spnTcpTimeout")->setValue(30);
        pressOk(dialog);
    });
    auto *socket = new VChannelSocket;
    m_window->adoptChannel(socket);
    // The dialog takes seconds and the channel milliseconds: 30 becomes 30000.
    QCOMPARE(socket->timeout(), 30000);
    // Not the cable: its time-outs are the modem's.
    auto *cable = new VChannelDirectSerial;
    m_window->adoptChannel(cable);
    // The 30 seconds are still stored at this point, yet the serial channel stays at 1500.
    QCOMPARE(cable->timeout(), 1500);
    // 0 is the medium's own again, for the link in use too.
    auto *again = new VChannelSocket;
    // Adopted while 30 is still stored. No adoptChannel() follows the next edit, so closing the
    // dialog has to reach the channel by itself.
    m_window->adoptChannel(again);
    editPreferences([](QWidget *dialog) {
        field<QSpinBox>(dialog, "spnTcpTimeout")->setValue(0);
        pressOk(dialog);
    });
    QCOMPARE(again->timeout(), 10000);
}

QTEST_MAIN(TstPreferences)
#include "tst_preferences.moc"
