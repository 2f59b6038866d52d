/*
 * Drives the main window through its menu actions and checks that form, settings store, status bar
 * and title agree after a read, write, load, save or language change. The fixture supplies a fresh
 * window for each test and data row, and the far end is a simulated modem on a pseudo-terminal. A
 * modal dialog holds up trigger(), so a ModalDriver must be in place before such an action; its
 * handler answers each dialog and its seen list records their order. Tests that expect no change
 * take the store's map and a form snapshot first and compare both afterwards.
 */
#include "app/batchwindow.h"
#include "app/mainwindow.h"
#include "app/vcommlogdialog.h"
#include "app/connect.h"
#include "settings/vsettings.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTranslator>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Load and Save must both offer this one filter and no other; chooseFile() compares the whole
// list.
const QString Filter = QStringLiteral("Velkora settings (*.vcfg)");

// The simulator's settings, without its password line.
QMap<QString, QString> modemSettings(const ModemSim &sim)
{
    QMap<QString, QString> settings = sim.state();
    // The settings store holds no password, so a comparison with store->map() would fail if this
    // entry stayed in.
    settings.remove(QStringLiteral("#password"));
    return settings;
}

QMap<QString, QString> asText(const QVariantMap &map)
{
    // A spin box stores a number while the modem and a file hand over text, so values are compared
    // as strings: the number 4555 and the text 4555 become equal here.
    QMap<QString, QString> text;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text.insert(it.key(), it.value().toString());
    return text;
}

// What the Russian catalogue beside the test says for a source text;
// empty while the catalogue has no entry for it.
QString russian(const char *context, const char *source)
{
    // A local translator that is not installed: it looks texts up without changing the language of
    // the running program. A catalogue that cannot be loaded gives the same empty result as a
    // missing entry.
    QTranslator catalogue;
    if (!catalogue.load(QCoreApplication::applicationDirPath() + QStringLiteral("/translations/app_ru")))
        return QString();
    return catalogue.translate(context, source);
}

} // namespace

// QObject has to be the first base class, because moc takes the meta-object from it. The fixture
// supplies m_window, which some tests destroy and build again themselves.
class TstMainWindowSettings : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row as well as each test, so a row does
    // not see what an earlier one edited.
    void initTestCase();
    void init();
    void cleanup();

    void readEditWriteAgainstModem();
    void writeErrorShowsModemText();
    void failedReadLeavesForm();
    void saveThenLoadGivesBackEveryKey();
    void loadThatChangesNothing_data();
    void loadThatChangesNothing();
    void saveThatWritesNothing_data();
    void saveThatWritesNothing();

    void switchingLanguageKeepsFormAndTitle();
    void choosingCheckedLanguageKeepsMark_data();
    void choosingCheckedLanguageKeepsMark();
    void storedLanguageAppliedAtStart_data();
    void storedLanguageAppliedAtStart();
    void firstStartOnRussianSystem();
    void firstStartOnEnglishSystem();
    void otherWindowsFollowTheLanguage();

private:
    QString status() const { return m_window->statusBar()->currentMessage(); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    QWidget *form() const { return m_window->centralWidget(); }
    QStringList snapshot() const { return formSnapshot(form()); }
    ModalDriver::Handler connectTo(const ModemSim &sim);
    static ModalDriver::Handler chooseFile(const QString &path, const QString &caption, QFileDialog::AcceptMode mode);

    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }

    // Shared by the whole run, so each test that writes uses a file name of its own.
    QTemporaryDir m_dir;
};

void TstMainWindowSettings::initTestCase()
{
    // If either check fails here, Qt Test runs none of the tests, so they can rely on both.
    QVERIFY(setUpTestProgram());
    QVERIFY(m_dir.isValid());
}

void TstMainWindowSettings::init()
{
    openWindow();
}

void TstMainWindowSettings::cleanup()
{
    closeWindow();
    // The first-start tests change the default locale of the whole process; it is put back so the
    // next window does not start in theirs.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

ModalDriver::Handler TstMainWindowSettings::connectTo(const ModemSim &sim)
{
    // The port name is copied into the handler, which outlives this call and keeps no reference to
    // sim.
    const QString port = sim.ptyPath();
    return [port](QWidget *dialog) {
        // Edits in the form are given up for what the modem holds.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::Discard)->click();
            return;
        }
        QVERIFY(acceptDirectSerial(dialog, port, QStringLiteral("1234")));
    };
}

// Picks path in the file dialog (the widget-based one on this platform)
// after checking that it is the one the action should open; an empty path
// cancels. Asked whether to replace a file, it says yes; asked about
// unsaved edits, it discards them.
ModalDriver::Handler TstMainWindowSettings::chooseFile(const QString &path, const QString &caption,
                                                       QFileDialog::AcceptMode mode)
{
    // Captured by value, since path and caption may refer to temporaries of the caller that are
    // gone when the dialog opens.
    return [=](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            // button() gives null when the box has no such button, and that tells the two
            // questions apart: with Discard it is the one about edits, without it the one about
            // replacing a file.
            if (QAbstractButton *discard = box->button(QMessageBox::Discard))
                discard->click();
            else
                box->button(QMessageBox::Yes)->click();
            return;
        }
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            // Closed first, because QFAIL leaves just this handler, and an open modal dialog would
            // keep trigger() from returning.
            ModalDriver::reject(dialog);
            QFAIL("not a file dialog");
        }
        QCOMPARE(files->windowTitle(), caption);
        QCOMPARE(files->nameFilters(), QStringList{Filter});
        QCOMPARE(files->acceptMode(), mode);
        if (path.isEmpty()) {
            files->reject();
            return;
        }
        // Typed into the file name box, as a user would: selectFile() leaves
        // that box alone while it has the focus.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ModalDriver::reject(files);
            QFAIL("the file dialog has no file name box");
        }
        name->setText(path);
        // accept() is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(files, "accept");
    };
}

// Read fills the form with the modem's values and drops what the modem did
// not send; an edit in the form and a key no widget shows go back with Write.
void TstMainWindowSettings::readEditWriteAgainstModem()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=m2m.velkora", "--set", "PTC1=4001", "--set", "MODE=2", "--set", "BDRT=2",
                        "--set", "SCH1=10.9.8.7:5050"}),
             qPrintable(sim.errorString()));
    VSettings *store = m_window->settings();
    // A key the modem lacks: the comparison of the whole maps after the read fails if it survives.
    // Setting it also counts as an edit, so Read asks about unsaved changes before it connects.
    store->setValue(QStringLiteral("ZZZZ"), QStringLiteral("not in the modem"));

    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(driver.seen, (QStringList{"QMessageBox", "Connect"}));
    QCOMPARE(status(), QStringLiteral("Done"));

    QCOMPARE(child<QLineEdit>("txtAPN1")->text(), QStringLiteral("m2m.velkora"));
    QCOMPARE(child<QSpinBox>("PTC1")->value(), 4001);
    QVERIFY(child<QRadioButton>("radioModeServer")->isChecked());
    QCOMPARE(child<QComboBox>("BDRT")->currentIndex(), 2);
    QCOMPARE(child<QLineEdit>("SCH1_IP")->text(), QStringLiteral("10.9.8.7"));
    QCOMPARE(child<QSpinBox>("SCH1_PORT")->value(), 5050);
    QCOMPARE(asText(store->map()), modemSettings(sim));

    QLineEdit *apn = child<QLineEdit>("txtAPN1");
    apn->clear();
    // Typed key by key, as a user would. The store has to follow at once, with no step to apply
    // the edit, which the check of APN1 below relies on.
    QTest::keyClicks(apn, QStringLiteral("edited.apn"));
    child<QSpinBox>("PTC1")->setValue(4555);
    // No widget stands for XTRA, so it reaches the modem just when Write sends the whole store and
    // not the form's fields alone.
    store->setValue(QStringLiteral("XTRA"), 7);
    QCOMPARE(store->value(QStringLiteral("APN1")).toString(), QStringLiteral("edited.apn"));

    action("actionWriteSettings")->trigger();
    // Still the two entries from the read: Write used the open connection and asked nothing more.
    QCOMPARE(driver.seen, (QStringList{"QMessageBox", "Connect"}));
    QCOMPARE(status(), QStringLiteral("Done"));
    // The simulator works on its own, so its state is polled until the new APN1 appears; the
    // checks after it read the state once.
    QTRY_COMPARE(modemSettings(sim).value(QStringLiteral("APN1")), QStringLiteral("edited.apn"));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("PTC1")), QStringLiteral("4555"));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("XTRA")), QStringLiteral("7"));
    QCOMPARE(modemSettings(sim), asText(store->map()));
}

void TstMainWindowSettings::writeErrorShowsModemText()
{
    ModemSim sim;
    // The switch makes PUT end in ERROR: 1, and the status bar has to show the text that belongs
    // to code 1.
    QVERIFY2(sim.start({"--error", "PUT:1"}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionWriteSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"Connect"});
    QCOMPARE(status(), QStringLiteral("Error: Flash write failed"));
}

void TstMainWindowSettings::failedReadLeavesForm()
{
    ModemSim sim;
    // The modem's APN1 differs from the text typed below, so a read that changed the form in spite
    // of the error would be noticed.
    QVERIFY2(sim.start({"--set", "APN1=from.modem", "--error", "GET:1"}), qPrintable(sim.errorString()));
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("kept.apn"));
    child<QSpinBox>("PTC1")->setValue(777);
    m_window->settings()->setValue(QStringLiteral("XTRA"), QStringLiteral("kept"));
    // Both copies are taken after the edits and before the read. The map covers XTRA, which no
    // widget shows.
    const QVariantMap store = m_window->settings()->map();
    const QStringList shown = snapshot();

    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(driver.seen, (QStringList{"QMessageBox", "Connect"}));
    QCOMPARE(status(), QStringLiteral("Error: Flash write failed"));
    QCOMPARE(m_window->settings()->map(), store);
    QCOMPARE(snapshot(), shown);
}

void TstMainWindowSettings::saveThenLoadGivesBackEveryKey()
{
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.vcfg"));
    // With no old file there is no question about replacing it, so the save shows a single dialog.
    QFile::remove(path);
    VSettings *store = m_window->settings();
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("saved.apn"));
    child<QSpinBox>("PTC1")->setValue(4321);
    store->setValue(QStringLiteral("XTRA"), 7);
    // A comma, spaces and an equals sign inside the value, all of which the file format has to
    // bring back.
    store->setValue(QStringLiteral("WMSI"), QStringLiteral("a,b = c"));
    const QVariantMap saved = store->map();
    const QStringList shown = snapshot();

    ModalDriver driver(chooseFile(path, QStringLiteral("Save Settings file"), QFileDialog::AcceptSave));
    action("actionSaveSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"QFileDialog"});
    QCOMPARE(status(), QStringLiteral("Ready"));
    QVERIFY(QFile::exists(path));

    // Change the form and the store so the load has something to undo.
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("changed.apn"));
    child<QSpinBox>("PTC1")->setValue(1);
    // NEWK is not in the file, so the load must take it out of the store; laying the saved values
    // over the present ones would leave it there.
    store->setValue(QStringLiteral("NEWK"), QStringLiteral("x"));

    // setHandler() swaps the answers but keeps the list of seen dialogs, so the comparison below
    // starts with the save's own dialog. The message box is the question about edits made since
    // the save.
    driver.setHandler(chooseFile(path, QStringLiteral("Load Settings file"), QFileDialog::AcceptOpen));
    action("actionLoadSettings")->trigger();
    QCOMPARE(driver.seen, (QStringList{"QFileDialog", "QMessageBox", "QFileDialog"}));
    // XTRA is a key the form does not know: counted, as a read counts it.
    QCOMPARE(status(), QStringLiteral("1 setting cannot be shown by the form"));
    // A widget whose shown value changed reports it back as its own kind
    // (a number for a spin box); a key that no widget shows stays text.
    QCOMPARE(asText(store->map()), asText(saved));
    // It was stored as the number 7 and comes back as the text 7.
    QCOMPARE(store->value(QStringLiteral("XTRA")).userType(), int(QMetaType::QString));
    QCOMPARE(snapshot(), shown);
}

void TstMainWindowSettings::loadThatChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("outcome");
    // The length is given because the bytes contain zeros, which would end a plain string. The
    // message names the fifth byte, code 2, and not the 0x7f at the start.
    QTest::newRow("not a settings file") << QByteArray("\x7f"
                                                       "ELF\x02\x01\x01\x00\x00\x00",
                                                       10)
                                         << "Fail to load settings: binary.vcfg, line 1: a control character "
                                            "(code 2): this is not a text file";
    QTest::newRow("dialog cancelled") << QByteArray() << "Ready";
}

void TstMainWindowSettings::loadThatChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, outcome);

    QString path;
    if (!content.isEmpty()) {
        path = m_dir.filePath(QStringLiteral("binary.vcfg"));
        // The file object ends with this block, so its destructor has flushed and closed the file
        // before the window reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // An edit, so that Load asks about unsaved changes ahead of the file dialog. The text must
    // survive although the answer is Discard, because no new settings take its place.
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("kept.apn"));
    const QVariantMap store = m_window->settings()->map();
    const QStringList shown = snapshot();

    ModalDriver driver(chooseFile(path, QStringLiteral("Load Settings file"), QFileDialog::AcceptOpen));
    action("actionLoadSettings")->trigger();
    QCOMPARE(driver.seen, (QStringList{"QMessageBox", "QFileDialog"}));
    QCOMPARE(status(), outcome);
    QCOMPARE(m_window->settings()->map(), store);
    QCOMPARE(snapshot(), shown);
}

void TstMainWindowSettings::saveThatWritesNothing_data()
{
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QString>("outcome");
    // Replacing the file is confirmed with Yes, yet the save still refuses, as the present content
    // is not text. The length 10 keeps the zero byte at the start and what follows it.
    QTest::newRow("over a file that is not text")
        << QByteArray("\x00\x01\x02 binary", 10) << QStringList{"QFileDialog", "QMessageBox"}
        << "Fail to save settings";
    QTest::newRow("dialog cancelled") << QByteArray() << QStringList{"QFileDialog"} << "Ready";
}

void TstMainWindowSettings::saveThatWritesNothing()
{
    QFETCH(QByteArray, existing);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, outcome);

    const QString path = m_dir.filePath(QStringLiteral("untouched.vcfg"));
    QFile::remove(path);
    if (!existing.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(existing);
    }
    ModalDriver driver(chooseFile(existing.isEmpty() ? QString() : path, QStringLiteral("Save Settings file"),
                                  QFileDialog::AcceptSave));
    action("actionSaveSettings")->trigger();
    QCOMPARE(driver.seen, dialogs);
    QCOMPARE(status(), outcome);
    if (existing.isEmpty()) {
        QVERIFY(!QFile::exists(path));
    } else {
        // Compared byte for byte: a save that emptied the file before refusing would fail here.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), existing);
    }
}

// Includes the fields whose start texts the retranslation puts back
// (PIN, ping hosts, wake-up texts) and combo boxes whose items are refilled.
void TstMainWindowSettings::switchingLanguageKeepsFormAndTitle()
{
    // The edits come before the snapshot, so a retranslation that writes a start text over one of
    // them, or loses a combo box's index while refilling it, makes the later comparison fail.
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("m2m.velkora"));
    child<QLineEdit>("txtPIN1")->setText(QStringLiteral("4321"));
    child<QLineEdit>("IPP1")->setText(QStringLiteral("10.2.3.4"));
    child<QLineEdit>("WMSI")->setText(QStringLiteral("go"));
    child<QLineEdit>("WMSO")->setText(QStringLiteral("halt"));
    child<QComboBox>("BDRT")->setCurrentIndex(2);
    child<QComboBox>("NET1")->setCurrentIndex(1);
    child<QRadioButton>("radioModeClient")->setChecked(true);
    const QVariantMap store = m_window->settings()->map();
    const QStringList shown = snapshot();
    QCOMPARE(store.value(QStringLiteral("WMSO")).toString(), QStringLiteral("halt"));

    // A text without a catalogue entry is shown in its source language, so the expected title
    // falls back in the same way.
    const QString russianTitle = russian("MainWindow", "Brenox");
    action("actionRussian")->trigger();
    // The form holds edits, which the title marks.
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("*")
                                              + (russianTitle.isEmpty() ? QStringLiteral("Brenox") : russianTitle)
                                              + QStringLiteral(" 1.0.4"));
    QVERIFY(child<QAction>("actionRussian")->isChecked());
    QVERIFY(!child<QAction>("actionEnglish")->isChecked());
    QCOMPARE(QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).value("Language").toString(),
             QStringLiteral("ru"));
    const QString russianRead = russian("MainWindow", "&Read Settings");
    if (!russianRead.isEmpty())
        QTRY_COMPARE(action("actionReadSettings")->text(), russianRead);
    QCOMPARE(snapshot(), shown);
    QCOMPARE(m_window->settings()->map(), store);

    action("actionEnglish")->trigger();
    QTRY_COMPARE(m_window->windowTitle(), QStringLiteral("*Brenox 1.0.4"));
    QTRY_COMPARE(action("actionReadSettings")->text(), QStringLiteral("&Read Settings"));
    // These labels consist of a caption and a value, so a retranslation has to put the value in
    // again.
    QCOMPARE(child<QLabel>("lblConnectionStatus")->text(), QStringLiteral("Connection Status: Disconnected"));
    QCOMPARE(child<QLabel>("lblConnectionTime")->text(), QStringLiteral("Connection Time: 0 sec"));
    QVERIFY(child<QAction>("actionEnglish")->isChecked());
    QVERIFY(!child<QAction>("actionRussian")->isChecked());
    QCOMPARE(snapshot(), shown);
    QCOMPARE(m_window->settings()->map(), store);
}

void TstMainWindowSettings::choosingCheckedLanguageKeepsMark_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("other");
    QTest::newRow("English") << "actionEnglish"
                             << "actionRussian";
    QTest::newRow("Russian") << "actionRussian"
                             << "actionEnglish";
}

void TstMainWindowSettings::choosingCheckedLanguageKeepsMark()
{
    QFETCH(QString, chosen);
    QFETCH(QString, other);

    // The second round triggers the entry that is ticked already. A checkable action on its own
    // would toggle off then; here the tick has to stay.
    for (int i = 0; i < 2; ++i) {
        action(qPrintable(chosen))->trigger();
        QVERIFY(action(qPrintable(chosen))->isChecked());
        QVERIFY(!action(qPrintable(other))->isChecked());
    }
    // The version follows the translated name and must not pile up with repeated language changes.
    QCOMPARE(m_window->windowTitle().count(QStringLiteral("1.0.4")), 1);
}

void TstMainWindowSettings::storedLanguageAppliedAtStart_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("russian");
    QTest::newRow("en") << "en" << true << false;
    QTest::newRow("ru") << "ru" << false << true;
}

void TstMainWindowSettings::storedLanguageAppliedAtStart()
{
    QFETCH(QString, language);
    QFETCH(bool, english);
    QFETCH(bool, russian);

    // The old window goes first. With reset(new MainWindow) alone, the new one would be built
    // while the old one still exists.
    m_window.reset();
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).setValue("Language", language);
    m_window.reset(new MainWindow);
    QCOMPARE(action("actionEnglish")->isChecked(), english);
    QCOMPARE(action("actionRussian")->isChecked(), russian);
    QVERIFY(m_window->windowTitle().endsWith(QStringLiteral(" 1.0.4")));
    QCOMPARE(m_window->windowTitle().count(QStringLiteral("1.0.4")), 1);
}

// Nothing was chosen yet: the system's language is taken, its menu entry
// is ticked, and the choice is not stored; Qt's own texts follow it.
void TstMainWindowSettings::firstStartOnRussianSystem()
{
    m_window.reset();
    // Has to come before the constructor, which picks the language of a first start from the
    // default locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(QLocale().name(), QStringLiteral("ru_RU"));
    m_window.reset(new MainWindow);

    QVERIFY(!action("actionEnglish")->isChecked());
    QVERIFY(action("actionRussian")->isChecked());
    QVERIFY(!QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).contains("Language"));
    QCOMPARE(m_window->windowTitle().count(QStringLiteral("1.0.4")), 1);

    const QString expected = russian("MainWindow", "&Read Settings");
    // Ticks, stored key and title are checked above without the catalogue; the texts below need
    // it, so the test stops here when there is no entry.
    if (expected.isEmpty())
        QSKIP("translations/app_ru.qm has no Russian text for \"Read Settings\" yet");
    QTRY_COMPARE(action("actionReadSettings")->text(), expected);
    // The local variable hides the method of the same name, hence this->status() below.
    const QString status = russian("MainWindow", "Ready");
    if (!status.isEmpty())
        QCOMPARE(this->status(), status);

    // Qt's catalogue: the standard buttons of a dialog.
    QTranslator qtRussian;
    if (!qtRussian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QSKIP("Qt's Russian catalogue (qttranslations5-l10n) is not installed");
    // Made after the window, so its button text comes from the translators installed by then.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), qtRussian.translate("QPlatformTheme", "Cancel"));
    QVERIFY(buttons.button(QDialogButtonBox::Cancel)->text() != QStringLiteral("Cancel"));
}

void TstMainWindowSettings::firstStartOnEnglishSystem()
{
    m_window.reset();
    // British, unlike the American English that cleanup() sets: the country must make no
    // difference.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_window.reset(new MainWindow);
    QVERIFY(action("actionEnglish")->isChecked());
    QVERIFY(!action("actionRussian")->isChecked());
    QVERIFY(!QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).contains("Language"));
}

// Tools > Language reaches the batch window and the traffic log at once,
// not only after a restart.
void TstMainWindowSettings::otherWindowsFollowTheLanguage()
{
    // Starts from a known language. Both windows are opened before the switch, since one made
    // after it would not show whether an open window follows.
    action("actionEnglish")->trigger();
    action("actionBatch")->trigger();
    QWidget *batch = m_window->findChild<BatchWindow *>();
    QVERIFY(batch);
    action("actionCommunication_Log")->trigger();
    QWidget *log = m_window->commLogDialog();
    // Looks at buttons of every depth. text() returns a copy, so taking out the & leaves the
    // button itself as it is.
    auto button = [](QWidget *root, const QString &text) {
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
            // Without the mnemonic's "&".
            if (b->text().remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&')))
                return true;
        }
        return false;
    };
    QVERIFY(button(batch, QStringLiteral("Start")));
    QVERIFY(button(log, QStringLiteral("Clear")));

    action("actionRussian")->trigger();
    const QString start = russian("BatchWindow", "&Start");
    const QString clear = russian("VCommLogDialog", "C&lear");
    // Fails where the first-start test skips: without these two texts there is nothing to
    // recognise the buttons by.
    QVERIFY(!start.isEmpty() && !clear.isEmpty());
    QTRY_COMPARE(batch->windowTitle(), russian("BatchWindow", "Batch"));
    QTRY_VERIFY(button(batch, start));
    QVERIFY(!button(batch, QStringLiteral("Start")));
    QTRY_VERIFY(button(log, clear));
    QCOMPARE(log->windowTitle(), russian("VCommLogDialog", "Communication Log"));

    action("actionEnglish")->trigger();
    QTRY_VERIFY(button(batch, QStringLiteral("Start")));
    QTRY_VERIFY(button(log, QStringLiteral("Clear")));
    batch->close();
    log->close();
}

QTEST_MAIN(TstMainWindowSettings)
#include "tst_mainwindowsettings.moc"
