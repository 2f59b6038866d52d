/*
 * Drives a main window through its file handling and checks the title, the form, the recent files
 * list and what lands on disk. Tests start from the window that init() opens, while the temporary
 * directory is shared by the whole run, so files written by one test or data row are still there
 * for the next. Modal dialogs block the action that opens them, so a ModalDriver must have its
 * handler before the action is triggered. Answers is the usual handler and uses up one scripted
 * step for each dialog. Tests then compare driver.seen, the class names of the dialogs that came
 * up, with the ones they expected, which also catches a dialog that never appeared.
 */
#include "app/connect.h"
#include "app/mainwindow.h"
#include "app/savefiledialog.h"
#include "settings/vsettings.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Answers the modal dialogs in order, one step each: "box:Save",
// "box:Discard", "box:Cancel" or "box:Ok" press that button of a message
// box; "save:PATH" and "open:PATH" type PATH into a file dialog of that
// kind and accept it; "save:" cancels a save dialog. A dialog that is not
// the one expected is rejected and fails the test.
class Answers
{
public:
    explicit Answers(const QStringList &steps)
        : m_steps(steps)
    {
    }

    // The texts of the message boxes seen, in order.
    QStringList boxTexts;

    // Called once for each dialog while it is open. Every path through here has to click, accept
    // or reject, because a dialog left open would keep the triggering action from returning.
    void operator()(QWidget *dialog)
    {
        // The dialog is rejected before QFAIL, here and below, because QFAIL returns from this
        // function at once and nothing after it would run.
        if (m_steps.isEmpty()) {
            ModalDriver::reject(dialog);
            QFAIL(qPrintable(QStringLiteral("unexpected ") + dialog->metaObject()->className()));
        }
        const QString step = m_steps.takeFirst();
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        // Takes everything after the first colon, so a path may contain colons itself:
        // "open:C:/a.vcfg" gives the kind "open" and the value "C:/a.vcfg".
        const QString value = step.section(QLatin1Char(':'), 1);
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            boxTexts << box->text();
            const QMap<QString, QMessageBox::StandardButton> buttons = {{"Save", QMessageBox::Save},
                                                                        {"Discard", QMessageBox::Discard},
                                                                        {"Cancel", QMessageBox::Cancel},
                                                                        {"Ok", QMessageBox::Ok}};
            // A value that names none of the four buttons maps to NoButton, and a button this box
            // does not offer comes back null. Both end in the failure below instead of a click on
            // something else.
            QAbstractButton *button = box->button(buttons.value(value, QMessageBox::NoButton));
            if (kind != QLatin1String("box") || !button) {
                ModalDriver::reject(box);
                QFAIL(qPrintable(QStringLiteral("a message box where %1 was expected").arg(step)));
            }
            button->click();
            return;
        }
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // Any kind but "save" gives AcceptOpen, "box" included. That is why the check below rules
        // out "box" by name: otherwise a "box" step would match an open dialog.
        const QFileDialog::AcceptMode mode = kind == QLatin1String("save") ? QFileDialog::AcceptSave
                                                                           : QFileDialog::AcceptOpen;
        if (!files || kind == QLatin1String("box") || files->acceptMode() != mode) {
            ModalDriver::reject(dialog);
            QFAIL(qPrintable(QStringLiteral("%1 where %2 was expected")
                                 .arg(QLatin1String(dialog->metaObject()->className()), step)));
        }
        // An empty value means the user cancels, so it must be handled before the name is typed
        // and accepted.
        if (value.isEmpty()) {
            files->reject();
            return;
        }
        // This is the object name of the line edit inside Qt's own file dialog. A native platform
        // dialog has no such child, which would end in the failure below.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            ModalDriver::reject(files);
            QFAIL("the file dialog has no file name box");
        }
        name->setText(value);
        // accept() is a protected slot of QFileDialog, so it is reached by name through the
        // meta-object.
        QMetaObject::invokeMethod(files, "accept");
    }

private:
    // Steps still to come, taken from the front. A copy of this object has its own steps and its
    // own boxTexts, so a test that wants to read the texts keeps its Answers in a variable and
    // calls it from a lambda.
    QStringList m_steps;
};

// A complete settings file whose first APN is apn.
void writeSettingsFile(const QString &path, const QString &apn)
{
    // Starts from the defaults so that the other settings are present too, then overrides APN1.
    // The old file is removed first because an earlier data row may have written the same path. A
    // failing QVERIFY here marks the test as failed but returns only from this helper.
    VSettings store;
    store.assign(*VSettings::defaults());
    store.setValue(QStringLiteral("APN1"), apn);
    QFile::remove(path);
    QVERIFY(store.save(path));
}

// Reads the file with plain QSettings instead of VSettings, so the check does not depend on the
// class that wrote it. A missing file or key gives an empty string.
QString savedApn(const QString &path)
{
    return QSettings(path, QSettings::IniFormat).value(QStringLiteral("APN1")).toString();
}

} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the test of the same name, and init() and cleanup() run around every row. QObject has to
// stay the first base class, as moc requires.
class TstMainWindowFiles : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void titleFollowsFileAndEdits();
    void unsavedEditsAsk_data();
    void unsavedEditsAsk();
    void noQuestionWithoutEdits();
    void recentFiles();
    void vanishedRecentFileIsDropped();
    void droppedSettingsFileIsLoaded_data();
    void droppedSettingsFileIsLoaded();
    void fileGivenAtStart_data();
    void fileGivenAtStart();
    void saveAddsTheSuffix();
    void savedFileIsPrivateWhateverTheUmask();
    void saveDialogAddsTheChosenFiltersSuffix_data();
    void saveDialogAddsTheChosenFiltersSuffix();

private:
    QString title() const { return m_window->windowTitle(); }
    QString apn() const { return child<QLineEdit>("txtAPN1")->text(); }
    // setText() emits textChanged but not textEdited, so these tests rely on the window noticing
    // changes made from code as well as typed ones.
    void edit(const QString &text) { child<QLineEdit>("txtAPN1")->setText(text); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    QStringList recentMenu() const;
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // A channel that answers GET with APN1=from.modem.
    void adoptReadableChannel();

    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }

    // Owned by its channel.
    QPointer<ScriptedModem> m_modem;
    // Lives as long as the test object and is not emptied between tests. A test that checks
    // whether a file exists must remove it first or use a name no other test writes.
    QTemporaryDir m_dir;
};

void TstMainWindowFiles::initTestCase()
{
    // Recent files live in the preferences, which are this program's own.
    QVERIFY(setUpTestProgram());
    QVERIFY(m_dir.isValid());
}

// Language is fixed to English because the tests compare literal texts such as "Done" and the load
// error in the status bar.
void TstMainWindowFiles::init()
{
    openWindow({{QStringLiteral("Language"), QStringLiteral("en")}});
}

void TstMainWindowFiles::cleanup()
{
    closeWindow();
}

// Returns the entry texts in menu order and unprocessed, so the '&' shortcut marks and doubled
// "&&" are still in them.
QStringList TstMainWindowFiles::recentMenu() const
{
    QStringList entries;
    const auto actions = child<QMenu>("menuRecentFiles")->actions();
    for (QAction *entry : actions)
        entries << entry->text();
    return entries;
}

// The modem's answer is scripted before the window adopts the channel, so it is in place by the
// time the window can send anything. The answer is one setting line followed by OK.
void TstMainWindowFiles::adoptReadableChannel()
{
    auto *channel = new TestChannel;
    channel->setPassword(QStringLiteral("pw"));
    m_modem = new ScriptedModem(channel);
    m_modem->answers.insert("GET", "APN1=from.modem\r\nOK\r\n");
    m_window->adoptChannel(channel);
}

// Follows one window through edit, undo, save, a hidden edit and a modem read. The star must track
// the difference from the last loaded or saved state, not the mere fact that something was typed.
void TstMainWindowFiles::titleFollowsFileAndEdits()
{
    const QString original = apn();
    QCOMPARE(title(), QStringLiteral("Brenox 1.0.4"));
    QVERIFY(!m_window->hasUnsavedChanges());
    edit(QStringLiteral("edited.apn"));
    QCOMPARE(title(), QStringLiteral("*Brenox 1.0.4"));
    // Back to what it was: nothing to save.
    edit(original);
    QCOMPARE(title(), QStringLiteral("Brenox 1.0.4"));

    edit(QStringLiteral("edited.apn"));
    ModalDriver driver(Answers({"save:" + file("site.vcfg")}));
    action("actionSaveSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"QFileDialog"});
    QCOMPARE(title(), QStringLiteral("site.vcfg - Brenox 1.0.4"));
    QCOMPARE(m_window->currentFile(), file("site.vcfg"));
    QCOMPARE(savedApn(file("site.vcfg")), QStringLiteral("edited.apn"));

    // A key no widget shows counts as an edit too.
    m_window->settings()->setValue(QStringLiteral("XTRA"), 7);
    QCOMPARE(title(), QStringLiteral("*site.vcfg - Brenox 1.0.4"));
    // init() already chose English, so this action must change nothing visible: the title has to
    // keep both the file name and the star.
    action("actionEnglish")->trigger();
    QCOMPARE(title(), QStringLiteral("*site.vcfg - Brenox 1.0.4"));

    // Read from the modem: the form shows no file any more.
    adoptReadableChannel();
    // The XTRA value set above is still unsaved, so reading from the modem asks first. The new
    // handler replaces the used-up script on the same driver.
    driver.setHandler(Answers({"box:Discard"}));
    action("actionReadSettings")->trigger();
    // Checked without waiting, so the read has to be complete when trigger() returns.
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Done"));
    QCOMPARE(apn(), QStringLiteral("from.modem"));
    QCOMPARE(title(), QStringLiteral("Brenox 1.0.4"));
    QCOMPARE(m_window->currentFile(), QString());
}

void TstMainWindowFiles::unsavedEditsAsk_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("dialogs");
    // What the form shows afterwards; "closed" for a window that went.
    QTest::addColumn<QString>("outcome");
    // Whether kept.vcfg must exist afterwards, with the edited APN in it.
    QTest::addColumn<bool>("saved");

    const QString saveTo = "save:" + file("kept.vcfg");
    const QString openFrom = "open:" + file("other.vcfg");
    const QStringList box{"QMessageBox"};
    const QStringList boxAndFile{"QMessageBox", "QFileDialog"};
    const QStringList boxAndFiles{"QMessageBox", "QFileDialog", "QFileDialog"};

    QTest::newRow("Load, Cancel") << "Load" << QStringList{"box:Cancel"} << box << "edited.apn" << false;
    QTest::newRow("Load, Discard") << "Load" << QStringList{"box:Discard", openFrom} << boxAndFile << "from.file"
                                   << false;
    QTest::newRow("Load, Save") << "Load" << QStringList{"box:Save", saveTo, openFrom} << boxAndFiles << "from.file"
                                << true;
    // Cancelling the save dialog stops the whole action: no open dialog follows, and the edit
    // stays in the form.
    QTest::newRow("Load, Save cancelled")
        << "Load" << QStringList{"box:Save", "save:"} << boxAndFile << "edited.apn" << false;
    QTest::newRow("Read, Cancel") << "Read" << QStringList{"box:Cancel"} << box << "edited.apn" << false;
    QTest::newRow("Read, Discard") << "Read" << QStringList{"box:Discard"} << box << "from.modem" << false;
    QTest::newRow("Read, Save") << "Read" << QStringList{"box:Save", saveTo} << boxAndFile << "from.modem" << true;
    QTest::newRow("Exit, Cancel") << "Exit" << QStringList{"box:Cancel"} << box << "edited.apn" << false;
    QTest::newRow("Exit, Discard") << "Exit" << QStringList{"box:Discard"} << box << "closed" << false;
    QTest::newRow("Exit, Save") << "Exit" << QStringList{"box:Save", saveTo} << boxAndFile << "closed" << true;
    QTest::newRow("Exit, Save cancelled")
        << "Exit" << QStringList{"box:Save", "save:"} << boxAndFile << "edited.apn" << false;
}

// Exit, Load and Read ask first when the form holds edits: Cancel keeps
// everything, Discard goes on, Save goes on only once the file is written.
void TstMainWindowFiles::unsavedEditsAsk()
{
    QFETCH(QString, step);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, outcome);
    QFETCH(bool, saved);

    // Both files are put into a known state for each row, since an earlier "Save" row leaves
    // kept.vcfg behind and would make the existence check below pass or fail wrongly.
    writeSettingsFile(file("other.vcfg"), QStringLiteral("from.file"));
    QFile::remove(file("kept.vcfg"));
    adoptReadableChannel();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    edit(QStringLiteral("edited.apn"));

    Answers script(answers);
    QStringList boxTexts;
    // The lambda calls the local script by reference, so the message box texts can still be read
    // after the action.
    ModalDriver driver([&](QWidget *dialog) {
        script(dialog);
        boxTexts = script.boxTexts;
    });
    const char *name = step == QLatin1String("Load")   ? "actionLoadSettings"
                       : step == QLatin1String("Read") ? "actionReadSettings"
                                                       : "actionExit";
    action(name)->trigger();
    QCOMPARE(driver.seen, dialogs);
    QCOMPARE(boxTexts.size(), 1);
    QVERIFY2(boxTexts.first().contains(QStringLiteral("changed")), qPrintable(boxTexts.first()));
    // The modem may be asked only when a Read went ahead. For "Read, Save" both comparisons are
    // false, so commands must not be empty. For "Read, Cancel" the outcome is "edited.apn", so the
    // right side is true and nothing may have been sent. Load and Exit rows must not send anything
    // either.
    QCOMPARE(m_modem->commands.isEmpty(), step != QLatin1String("Read") || outcome != QLatin1String("from.modem"));

    QCOMPARE(QFile::exists(file("kept.vcfg")), saved);
    if (saved)
        QCOMPARE(savedApn(file("kept.vcfg")), QStringLiteral("edited.apn"));
    if (outcome == QLatin1String("closed")) {
        QVERIFY(!m_window->isVisible());
        return;
    }
    QVERIFY(m_window->isVisible());
    QCOMPARE(apn(), outcome);
    // Only a stopped action leaves "edited.apn" in the form. For "Load, Cancel" wentOn is false,
    // so the edits must still count as unsaved and the title must start with a star. For "Load,
    // Discard" it is true and both must be gone.
    const bool wentOn = outcome != QLatin1String("edited.apn");
    QCOMPARE(m_window->hasUnsavedChanges(), !wentOn);
    QCOMPARE(title().startsWith(QLatin1Char('*')), !wentOn);
}

// Loading a file and reading the modem each set a new unedited state, so the action after it must
// not ask. The driver is never reset, so the same single QFileDialog in seen after each step means
// that no further dialog came up.
void TstMainWindowFiles::noQuestionWithoutEdits()
{
    writeSettingsFile(file("plain.vcfg"), QStringLiteral("from.file"));
    adoptReadableChannel();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    ModalDriver driver(Answers({"open:" + file("plain.vcfg")}));
    action("actionLoadSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"QFileDialog"});
    QCOMPARE(apn(), QStringLiteral("from.file"));

    action("actionReadSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"QFileDialog"});
    QCOMPARE(apn(), QStringLiteral("from.modem"));

    action("actionExit")->trigger();
    QCOMPARE(driver.seen, QStringList{"QFileDialog"});
    QVERIFY(!m_window->isVisible());
}

// The last five files loaded or saved, newest first, kept for the next run.
void TstMainWindowFiles::recentFiles()
{
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << file(QStringLiteral("recent%1.vcfg").arg(i));
        writeSettingsFile(paths.last(), QStringLiteral("apn%1").arg(i));
        QVERIFY(m_window->openSettingsFile(paths.last()));
    }
    // After the loop the list runs 5, 4, 3, 2, 1, as file 0 was pushed out by the sixth. Opening
    // file 3 again moves it to the front without a duplicate, which gives 3, 5, 4, 2, 1.
    QVERIFY(m_window->openSettingsFile(paths.at(3)));
    const QStringList expected{paths.at(3), paths.at(5), paths.at(4), paths.at(2), paths.at(1)};
    QCOMPARE(m_window->recentFiles(), expected);

    // The next run shows them in its menu.
    m_window.reset(new MainWindow);
    // The new window was built before reset() deleted the old one, so the list cannot depend on
    // being stored by the old window's destructor.
    QCOMPARE(m_window->recentFiles(), expected);
    QStringList shown;
    // Entries are numbered from 1 with the digit as shortcut, so the first one reads "&1 "
    // followed by the path of recent3.vcfg.
    for (int i = 0; i < expected.size(); ++i)
        shown << QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(expected.at(i)));
    QCOMPARE(recentMenu(), shown);
    QVERIFY(child<QMenu>("menuRecentFiles")->isEnabled());

    // The third entry is file 4. QTRY_COMPARE keeps the event loop running until the file is
    // current, so loading may happen after trigger() returns.
    child<QMenu>("menuRecentFiles")->actions().at(2)->trigger();
    QTRY_COMPARE(m_window->currentFile(), paths.at(4));
    QCOMPARE(apn(), QStringLiteral("apn4"));
    QCOMPARE(m_window->recentFiles().first(), paths.at(4));
    QCOMPARE(title(), QStringLiteral("recent4.vcfg - Brenox 1.0.4"));

    // With edits in the form it asks first.
    edit(QStringLiteral("edited.apn"));
    ModalDriver driver(Answers({"box:Cancel"}));
    // Opening file 4 made the order 4, 3, 5, 2, 1, so the second entry is now file 3. Cancel must
    // leave file 4 current.
    child<QMenu>("menuRecentFiles")->actions().at(1)->trigger();
    QTRY_COMPARE(driver.seen, QStringList{"QMessageBox"});
    QCOMPARE(apn(), QStringLiteral("edited.apn"));
    QCOMPARE(m_window->currentFile(), paths.at(4));
}

void TstMainWindowFiles::vanishedRecentFileIsDropped()
{
    const QString gone = file("gone & lost.vcfg");
    const QString kept = file("kept.vcfg");
    writeSettingsFile(gone, QStringLiteral("gone.apn"));
    writeSettingsFile(kept, QStringLiteral("kept.apn"));
    QVERIFY(m_window->openSettingsFile(gone));
    QVERIFY(m_window->openSettingsFile(kept));
    // Exactly two entries means that the list has to be empty when the test begins. The file
    // opened last comes first, which puts the one about to vanish at index 1.
    QCOMPARE(recentMenu().size(), 2);
    // A '&' in a path is shown, not taken for a shortcut mark.
    QVERIFY2(recentMenu().at(1).endsWith(QStringLiteral("gone && lost.vcfg")), qPrintable(recentMenu().at(1)));
    QVERIFY(QFile::remove(gone));
    // With an edit pending, a single message box naming the path shows that the missing file is
    // reported without the question about unsaved changes, and the edit must survive.
    edit(QStringLiteral("edited.apn"));

    Answers script({"box:Ok"});
    QStringList boxTexts;
    ModalDriver driver([&](QWidget *dialog) {
        script(dialog);
        boxTexts = script.boxTexts;
    });
    child<QMenu>("menuRecentFiles")->actions().at(1)->trigger();
    QTRY_COMPARE(driver.seen, QStringList{"QMessageBox"});
    QVERIFY2(boxTexts.first().contains(QDir::toNativeSeparators(gone)), qPrintable(boxTexts.first()));
    QCOMPARE(m_window->recentFiles(), QStringList{kept});
    QCOMPARE(recentMenu().size(), 1);
    QCOMPARE(apn(), QStringLiteral("edited.apn"));
    QCOMPARE(m_window->currentFile(), kept);

    // The last one gone leaves the menu empty and off.
    QVERIFY(QFile::remove(kept));
    driver.setHandler(Answers({"box:Ok"}));
    child<QMenu>("menuRecentFiles")->actions().at(0)->trigger();
    QTRY_COMPARE(m_window->recentFiles(), QStringList());
    QVERIFY(recentMenu().isEmpty());
    QVERIFY(!child<QMenu>("menuRecentFiles")->isEnabled());
}

void TstMainWindowFiles::droppedSettingsFileIsLoaded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("settings file") << "dropped.vcfg" << true;
    QTest::newRow("upper-case suffix") << "DROPPED.VCFG" << true;
    QTest::newRow("another file") << "notes.txt" << false;
}

void TstMainWindowFiles::droppedSettingsFileIsLoaded()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);

    // The file has valid settings in every row, notes.txt included, so a refusal can only come
    // from its name.
    writeSettingsFile(file(name), QStringLiteral("dropped.apn"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file(name))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QCOMPARE(enter.isAccepted(), taken);
    if (!taken)
        return;

    // The pending edit makes the drop ask first, and Discard lets it go on.
    edit(QStringLiteral("edited.apn"));
    ModalDriver driver(Answers({"box:Discard"}));
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &drop);
    QVERIFY(drop.isAccepted());
    // The drop is accepted at once, but the question and the loading may follow later from the
    // event loop, hence the wait.
    QTRY_COMPARE(m_window->currentFile(), file(name));
    QCOMPARE(driver.seen, QStringList{"QMessageBox"});
    QCOMPARE(apn(), QStringLiteral("dropped.apn"));
    QVERIFY(!m_window->hasUnsavedChanges());
}

void TstMainWindowFiles::fileGivenAtStart_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("settings file") << true;
    QTest::newRow("missing file") << false;
}

// What main() does with the file named on the command line.
void TstMainWindowFiles::fileGivenAtStart()
{
    QFETCH(bool, exists);

    const QString path = file("start.vcfg");
    // Removed in both rows, so the missing file row does not depend on which row ran before it.
    QFile::remove(path);
    if (exists)
        writeSettingsFile(path, QStringLiteral("start.apn"));
    const QString before = apn();
    // No answers are scripted because no dialog may appear: a failed load here is reported in the
    // status bar, whereas a vanished recent file brings up a message box.
    ModalDriver driver;
    QCOMPARE(m_window->openSettingsFile(path), exists);
    QCOMPARE(driver.seen, QStringList());
    QVERIFY(!m_window->hasUnsavedChanges());
    if (exists) {
        QCOMPARE(apn(), QStringLiteral("start.apn"));
        QCOMPARE(title(), QStringLiteral("start.vcfg - Brenox 1.0.4"));
        QCOMPARE(m_window->recentFiles(), QStringList{path});
    } else {
        // A failed load must leave the form, the title and the recent list as they were.
        QCOMPARE(apn(), before);
        QCOMPARE(m_window->statusBar()->currentMessage(),
                 QStringLiteral("Fail to load settings: start.vcfg: no such file"));
        QCOMPARE(title(), QStringLiteral("Brenox 1.0.4"));
        QCOMPARE(m_window->recentFiles(), QStringList());
    }
}

// A name typed without a suffix is saved under the filter's: Load lists it.
void TstMainWindowFiles::saveAddsTheSuffix()
{
    // No other test writes "edited1", so the existence checks below cannot be met by a leftover
    // file.
    ModalDriver driver(Answers({"save:" + file("edited1")}));
    edit(QStringLiteral("suffix.apn"));
    action("actionSaveSettings")->trigger();
    QVERIFY(QFileInfo::exists(file("edited1.vcfg")));
    QVERIFY(!QFileInfo::exists(file("edited1")));
    QCOMPARE(m_window->currentFile(), file("edited1.vcfg"));
}

// A saved settings file holds the access point passwords: 0600 whatever
// the umask.
void TstMainWindowFiles::savedFileIsPrivateWhateverTheUmask()
{
#ifdef Q_OS_WIN
    QSKIP("Unix modes: a Windows file takes its folder's access rights");
#endif
    ModalDriver driver(Answers({"save:" + file("private.vcfg")}));
    edit(QStringLiteral("private.apn"));
    // A mask of 0 takes no permission bits away, so the mode found must come from the saving code.
    // With a mask such as 077 the test would pass without any effort by it. The mask belongs to
    // the whole process, so it is restored right after the save, before a failing check could
    // return early.
    const mode_t umaskBefore = ::umask(0);
    action("actionSaveSettings")->trigger();
    ::umask(umaskBefore);
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(file("private.vcfg")).constData(), &st), 0);
    // The mask 07777 drops the file type and keeps the permission, setuid, setgid and sticky bits.
    // Comparing octal text makes a failure readable, for example "644" against "600".
    QCOMPARE(QString::number(st.st_mode & 07777, 8), QStringLiteral("600"));
}

void TstMainWindowFiles::saveDialogAddsTheChosenFiltersSuffix_data()
{
    // Index into the filter list passed to SaveFileDialog::ask() below: 0 is CSV and 1 is JSON.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("first filter") << 0 << "exported"
                                  << "exported.csv";
    QTest::newRow("second filter chosen") << 1 << "exported"
                                          << "exported.json";
    // A typed suffix wins over the chosen filter: "exported.csv" under the JSON filter must not
    // become "exported.csv.json".
    QTest::newRow("own suffix kept") << 1 << "exported.csv"
                                     << "exported.csv";
}

void TstMainWindowFiles::saveDialogAddsTheChosenFiltersSuffix()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    const QString folder = m_dir.path();
    // Answers cannot pick a file type, so this test brings its own handler. Rejecting any other
    // dialog lets ask() return, and the comparison at the end then fails.
    ModalDriver driver([&](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            ModalDriver::reject(dialog);
            return;
        }
        // The rows type bare names, so the dialog is pointed at the temporary directory first.
        files->setDirectory(folder);
        // Chosen as a user chooses it, from the list of file types.
        auto *types = files->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        types->setCurrentIndex(filter);
        // setCurrentIndex() does not emit activated(), which QComboBox reserves for a choice by
        // the user. Both overloads are invoked so that the dialog reacts whichever one it is
        // connected to.
        QMetaObject::invokeMethod(types, "activated", Q_ARG(int, filter));
        QMetaObject::invokeMethod(types, "activated", Q_ARG(QString, types->currentText()));
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
        QMetaObject::invokeMethod(files, "accept");
    });
    const QString path = SaveFileDialog::ask(m_window.get(), QStringLiteral("Export Report"), QString(),
                                             {{QStringLiteral("CSV report (*.csv)"), QStringLiteral("csv")},
                                              {QStringLiteral("JSON report (*.json)"), QStringLiteral("json")}});
    QCOMPARE(QFileInfo(path).fileName(), saved);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstMainWindowFiles)
#include "tst_mainwindowfiles.moc"
