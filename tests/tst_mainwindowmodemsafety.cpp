// The window's guards around the modem's settings: values the form cannot
// show are kept, Compare with Modem, the check after writing, the automatic
// backups, and the reason a file could not be loaded.
#include "app/backupsdialog.h"
#include "app/comparedialog.h"
#include "app/comparemodel.h"
#include "app/connect.h"
#include "app/firmwareupgrade.h"
#include "app/mainwindow.h"
#include "app/modembackups.h"
#include "settings/vpreferences.h"
#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// The simulator is told to report this number, and the same text is then expected at the front of
// the backup's file name, so both sides of those checks come from one place. It is plain digits,
// so it can go into a regular expression unescaped.
const QString Imei = QStringLiteral("356938035643809");

// The simulator's state holds an entry named #password beside the settings. It is taken out here
// because a form's store has no such key, and comparing whole maps would fail on it.
QMap<QString, QString> modemSettings(const ModemSim &sim)
{
    QMap<QString, QString> settings = sim.state();
    settings.remove(QStringLiteral("#password"));
    return settings;
}

// Gives bare file names sorted by name, without the folder. A folder that does not exist gives an
// empty list, which is why the tests that expect no backup can call this right after init() has
// removed the folder.
QStringList backupFiles()
{
    return QDir(ModemBackups::folder()).entryList({QStringLiteral("*.vcfg")}, QDir::Files, QDir::Name);
}

// A store's values as text, the way the simulator's state file holds them.
QMap<QString, QString> settingsText(const VSettings *settings)
{
    return VSettingsSchema::textValues(settings->map());
}

// Reports success only when the open worked and the full byte count was accepted. The QFile is a
// local, so it is closed on return and the caller can open the path at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Finds the first command at or after from that starts with the prefix, or gives -1. The -1
// matters in order checks: "commandIndex(c, GET, put) > put" is false when no GET follows, but
// "get < def" would be true without any GET, so such a check needs separate proof that the command
// was sent.
int commandIndex(const QStringList &commands, const QString &prefix, int from = 0)
{
    for (int i = from; i < commands.size(); ++i) {
        if (commands.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

// The keys of every PUT packet received, in order: "PUT=pw;K=V;...;*".
QStringList keysPut(const QStringList &commands)
{
    QStringList keys;
    for (const QString &command : commands) {
        if (!command.startsWith(QLatin1String("PUT=")))
            continue;
        const QStringList items = command.split(QLatin1Char(';'));
        // Item 0 is "PUT=" with the password, so counting starts at 1. The closing "*" has no
        // equals sign, gives eq = -1 and drops out. For example "PUT=pw;APN1=partial;MPSZ=512;*"
        // yields APN1 and MPSZ. Cutting at the first equals sign keeps the key right even if the
        // value holds another one.
        for (int i = 1; i < items.size(); ++i) {
            const int eq = items.at(i).indexOf(QLatin1Char('='));
            if (eq > 0)
                keys << items.at(i).left(eq);
        }
    }
    return keys;
}

} // namespace

// Drives a real MainWindow through its actions while a ModalDriver handler answers the dialogs
// that open on the way. The tests then look at three places: the window's store and status bar,
// the commands and state of the simulated modem, and the backup folder on disk. QObject has to
// stay the first base, as moc requires.
class TstMainWindowModemSafety : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once at the start, and init() and cleanup() around each test
    // function, and around each row of a test that has data. A row therefore starts with a new
    // window and without the backups of the row before.
    void initTestCase();
    void init();
    void cleanup();

    void loadKeepsValuesTheFormCannotShow();
    void readKeepsValuesTheFormCannotShowAndWriteSendsThem();
    void failedLoadNamesTheReason();

    void compareListsDifferencesAndTakesModemValues();
    void compareWithSameSettingsSaysSo();
    void compareWritesFormValues();
    void partialFileWritesOnlyItsKeys();
    // A slot whose name ends in _data is not run as a test. Qt Test calls it to fill the table of
    // rows for the slot of the same name without the ending, so the two names have to be changed
    // together.
    void compareShowsChoiceLabelsAndFitsColumns_data();
    void compareShowsChoiceLabelsAndFitsColumns();

    void verifyNamesKeysTheModemKept_data();
    void verifyNamesKeysTheModemKept();
    void menuChoicesAreRemembered();

    void backupBeforeWrite();
    void unsendableWriteSendsNothing_data();
    void unsendableWriteSendsNothing();
    void backupIsPrivateWhateverTheUmask();
    void backupBeforeDefaultSettings();
    void backupBeforeFirmwareUpdate();
    void firmwareChecksBeforeTheBackup_data();
    void firmwareChecksBeforeTheBackup();
    void failedBackupAsks_data();
    void failedBackupAsks();
    void noBackupWhenTurnedOff();
    void backupsDialogListsAndLoads();
    void backupDatesInTheChosenLanguage_data();
    void backupDatesInTheChosenLanguage();
    void defaultSettingsAsks_data();
    void defaultSettingsAsks();
    void failedReadBackGetsAMessageBox();

private:
    QString status() const { return m_window->statusBar()->currentMessage(); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    // Connects to the simulator; a question about unsaved edits discards
    // them, any other message box gets its default or given button.
    ModalDriver::Handler connectTo(const ModemSim &sim, QMessageBox::StandardButton answer = QMessageBox::NoButton,
                                   std::function<void(QWidget *)> other = {});
    // Searches the window that m_window holds at the moment of the call. After m_window.reset() a
    // pointer fetched earlier belongs to a deleted window, so tests that replace the window call
    // this again instead of keeping the result.
    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }

    // One folder serves the whole run and is not emptied between tests, so the files put into it
    // have different names from test to test. It is deleted with the test object.
    QTemporaryDir m_dir;
};

// A failure here makes Qt Test skip the test functions. That matters for the last check: init()
// deletes the backup folder with everything in it, so the run must not go on if that folder lies
// outside the home directory this process sees.
void TstMainWindowModemSafety::initTestCase()
{
    QVERIFY(setUpTestProgram());
    QVERIFY(m_dir.isValid());
    QVERIFY(ModemBackups::folder().startsWith(QDir::homePath()));
}

void TstMainWindowModemSafety::init()
{
    // Done before the window opens, so that a backup counted later was made by the running test.
    // Checks such as "exactly one file" depend on it.
    QDir(ModemBackups::folder()).removeRecursively();
    openWindow();
}

void TstMainWindowModemSafety::cleanup()
{
    closeWindow();
}

// The order of the branches is the rule here. Unsaved edits are discarded first, then the three
// named questions get Yes and the offer to read after defaults gets No, and only then does the
// caller's answer count. So an answer of No in failedBackupAsks() does not also decline Write
// Default Settings: it reaches just the question about the backup.
ModalDriver::Handler TstMainWindowModemSafety::connectTo(const ModemSim &sim, QMessageBox::StandardButton answer,
                                                         std::function<void(QWidget *)> other)
{
    // The path is copied out so that the handler holds plain values and no reference to the
    // simulator. It can then be stored and called after this method has returned.
    const QString port = sim.ptyPath();
    return [port, answer, other](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            if (QAbstractButton *discard = box->button(QMessageBox::Discard))
                discard->click();
            else if (box->objectName() == QLatin1String("questionDefaultSettings")
                     || box->objectName() == QLatin1String("questionFirmwareUpdate")
                     || box->objectName() == QLatin1String("questionReset"))
                box->button(QMessageBox::Yes)->click();
            else if (box->objectName() == QLatin1String("questionReadAfterDefaults"))
                box->button(QMessageBox::No)->click();
            else if (answer != QMessageBox::NoButton && box->button(answer))
                box->button(answer)->click();
            else
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
            return;
        }
        if (qobject_cast<Connect *>(dialog)) {
            // QVERIFY returns from the function it stands in, which is this lambda. A failure is
            // recorded, but the test function itself carries on and will usually fail again
            // further down.
            QVERIFY(acceptDirectSerial(dialog, port, QStringLiteral("1234")));
            return;
        }
        // The caller's function gets neither message boxes nor the Connect dialog, as both were
        // dealt with above. What it does get it must close itself, or the modal loop would not
        // end.
        if (other) {
            other(dialog);
            return;
        }
        // A dialog nobody expected is closed at once, so the test goes on to its own checks
        // instead of waiting in the dialog.
        ModalDriver::reject(dialog);
    };
}

// --- values the form cannot show ---------------------------------------------

void TstMainWindowModemSafety::loadKeepsValuesTheFormCannotShow()
{
    const QString path = m_dir.filePath(QStringLiteral("unshown.vcfg"));
    // BDRT and MPSZ lie outside what their fields accept, while APN1 is an ordinary text. The mix
    // shows that the status counts just the two odd ones.
    QVERIFY(writeFile(path, "[General]\nAPN1=site.apn\nBDRT=17\nMPSZ=1500\n"));
    QVERIFY(m_window->openSettingsFile(path));
    VSettings *store = m_window->settings();
    QCOMPARE(store->value(QStringLiteral("BDRT")).toString(), QStringLiteral("17"));
    QCOMPARE(store->value(QStringLiteral("MPSZ")).toString(), QStringLiteral("1500"));
    QCOMPARE(status(), QStringLiteral("2 settings cannot be shown by the form"));
    // A form that pushed its own nearest value back into the store while loading would have
    // changed the settings, and the window would then count as edited. Loading alone must not do
    // that.
    QVERIFY(!m_window->hasUnsavedChanges());

    auto *speed = child<QComboBox>("BDRT");
    auto *packet = child<QSpinBox>("MPSZ");
    QVERIFY(speed->toolTip().contains(QLatin1String("17")));
    QVERIFY(packet->toolTip().contains(QLatin1String("1500")));
    // The style sheet is the visible mark on the field. It is tested for being there now and for
    // being empty after the edit below; what it looks like is left open.
    QVERIFY(!packet->styleSheet().isEmpty());

    // Saving gives back the values as given.
    const QString saved = m_dir.filePath(QStringLiteral("saved.vcfg"));
    QVERIFY(store->save(saved));
    // A second store is used so that the values come from the saved file and not from what the
    // first store still has in memory.
    VSettings reloaded;
    QVERIFY(reloaded.load(saved));
    QCOMPARE(reloaded.value(QStringLiteral("BDRT")).toString(), QStringLiteral("17"));
    QCOMPARE(reloaded.value(QStringLiteral("MPSZ")).toString(), QStringLiteral("1500"));

    // An edit of the field replaces the value, and the mark goes.
    speed->setCurrentIndex(2);
    QCOMPARE(store->value(QStringLiteral("BDRT")).toInt(), 2);
    QVERIFY(!speed->toolTip().contains(QLatin1String("17")));
    packet->setValue(512);
    QCOMPARE(store->value(QStringLiteral("MPSZ")).toInt(), 512);
    QVERIFY(packet->styleSheet().isEmpty());
    // Other fields were never touched.
    QCOMPARE(store->value(QStringLiteral("APN1")).toString(), QStringLiteral("site.apn"));
}

void TstMainWindowModemSafety::readKeepsValuesTheFormCannotShowAndWriteSendsThem()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "BDRT=17", "--set", "MPSZ=1500"}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done; 2 settings cannot be shown by the form"));
    // The whole maps are compared, so a key dropped, added or altered by the read shows up, not
    // just the two set above.
    QCOMPARE(settingsText(m_window->settings()), modemSettings(sim));

    // One unrelated edit is enough to make the write meaningful. The two values the form cannot
    // show must reach the modem as 17 and 1500 although their fields display something else.
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("edited.apn"));
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("BDRT")), QStringLiteral("17"));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("MPSZ")), QStringLiteral("1500"));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("APN1")), QStringLiteral("edited.apn"));
}

void TstMainWindowModemSafety::failedLoadNamesTheReason()
{
    const QString path = m_dir.filePath(QStringLiteral("broken.vcfg"));
    // The second value holds a semicolon, which stands on the third line of the file. That is the
    // 3 looked for in the status text below.
    QVERIFY(writeFile(path, "[General]\nAPN1=a\nAPN2=b;c\n"));
    const QVariantMap before = m_window->settings()->map();
    QVERIFY(!m_window->openSettingsFile(path));
    QVERIFY2(status().startsWith(QLatin1String("Fail to load settings: ")), qPrintable(status()));
    QVERIFY2(status().contains(QLatin1String("3")), qPrintable(status()));
    // The line for APN1 comes before the bad one and could be read well. The store must still be
    // as before: a load that fails takes over nothing, not even the good part.
    QCOMPARE(m_window->settings()->map(), before);
}

// --- compare with modem --------------------------------------------------------

void TstMainWindowModemSafety::compareListsDifferencesAndTakesModemValues()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=modem.apn", "--set", "PSW1=modemsecret"}), qPrintable(sim.errorString()));
    // The handler sets this pointer while the dialog is open. Afterwards it is tested for null and
    // not followed, as the dialog may be gone by then; what the test needs from the table is
    // copied into rows.
    CompareDialog *seen = nullptr;
    QVector<QStringList> rows;
    ModalDriver driver(connectTo(sim, QMessageBox::NoButton, [&](QWidget *dialog) {
        auto *compare = qobject_cast<CompareDialog *>(dialog);
        if (!compare) {
            ModalDriver::reject(dialog);
            return;
        }
        seen = compare;
        const QAbstractItemModel *model = compare->table()->model();
        // The cells are copied as text before the button below is clicked, because that click
        // takes over the modem's values and ends the comparison.
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells;
        }
        compare->findChild<QPushButton *>(QStringLiteral("btnTakeModemValues"))->click();
    }));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    VSettings *store = m_window->settings();
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("form.apn"));
    child<QLineEdit>("txtPSW1")->setText(QStringLiteral("formsecret"));
    // This key goes straight into the store, not through a field. It stands for a setting the
    // modem lacks: it must be listed under its own key, and must be gone once the modem's values
    // are taken.
    store->setValue(QStringLiteral("XTRA"), QStringLiteral("form only"));

    // Drops the Connect dialog of the read, so the list that follows covers the comparison alone.
    // It then holds just CompareDialog, which also shows that the open connection is used again
    // and no second Connect dialog appears.
    driver.seen.clear();
    action("actionCompareWithModem")->trigger();
    QCOMPARE(driver.seen, QStringList{"CompareDialog"});
    QVERIFY(seen);
    const VSettingsSchema &schema = VSettingsSchema::instance();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0), (QStringList{schema.displayName("APN1"), "modem.apn", "form.apn"}));
    QCOMPARE(rows.at(1).at(0), schema.displayName("PSW1"));
    // Both passwords, modemsecret and formsecret, contain the word searched for, so one check over
    // the joined row covers the modem's column and the form's.
    QVERIFY(!rows.at(1).join(QString()).contains(QLatin1String("secret")));
    QCOMPARE(rows.at(2).at(0), QStringLiteral("XTRA"));
    QCOMPARE(rows.at(2).at(2), QStringLiteral("form only"));

    // Taken over: the form holds the modem's values, the modem is untouched.
    QCOMPARE(settingsText(store), modemSettings(sim));
    QCOMPARE(child<QLineEdit>("txtAPN1")->text(), QStringLiteral("modem.apn"));
    // Taking values is a one-way step from modem to form. The -1 means that no PUT was sent since
    // the simulator started.
    QCOMPARE(commandIndex(sim.receivedCommands(), QStringLiteral("PUT=")), -1);
}

void TstMainWindowModemSafety::compareWithSameSettingsSaysSo()
{
    ModemSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QString message;
    // This test needs the text of the box, so it brings its own handler in place of connectTo().
    // The box with a Discard button is answered first, which keeps its text from being taken for
    // the result of the comparison.
    ModalDriver driver([&](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            if (QAbstractButton *discard = box->button(QMessageBox::Discard)) {
                discard->click();
                return;
            }
            message = box->text();
            box->accept();
            return;
        }
        if (qobject_cast<Connect *>(dialog)) {
            QVERIFY(acceptDirectSerial(dialog, sim.ptyPath(), QStringLiteral("1234")));
            return;
        }
        ModalDriver::reject(dialog);
    });
    action("actionReadSettings")->trigger();
    // Taken after the read, so it is what the form holds when the comparison starts. Being told
    // that nothing differs must leave it exactly like that.
    const QVariantMap form = m_window->settings()->map();
    action("actionCompareWithModem")->trigger();
    QCOMPARE(message, QStringLiteral("The modem holds the same settings as the form."));
    QCOMPARE(m_window->settings()->map(), form);
}

void TstMainWindowModemSafety::compareWritesFormValues()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=modem.apn"}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim, QMessageBox::NoButton, [](QWidget *dialog) {
        if (auto *compare = qobject_cast<CompareDialog *>(dialog))
            compare->findChild<QPushButton *>(QStringLiteral("btnWriteFormValues"))->click();
        else
            ModalDriver::reject(dialog);
    }));
    action("actionReadSettings")->trigger();
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("form.apn"));
    action("actionCompareWithModem")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // Comparing the whole maps shows that writing from the dialog brings the modem in line with
    // the form and spoils no other key. The line after it rules out that both sides agree on the
    // old modem.apn.
    QCOMPARE(modemSettings(sim), settingsText(m_window->settings()));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("APN1")), QStringLiteral("form.apn"));
}

// A file holding a few keys (a batch template's shape) stays that: the
// form's fallbacks for the keys it lacks are not written into the store,
// Compare lists only its keys, and Write Form Values sends only those.
void TstMainWindowModemSafety::partialFileWritesOnlyItsKeys()
{
    ModemSim sim;
    // The file below has none of these three keys. If the form's fallbacks for them were sent
    // along with the write, they would replace the values set here, and the comparison of the full
    // state at the end would show it.
    QVERIFY2(sim.start({"--set", "PSW1=modemsecret", "--set", "EPNG=1", "--set", "EIP1=10.0.0.1"}),
             qPrintable(sim.errorString()));
    const QMap<QString, QString> before = modemSettings(sim);
    const QString path = m_dir.filePath(QStringLiteral("partial.vcfg"));
    QVERIFY(writeFile(path, "[General]\nAPN1=partial\nMPSZ=512\n"));

    QStringList listed;
    ModalDriver driver(connectTo(sim, QMessageBox::NoButton, [&](QWidget *dialog) {
        auto *compare = qobject_cast<CompareDialog *>(dialog);
        if (!compare) {
            ModalDriver::reject(dialog);
            return;
        }
        for (const VSettingsDiff::Entry &entry : compare->model()->entries())
            listed << entry.key;
        compare->findChild<QPushButton *>(QStringLiteral("btnWriteFormValues"))->click();
    }));
    action("actionAutomaticBackups")->setChecked(false);
    QVERIFY(m_window->openSettingsFile(path));
    QCOMPARE(m_window->settings()->map().keys(), (QStringList{"APN1", "MPSZ"}));
    QVERIFY(!m_window->hasUnsavedChanges());
    QVERIFY(!m_window->windowTitle().startsWith(QLatin1Char('*')));

    action("actionCompareWithModem")->trigger();
    // The list is filtered instead of compared as a whole, because no read came first and the
    // Connect dialog opens here too.
    QCOMPARE(driver.seen.filter(QStringLiteral("CompareDialog")).size(), 1);
    listed.sort();
    QCOMPARE(listed, (QStringList{"APN1", "MPSZ"}));
    QCOMPARE(status(), QStringLiteral("Done"));
    // The keys are gathered from all PUT packets in the order received, so a key sent twice or one
    // too many fails the test, even if its value happened to match the modem's.
    QCOMPARE(keysPut(sim.receivedCommands()), (QStringList{"APN1", "MPSZ"}));

    QMap<QString, QString> expected = before;
    expected.insert(QStringLiteral("APN1"), QStringLiteral("partial"));
    expected.insert(QStringLiteral("MPSZ"), QStringLiteral("512"));
    QCOMPARE(modemSettings(sim), expected);
    // Checked once more after the write, since reading the settings back must not fill the store
    // with the other keys of the modem.
    QCOMPARE(m_window->settings()->map().keys(), (QStringList{"APN1", "MPSZ"}));
}

void TstMainWindowModemSafety::compareShowsChoiceLabelsAndFitsColumns_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("speedRow");
    // Both languages expect the same text, because the labels for the speeds are plain numbers.
    // The translated labels are covered by MODE, whose expected text is taken from the schema.
    QTest::newRow("English") << "en"
                             << "9600 (4) | 19200 (6)";
    QTest::newRow("Russian") << "ru"
                             << "9600 (4) | 19200 (6)";
}

// Choices read as the form shows them, the raw value beside; the Form
// column stays in sight however long the names are.
void TstMainWindowModemSafety::compareShowsChoiceLabelsAndFitsColumns()
{
    QFETCH(QString, language);
    QFETCH(QString, speedRow);
    // The window made by init() was built before this preference was set. The new one on the next
    // line is built after it and so starts in the wanted language.
    QSettings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application))
        .setValue(QLatin1String(VPreferences::LanguageKey), language);
    m_window.reset(new MainWindow);

    ModemSim sim;
    QVERIFY2(sim.start({"--set", "BDRT=4", "--set", "MODE=0", "--set", "DTAD=1"}), qPrintable(sim.errorString()));
    const QString path = m_dir.filePath(QStringLiteral("choices.vcfg"));
    QVERIFY(writeFile(path, "[General]\nBDRT=6\nMODE=2\nDTAD=7\nSCH1=probe.example.org:8080\n"
                            "WME1=1:3:04:05\nNTP1=time.example.org:123\n"));
    QVERIFY(m_window->openSettingsFile(path));

    QMap<QString, QString> rows;
    bool formColumnShown = false;
    ModalDriver driver(connectTo(sim, QMessageBox::NoButton, [&](QWidget *dialog) {
        auto *compare = qobject_cast<CompareDialog *>(dialog);
        if (!compare) {
            ModalDriver::reject(dialog);
            return;
        }
        const QAbstractItemModel *model = compare->table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // Rows are stored by setting key, taken from the entry with the same row number,
            // because the first column shows a display name that depends on the language.
            const QString key = compare->model()->entries().at(row).key;
            rows.insert(key, model->index(row, CompareModel::ModemColumn).data().toString() + " | "
                                 + model->index(row, CompareModel::FormColumn).data().toString());
        }
        QHeaderView *header = compare->table()->horizontalHeader();
        // The right edge of the Form column in viewport coordinates: a column that starts at 200
        // and is 150 wide ends at 350, and fits if the viewport is at least that wide.
        const int right = header->sectionViewportPosition(CompareModel::FormColumn)
                          + header->sectionSize(CompareModel::FormColumn);
        // The widest text in the Form column, measured with the table's font. A column narrower
        // than this would cut a value short even though the column itself is in sight.
        int widest = 0;
        const QFontMetrics metrics(compare->table()->font());
        for (int row = 0; row < model->rowCount(); ++row)
            widest = qMax(widest,
                          metrics.horizontalAdvance(model->index(row, CompareModel::FormColumn).data().toString()));
        // Three things are asked for: the column is not scrolled out to the left, its right edge
        // lies inside the viewport, and it is as wide as its longest text. This is measured while
        // the dialog is open, as the layout is gone after the reject.
        formColumnShown = header->sectionViewportPosition(CompareModel::FormColumn) >= 0
                          && right <= compare->table()->viewport()->width()
                          && header->sectionSize(CompareModel::FormColumn) >= widest;
        ModalDriver::reject(dialog);
    }));
    action("actionCompareWithModem")->trigger();
    const VSettingDef *mode = VSettingsSchema::instance().find(QStringLiteral("MODE"));
    QVERIFY(mode);
    QCOMPARE(rows.value(QStringLiteral("BDRT")), speedRow);
    // Both labels go into a single arg() call, which fills the two places in one pass. Chained
    // calls could replace a percent mark that came in with the first label.
    QCOMPARE(rows.value(QStringLiteral("MODE")),
             QStringLiteral("%1 (0) | %2 (2)").arg(mode->choiceLabel(0), mode->choiceLabel(2)));
    // DTAD is shown as bare numbers on both sides, with no label and so no value in brackets.
    QCOMPARE(rows.value(QStringLiteral("DTAD")), QStringLiteral("1 | 7"));
    QVERIFY(formColumnShown);
}

// --- verify after writing ------------------------------------------------------

void TstMainWindowModemSafety::verifyNamesKeysTheModemKept_data()
{
    // In simArgs, "--keep-old" followed by a key makes the simulator hold on to its old value for
    // that key. The column dialogs lists what may open during the write, not during the read
    // before it.
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("dialogs");
    QTest::newRow("one key kept") << QStringList{"--keep-old", "APN1"} << true
                                  << "Written, but the modem kept other values for: APN1" << QStringList{"QMessageBox"};
    QTest::newRow("two keys kept") << QStringList{"--keep-old", "APN1", "--keep-old", "SCH1"} << true
                                   << "Written, but the modem kept other values for: APN1, SCH1"
                                   << QStringList{"QMessageBox"};
    QTest::newRow("all taken") << QStringList{} << true << "Done" << QStringList{};
    // The modem keeps the old value here as well, yet the status is a plain "Done". The difference
    // can therefore only be found by reading back, not from the modem's answer to the write.
    QTest::newRow("check turned off") << QStringList{"--keep-old", "APN1"} << false << "Done" << QStringList{};
}

void TstMainWindowModemSafety::verifyNamesKeysTheModemKept()
{
    QFETCH(QStringList, simArgs);
    QFETCH(bool, verify);
    QFETCH(QString, expected);
    QFETCH(QStringList, dialogs);

    ModemSim sim;
    QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    QVERIFY(action("actionVerifyAfterWriting")->isChecked());
    action("actionVerifyAfterWriting")->setChecked(verify);
    // Both fields are edited in every row, so the row that keeps two keys has two differences to
    // report. The field SCH1_IP is a part of the setting SCH1, and the message names the setting.
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("new.apn"));
    child<QLineEdit>("SCH1_IP")->setText(QStringLiteral("10.1.1.1"));

    driver.seen.clear();
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), expected);
    QCOMPARE(driver.seen, dialogs);
    const QStringList commands = sim.receivedCommands();
    const int put = commandIndex(commands, QStringLiteral("PUT="));
    QVERIFY(put >= 0);
    // The search starts at the PUT because the read and the automatic backup send a GET before it.
    // With the check on, a later GET gives an index above put; with it off the result is -1, and
    // the comparison is false.
    QCOMPARE(commandIndex(commands, QStringLiteral("GET="), put) > put, verify);
}

void TstMainWindowModemSafety::menuChoicesAreRemembered()
{
    // Both choices are on in a window that has not been told otherwise. The test then turns them
    // off, so what the second window shows must come from what was stored and not from the
    // defaults.
    QVERIFY(action("actionVerifyAfterWriting")->isChecked());
    QVERIFY(action("actionAutomaticBackups")->isChecked());
    action("actionVerifyAfterWriting")->setChecked(false);
    action("actionAutomaticBackups")->setChecked(false);
    m_window.reset(new MainWindow);
    QVERIFY(!action("actionVerifyAfterWriting")->isChecked());
    QVERIFY(!action("actionAutomaticBackups")->isChecked());
    // Turned on again to show that the stored choice is followed in both directions, and that the
    // first change does not stick.
    action("actionAutomaticBackups")->setChecked(true);
    m_window.reset(new MainWindow);
    QVERIFY(action("actionAutomaticBackups")->isChecked());
}

// --- automatic backups ---------------------------------------------------------

void TstMainWindowModemSafety::backupBeforeWrite()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=before.apn", "--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    // Taken before the write, as this is what the backup has to contain. Comparing the file with
    // the modem's later state would let a backup made too late pass.
    const QMap<QString, QString> before = modemSettings(sim);
    ModalDriver driver(connectTo(sim));
    // The backup's own INFO: without the inventory, nothing asked it before.
    action("actionRecordInInventory")->setChecked(false);
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("after.apn"));
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    QCOMPARE(modemSettings(sim).value(QStringLiteral("APN1")), QStringLiteral("after.apn"));

    const QStringList files = backupFiles();
    QCOMPARE(files.size(), 1);
    // The name is the IMEI, eight digits for the date and six for the time, for example
    // 356938035643809-20240102-030405.vcfg. Both ends are anchored, so nothing may stand before or
    // after it.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1-\\d{8}-\\d{6}\\.vcfg$").arg(Imei)).match(files.first()).hasMatch(),
             qPrintable(files.first()));
    VSettings backup;
    QVERIFY(backup.load(QDir(ModemBackups::folder()).filePath(files.first())));
    QCOMPARE(settingsText(&backup), before);

    // INFO on the read's own link (the IMEI of the modem that was read
    // names the file), the read, then the write.
    const QStringList commands = sim.receivedCommands();
    const int get = commandIndex(commands, QStringLiteral("GET="));
    const int info = commandIndex(commands, QStringLiteral("INFO="));
    const int put = commandIndex(commands, QStringLiteral("PUT="));
    // The chain also catches a command that was not sent: without INFO the first part fails,
    // without GET its index of -1 is not above info, and without PUT it is not above get.
    QVERIFY(info >= 0 && info < get && get < put);
    // The next START after INFO must come later than GET. One between them would mean that the
    // link was opened anew, and the IMEI might then be that of another modem than the settings. A
    // START for the write has to follow, since -1 would fail.
    QVERIFY(commandIndex(commands, QStringLiteral("START="), info) > get); // one link
}

void TstMainWindowModemSafety::unsendableWriteSendsNothing_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("a separator") << "site;apn"
                                 << "Error: The value of APN1 cannot be sent to the modem: it contains \";\", a line "
                                    "break or a character outside Latin-1";
    // The value is 1100 characters long where the message allows 1008. It is made of plain
    // letters, so its length is the one thing that can be wrong with it.
    QTest::newRow("too long for a packet") << QString(1100, QLatin1Char('a'))
                                           << "Error: The value of APN1 is too long for the modem: 1100 characters, "
                                              "at most 1008 fit in a PUT packet";
}

// Values that cannot be sent are refused before the automatic backup, as
// a firmware file that does not fit is: the modem hears nothing at all,
// not the backup's STOP, INFO or GET either, and no backup is left.
void TstMainWindowModemSafety::unsendableWriteSendsNothing()
{
    QFETCH(QString, value);
    QFETCH(QString, outcome);

    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    QVERIFY(action("actionAutomaticBackups")->isChecked());
    // The value is put straight into the store, so what is tested is the check made when writing
    // and not a limit of the input field.
    m_window->settings()->setValue(QStringLiteral("APN1"), value);
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), outcome);
    QCOMPARE(sim.receivedCommands(), QStringList());
    QCOMPARE(backupFiles(), QStringList());
}

// The automatic backup holds the access point passwords: its folder is
// made 0700 and the file 0600, with the loosest umask there is.
void TstMainWindowModemSafety::backupIsPrivateWhateverTheUmask()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionRecordInInventory")->setChecked(false);
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("after.apn"));
    // A mask of 0 takes no permission bits away, so the modes found below are the ones the program
    // asked for itself. The mask belongs to the whole process, and it is put back right after the
    // write, before a failing check could leave the function.
    const mode_t umaskBefore = ::umask(0);
    action("actionWriteSettings")->trigger();
    ::umask(umaskBefore);
    QCOMPARE(status(), QStringLiteral("Done"));
    const QStringList files = backupFiles();
    QCOMPARE(files.size(), 1);
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(ModemBackups::folder()).constData(), &st), 0);
    // The mask 07777 cuts off the file type and keeps the permission and special bits. Writing the
    // number in base 8 makes a failure readable, as 700 against 755 for instance.
    QCOMPARE(QString::number(st.st_mode & 07777, 8), QStringLiteral("700"));
    QCOMPARE(::stat(QFile::encodeName(QDir(ModemBackups::folder()).filePath(files.first())).constData(), &st), 0);
    QCOMPARE(QString::number(st.st_mode & 07777, 8), QStringLiteral("600"));
}

void TstMainWindowModemSafety::backupBeforeDefaultSettings()
{
    ModemSim sim;
    // The simulator gives its IMEI as empty. The backup is then expected under the prefix
    // "modem-", which takes the place of the number in the name.
    QVERIFY2(sim.start({"--info", "IMEI="}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionDefaultSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    const QStringList files = backupFiles();
    QCOMPARE(files.size(), 1);
    // A modem that does not tell its IMEI is backed up all the same.
    QVERIFY2(files.first().startsWith(QLatin1String("modem-")), qPrintable(files.first()));
    const QStringList commands = sim.receivedCommands();
    // An index of -1 for GET would pass this comparison too. The single backup file found above is
    // what shows that the settings were really read.
    QVERIFY(commandIndex(commands, QStringLiteral("GET=")) < commandIndex(commands, QStringLiteral("DEF=")));
}

void TstMainWindowModemSafety::backupBeforeFirmwareUpdate()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    const QString image = m_dir.filePath(QStringLiteral("update.vka"));
    QVERIFY(ModemSim::makeImage(image, 0x3C, 4096));
    QString updateStatus;
    ModalDriver driver(connectTo(sim, QMessageBox::NoButton, [&](QWidget *dialog) {
        auto *update = qobject_cast<FirmwareUpgrade *>(dialog);
        if (!update) {
            ModalDriver::reject(dialog);
            return;
        }
        update->setFileName(image);
        update->findChild<QPushButton *>(QStringLiteral("btnUpgrade"))->click();
        // The label is read directly after the click, so this counts on click() returning when the
        // update is over. The dialog stays open after an update, and the reject() below is what
        // closes it.
        updateStatus = update->findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
        update->reject();
    }));
    action("actionFirmwareUpgrade")->trigger();
    QCOMPARE(updateStatus, QStringLiteral("Update Done"));
    QCOMPARE(backupFiles().size(), 1);
    QVERIFY(backupFiles().first().startsWith(Imei));
    const QStringList commands = sim.receivedCommands();
    const int get = commandIndex(commands, QStringLiteral("GET="));
    // Tested by itself because the next check would also hold for -1, and a backup that was not
    // read would then look as if it came before the erasing.
    QVERIFY(get >= 0);
    QVERIFY(get < commandIndex(commands, QStringLiteral("ERF=")));
}

void TstMainWindowModemSafety::firmwareChecksBeforeTheBackup_data()
{
    QTest::addColumn<int>("imageVersion"); // 0: no file chosen
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("backups");
    QTest::newRow("no file") << 0 << "Error: Choose a firmware file first." << 0;
    // The image differs from the fitting one in the version alone, 0x3D against 0x3C. The refusal
    // can thus be put down to the hardware check and not to the size.
    QTest::newRow("other hardware") << 0x3D << "Error: Unexpected Modem hardware version" << 0;
    QTest::newRow("fitting file") << 0x3C << "Update Done" << 1;
}

// A file that cannot go on the modem is refused before the backup, so an
// aborted try leaves no backup; the outcome reaches the status bar.
void TstMainWindowModemSafety::firmwareChecksBeforeTheBackup()
{
    QFETCH(int, imageVersion);
    QFETCH(QString, outcome);
    QFETCH(int, backups);

    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    QString image;
    if (imageVersion != 0) {
        // The number is written in base 16, so version 0x3D makes update-3d.vka. Rows get files of
        // their own and do not overwrite one another in the shared folder.
        image = m_dir.filePath(QStringLiteral("update-%1.vka").arg(imageVersion, 0, 16));
        QVERIFY(ModemSim::makeImage(image, quint8(imageVersion), 4096));
    }
    QString shown;
    bool labelFits = false;
    ModalDriver driver(connectTo(sim, QMessageBox::NoButton, [&](QWidget *dialog) {
        auto *update = qobject_cast<FirmwareUpgrade *>(dialog);
        if (!update) {
            ModalDriver::reject(dialog);
            return;
        }
        update->setFileName(image);
        update->findChild<QPushButton *>(QStringLiteral("btnUpgrade"))->click();
        // The label is measured while the dialog is open. It must be tall enough for its text at
        // its present width and lie wholly inside the dialog. If it does not wrap, the text must
        // also fit on one line. Long error texts are what would break this.
        auto *label = update->findChild<QLabel *>(QStringLiteral("lblStatus"));
        shown = label->text();
        // The whole text is in sight, inside the dialog.
        labelFits = label->height() >= label->heightForWidth(label->width())
                    && update->rect().contains(label->geometry())
                    && (label->wordWrap() || label->fontMetrics().horizontalAdvance(shown) <= label->width());
        update->reject();
    }));
    action("actionFirmwareUpgrade")->trigger();
    // The rows give the start of the text, so words may follow. The status bar below has to match
    // the full text.
    QVERIFY2(shown.startsWith(outcome), qPrintable(shown));
    QVERIFY(labelFits);
    QCOMPARE(status(), shown);
    QCOMPARE(backupFiles().size(), backups);
    const QStringList commands = sim.receivedCommands();
    // Reading for the backup and erasing go together: both happen for the fitting file and neither
    // for a refused one. A GET without the erasing would mean that the backup came before the
    // checks.
    QCOMPARE(commandIndex(commands, QStringLiteral("GET=")) >= 0, backups > 0);
    QCOMPARE(commandIndex(commands, QStringLiteral("ERF=")) >= 0, backups > 0);
}

void TstMainWindowModemSafety::failedBackupAsks_data()
{
    QTest::addColumn<QString>("actionName");
    // The button is kept as a plain int, a type Qt Test columns take without being registered, and
    // is cast back where the handler is made.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("carriedOut");
    QTest::newRow("write, go on") << "actionWriteSettings" << int(QMessageBox::Yes) << "PUT=";
    QTest::newRow("write, stop") << "actionWriteSettings" << int(QMessageBox::No) << "PUT=";
    QTest::newRow("defaults, go on") << "actionDefaultSettings" << int(QMessageBox::Yes) << "DEF=";
    QTest::newRow("defaults, stop") << "actionDefaultSettings" << int(QMessageBox::No) << "DEF=";
}

void TstMainWindowModemSafety::failedBackupAsks()
{
    QFETCH(QString, actionName);
    QFETCH(int, answer);
    QFETCH(QString, carriedOut);

    ModemSim sim;
    QVERIFY2(sim.start({"--error", "GET:1"}), qPrintable(sim.errorString()));
    QString question;
    // The usual handler is built first and wrapped by the one below, which notes the question's
    // text and then passes the dialog on to be answered.
    const ModalDriver::Handler answerIt = connectTo(sim, QMessageBox::StandardButton(answer));
    ModalDriver driver([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Boxes whose object name starts with "question" are left out. For Write Default Settings
        // this skips the confirmation that comes first, so the text kept is that of the question
        // about the backup.
        if (box && !box->objectName().startsWith(QLatin1String("question")))
            question = box->text() + QLatin1Char('\n') + box->informativeText();
        answerIt(dialog);
    });
    // The simulator refuses every GET, the read-back too.
    action("actionVerifyAfterWriting")->setChecked(false);
    child<QAction>(qPrintable(actionName))->trigger();
    QVERIFY2(question.contains(QLatin1String("could not be backed up")), qPrintable(question));
    QVERIFY(question.contains(QLatin1String("Go on without a backup?")));
    const bool goOn = answer == QMessageBox::Yes;
    // With Yes the PUT or DEF must have been sent, and with No it must not. The same check thus
    // proves both halves of the answer.
    QCOMPARE(commandIndex(sim.receivedCommands(), carriedOut) >= 0, goOn);
    QCOMPARE(status(),
             goOn ? QStringLiteral("Done") : QStringLiteral("Stopped: the modem's settings were not backed up"));
    // Holds for both answers: a read that failed must not leave an empty or partial file that
    // could later be taken for a backup.
    QVERIFY(backupFiles().isEmpty());
}

void TstMainWindowModemSafety::noBackupWhenTurnedOff()
{
    ModemSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionAutomaticBackups")->setChecked(false);
    // The check after writing sends a GET of its own. With it switched off too, a GET among the
    // commands could only come from a backup, so the -1 below has a clear meaning.
    action("actionVerifyAfterWriting")->setChecked(false);
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    QVERIFY(backupFiles().isEmpty());
    QCOMPARE(commandIndex(sim.receivedCommands(), QStringLiteral("GET=")), -1);
}

void TstMainWindowModemSafety::backupsDialogListsAndLoads()
{
    // init() has removed the folder and no backup is taken in this test, so the folder has to be
    // made by hand.
    QVERIFY(QDir().mkpath(ModemBackups::folder()));
    const QDir folder(ModemBackups::folder());
    QVERIFY(writeFile(folder.filePath(Imei + "-20240102-030405.vcfg"), "[General]\nAPN1=older.apn\n"));
    QVERIFY(writeFile(folder.filePath("modem-20250102-030405.vcfg"), "[General]\nAPN1=newer.apn\n"));
    // The name ends in .vcfg but has neither a modem nor a time in it. The dialog must leave it
    // out, so two of the three files are listed.
    QVERIFY(writeFile(folder.filePath("notes.vcfg"), "[General]\nAPN1=not.a.backup\n"));

    QStringList modems;
    ModalDriver driver([&](QWidget *dialog) {
        auto *backups = qobject_cast<BackupsDialog *>(dialog);
        if (!backups) {
            ModalDriver::reject(dialog);
            return;
        }
        QTableWidget *table = backups->table();
        for (int row = 0; row < table->rowCount(); ++row)
            modems << table->item(row, 0)->text() + QLatin1Char('|') + table->item(row, 2)->text();
        // Row 1 is the older backup, as the newest comes first: the file of 2025 stands above the
        // one of 2024. Loading the second row shows that the selected file is taken and not simply
        // the first.
        table->selectRow(1);
        backups->findChild<QPushButton *>(QStringLiteral("btnLoadIntoForm"))->click();
    });
    action("actionBackups")->trigger();
    QCOMPARE(modems,
             (QStringList{"(unknown)|modem-20250102-030405.vcfg", Imei + "|" + Imei + "-20240102-030405.vcfg"}));
    QCOMPARE(child<QLineEdit>("txtAPN1")->text(), QStringLiteral("older.apn"));
    // The backup is not the current file: Save asks for a name afresh.
    QVERIFY(m_window->currentFile().isEmpty());
    // The loaded backup must not turn up among the recent files either, from where it could be
    // opened as a normal settings file and then saved over.
    QVERIFY(!m_window->recentFiles().contains(folder.filePath(Imei + "-20240102-030405.vcfg")));
    QStringList offered;
    // The first handler looks for the backups dialog. From here on the file dialog matters: its
    // suggested name is noted, and the dialog is then rejected so that nothing is saved.
    driver.setHandler([&](QWidget *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog))
            offered = files->selectedFiles();
        ModalDriver::reject(dialog);
    });
    driver.seen.clear();
    action("actionSaveSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"QFileDialog"});
    // A list left empty would pass this check, so the one before it, that a QFileDialog was seen,
    // is needed to give it meaning.
    QVERIFY2(!offered.join(QString()).contains(QLatin1String("20240102")), qPrintable(offered.join(' ')));
}

void TstMainWindowModemSafety::backupDatesInTheChosenLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("shownIn");
    QTest::newRow("Russian chosen") << "ru" << int(QLocale::Russian);
    QTest::newRow("English chosen") << "en" << int(QLocale::English);
}

void TstMainWindowModemSafety::backupDatesInTheChosenLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, shownIn);
    QVERIFY(QDir().mkpath(ModemBackups::folder()));
    QVERIFY(writeFile(QDir(ModemBackups::folder()).filePath(Imei + "-20240102-030405.vcfg"), "[General]\nAPN1=a\n"));
    // The system speaks the other language.
    QLocale::setDefault(language == QLatin1String("ru") ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                        : QLocale(QLocale::Russian, QLocale::Russia));
    // The window is already open when the preference changes and is not made anew here, so the
    // language has to be taken up when the dialog is opened.
    QSettings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application))
        .setValue(QLatin1String(VPreferences::LanguageKey), language);
    QString date;
    ModalDriver driver([&](QWidget *dialog) {
        if (auto *backups = qobject_cast<BackupsDialog *>(dialog))
            date = backups->table()->item(0, 1)->text();
        ModalDriver::reject(dialog);
    });
    action("actionBackups")->trigger();
    // The same moment as in the file name: 20240102-030405 is 2 January 2024, 03:04:05. The
    // expected text is then formatted by Qt itself, so the test does not depend on how a Qt
    // version writes short dates.
    const QDateTime taken(QDate(2024, 1, 2), QTime(3, 4, 5));
    QCOMPARE(date, QLocale(QLocale::Language(shownIn)).toString(taken, QLocale::ShortFormat));
}

void TstMainWindowModemSafety::defaultSettingsAsks_data()
{
    QTest::addColumn<bool>("backups");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("readAfter");
    QTest::addColumn<QString>("told");
    QTest::newRow("backups on, declined")
        << true << false << false << "A backup of the modem's settings is taken first.";
    QTest::newRow("backups off, confirmed, read")
        << false << true << true << "Automatic Backups are off: no backup will be taken.";
    QTest::newRow("backups on, confirmed, not read")
        << true << true << false << "A backup of the modem's settings is taken first.";
}

// Write Default Settings asks first, then offers to read what the modem
// now holds into the form.
void TstMainWindowModemSafety::defaultSettingsAsks()
{
    QFETCH(bool, backups);
    QFETCH(bool, confirm);
    QFETCH(bool, readAfter);
    QFETCH(QString, told);

    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=site.apn"}), qPrintable(sim.errorString()));
    const QString port = sim.ptyPath();
    QString informative;
    bool offered = false;
    // connectTo() gives fixed answers to the two questions about defaults, while this test varies
    // them by row. It therefore has its own handler, which also notes what was asked.
    ModalDriver driver([&](QWidget *dialog) {
        if (qobject_cast<Connect *>(dialog)) {
            QVERIFY(acceptDirectSerial(dialog, port, QStringLiteral("1234")));
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (box && box->objectName() == QLatin1String("questionDefaultSettings")) {
            informative = box->informativeText();
            // No is the default button, so pressing Enter by habit does not reset the modem.
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
            return;
        }
        if (box && box->objectName() == QLatin1String("questionReadAfterDefaults")) {
            offered = true;
            box->button(readAfter ? QMessageBox::Yes : QMessageBox::No)->click();
            return;
        }
        if (box && box->button(QMessageBox::Discard)) {
            box->button(QMessageBox::Discard)->click();
            return;
        }
        ModalDriver::reject(dialog);
    });
    action("actionAutomaticBackups")->setChecked(backups);
    // An edit that differs from the modem's site.apn. At the end it tells whether the form was
    // read anew or left as it was.
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("form.apn"));
    action("actionDefaultSettings")->trigger();
    QCOMPARE(informative, told);
    // The first two dialogs are the same in every row: the connection is set up, then the question
    // is asked. What follows depends on the answers, so the list is cut after two.
    QCOMPARE(driver.seen.mid(0, 2), (QStringList{"Connect", "QMessageBox"}));
    const QStringList commands = sim.receivedCommands();
    QCOMPARE(commandIndex(commands, QStringLiteral("DEF=")) >= 0, confirm);
    QCOMPARE(offered, confirm);
    QCOMPARE(backupFiles().size(), confirm && backups ? 1 : 0);
    if (!confirm) {
        // The Connect dialog was accepted, but after a No the modem has heard nothing at all, not
        // even the commands of a backup.
        QVERIFY(commands.isEmpty());
        return;
    }
    const int def = commandIndex(commands, QStringLiteral("DEF="));
    // Searching from DEF on leaves out the GET of the backup, which comes before it. With
    // readAfter false the result is -1, and the comparison is false, as expected.
    QCOMPARE(commandIndex(commands, QStringLiteral("GET="), def) > def, readAfter);
    QCOMPARE(status(), QStringLiteral("Done"));
    QCOMPARE(child<QLineEdit>("txtAPN1")->text(),
             readAfter ? modemSettings(sim).value(QStringLiteral("APN1")) : QStringLiteral("form.apn"));
}

void TstMainWindowModemSafety::failedReadBackGetsAMessageBox()
{
    auto *channel = new TestChannel;
    ScriptedModem modem(channel);
    // The scripted modem answers GET with an error, so the write goes through and the reading back
    // after it fails.
    modem.answers.insert("GET", "ERROR: 3\r\n");
    // The window gets the channel directly, without a Connect dialog. That is why the message box
    // is the one dialog expected below.
    m_window->adoptChannel(channel);
    // A backup would also use GET, fail, and ask whether to go on before anything was written.
    // Turning it off leaves the reading back as the one step that can fail.
    action("actionAutomaticBackups")->setChecked(false);
    QStringList texts;
    ModalDriver driver([&](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            texts << box->text();
            box->accept();
            return;
        }
        ModalDriver::reject(dialog);
    });
    action("actionWriteSettings")->trigger();
    QCOMPARE(driver.seen, QStringList{"QMessageBox"});
    // value(0) gives an empty string when no box was shown, so the check fails with a message,
    // where at(0) would stop the program.
    QVERIFY2(texts.value(0).startsWith(QLatin1String("Written, but reading the settings back failed: ")),
             qPrintable(texts.value(0)));
    QCOMPARE(status(), texts.value(0));
    // The text says "Written", and this confirms it: the settings were sent before the reading
    // back failed.
    QCOMPARE(commandIndex(modem.commands, QStringLiteral("PUT=")) >= 0, true);
}

// Supplies main() with an application object and runs the test class. The .moc include after it is
// needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TstMainWindowModemSafety)
#include "tst_mainwindowmodemsafety.moc"
