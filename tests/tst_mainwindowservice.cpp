// The window as a service engineer uses it: password fields, Cancel on the
// progress dialog, the questions before Reset and flashing, what a refused
// login, a cut write and an unfinished update say, the signal monitor on a
// cable, the keys a read cannot show, the status bar's whole texts.
#include "app/connect.h"
#include "app/firmwareupgrade.h"
#include "app/mainwindow.h"
#include "app/modembackups.h"
#include "app/passwordchangedlg.h"
#include "app/progress.h"
#include "app/signalmonitor.h"
#include "settings/vpreferences.h"
#include "settings/vsettings.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/windowsession.h"
#include "support/testwidgets.h"
#include "workflow/vsignalmonitor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {

// What the connection dialog is filled with. The kind picks the branch in fillConnection, and
// meterPassword is typed only for "optical". Any kind other than "tcp" takes the serial branch, an
// empty one included.
struct Link
{
    QString kind; // "serial", "optical", "tcp"
    QString password;
    QString meterPassword;
};

// Fills the connection dialog as a user would (keys typed into the
// password fields) and presses OK.
void fillConnection(QWidget *dialog, const ModemSim &sim, const Link &link)
{
    // The input fields are looked up by object name, so renaming one in the dialog's form means
    // changing it here too.
    auto field = [dialog](const char *name) { return requireChild<QLineEdit>(dialog, QLatin1String(name)); };
    if (link.kind == QLatin1String("tcp")) {
        // The slot is invoked by name through the meta-object, so the dialog need not make it
        // public for the test.
        QMetaObject::invokeMethod(dialog, "on_groupInternet_clicked");
        requireChild<QLineEdit>(dialog, QStringLiteral("txtIP"))->setText(QStringLiteral("127.0.0.1"));
        field("txtPort")->setText(QString::number(sim.tcpPort()));
    } else {
        // The serial group serves both the plain cable and the optical head; only the check box
        // below tells them apart.
        QMetaObject::invokeMethod(dialog, "on_groupSerialPort_clicked");
        // The simulator's pseudo-terminal path is entered as free text, so it need not be among
        // the ports the combo box lists.
        requireChild<QComboBox>(dialog, QStringLiteral("cmbSerialPort"))->setEditText(sim.ptyPath());
        // Set in both directions: a dialog that opens with optical mode on is switched back for a
        // "serial" link.
        requireChild<QCheckBox>(dialog, QStringLiteral("chkOpticalMode"))
            ->setChecked(link.kind == QLatin1String("optical"));
        if (link.kind == QLatin1String("optical")) {
            // The dialog can open with the meter password typed before already in the field;
            // without the clear the new keys would be added to it.
            field("txtMeterPassword")->clear();
            QTest::keyClicks(field("txtMeterPassword"), link.meterPassword);
        }
    }
    // Cleared for the same reason as the meter password. The keys then go in one by one, so they
    // pass the field's own input checks, which setText would not exercise in the same way.
    field("txtPassword")->clear();
    QTest::keyClicks(field("txtPassword"), link.password);
    QTest::mouseClick(requireChild<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
    // A dialog still visible after OK has not accepted what was typed. Rejecting it lets the
    // action that opened it go on, so the test fails on its own checks instead of waiting at an
    // open dialog.
    if (dialog->isVisible())
        ModalDriver::reject(dialog);
}

// Keys as typed, one at a time; a letter no key of the test keyboard
// carries (Cyrillic) comes as the text of a key event.
void typeText(QWidget *widget, const QString &text)
{
    // One event for each character, so a refused character is dropped on its own and typing goes
    // on: "ab;cd" sends five keys, and the field decides about each of them.
    for (const QChar c : text) {
        // Below 0x80 the character maps to a key that QTest can press. Anything above, such as
        // U+0436, is sent as Key_unknown with the character as the text of the event, which is the
        // part a line edit inserts.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Bare file names without the folder, sorted by name. The tests use the count to see whether a
// backup was taken, and the name to find it in a message.
QStringList backupFiles()
{
    return QDir(ModemBackups::folder()).entryList({QStringLiteral("*.vcfg")}, QDir::Files, QDir::Name);
}

// Counts by prefix because a received command also carries its argument and a closing carriage
// return: "START=" matches "START=1234\r". The equals sign in the prefix keeps longer command
// names out of the count.
int countOf(const QStringList &commands, const QString &prefix)
{
    int n = 0;
    // Adds one for a match and zero otherwise, so an empty list gives 0.
    for (const QString &command : commands)
        n += command.startsWith(prefix) ? 1 : 0;
    return n;
}

} // namespace

// Every test function gets a new window from init and brings its own ModemSim. The usual course is
// to start the simulator, install a ModalDriver with a handler from connectTo, trigger an action,
// and then compare the status bar with the commands the simulator received. QObject has to stay
// the first base class, as moc requires.
class TstMainWindowService : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void longPasswordLogsIn();
    void passwordFieldsRefuseWhatTheRuleRefuses_data();
    void passwordFieldsRefuseWhatTheRuleRefuses();
    void escapeCancelsAndActionsWaitForTheOperation_data();
    void escapeCancelsAndActionsWaitForTheOperation();
    void refusedLoginSaysSo_data();
    void refusedLoginSaysSo();
    void meterPasswordStaysForTheConnection();
    void resetAsksFirst_data();
    void resetAsksFirst();
    void flashingAsksFirst_data();
    void flashingAsksFirst();
    void cancelledFlashSaysTheFirmwareIsIncomplete();
    void firmwareDialogClearsTheOldErrorAndCloses();
    void cutWriteOffersTheBackup();
    void signalMonitorHoldsOneCableLink();
    void readNamesTheKeysTheFormCannotShow();
    void longStatusIsWholeInTheToolTip();

private:
    // The temporary message now in the status bar, or an empty string when there is none.
    QString status() const { return m_window->statusBar()->currentMessage(); }
    // Actions are found by object name inside the current window, so the lookup still works after
    // a test has closed and reopened it.
    QAction *action(const char *name) const { return requireChild<QAction>(m_window.get(), QLatin1String(name)); }
    // Connects through the dialog; message boxes are given to answer
    // (the default button when it returns false), other dialogs to other.
    ModalDriver::Handler connectTo(const ModemSim &sim, const Link &link,
                                   std::function<bool(QMessageBox *)> answer = {},
                                   std::function<void(QWidget *)> other = {});
};

void TstMainWindowService::initTestCase()
{
    // QVERIFY returns from this function on failure, and a failed initTestCase makes QtTest skip
    // the test functions.
    QVERIFY(setUpTestProgram());
    // Lowered once for the whole run, before any window exists, so that the signal monitor test
    // can collect its readings quickly.
    VSignalMonitor::setMinimumIntervalForTesting(200);
}

void TstMainWindowService::init()
{
    // Backups left by an earlier test would spoil the counts taken with backupFiles, so the folder
    // goes before the window opens.
    QDir(ModemBackups::folder()).removeRecursively();
    openWindow();
}

void TstMainWindowService::cleanup()
{
    closeWindow();
}

// Builds the handler that answers the dialogs an action opens. The connection dialog is filled in
// from link, message boxes go to answer, and the rest go to other. A dialog nobody claims is
// rejected, so an unexpected one cannot hold up the test.
ModalDriver::Handler TstMainWindowService::connectTo(const ModemSim &sim, const Link &link,
                                                     std::function<bool(QMessageBox *)> answer,
                                                     std::function<void(QWidget *)> other)
{
    // The handler is returned and outlives this call, and it keeps the simulator's address, not a
    // copy. The ModemSim must therefore outlive the driver; the tests declare it first, so it is
    // destroyed last.
    const ModemSim *simulator = &sim;
    // Link and both callbacks are captured by value, so a temporary Link written in the call is
    // fine. What the callbacks themselves capture by reference must still live as long as the
    // driver uses the handler.
    return [simulator, link, answer, other](QWidget *dialog) {
        if (qobject_cast<Connect *>(dialog)) {
            fillConnection(dialog, *simulator, link);
            return;
        }
        // Tested before other gets its turn, so a callback for ordinary dialogs is not handed a
        // message box.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            // True from answer means it has already closed the box. False passes the box on to the
            // default below, which lets a test name only the boxes it cares about.
            if (answer && answer(box))
                return;
            // The default button is what Enter would press. A box without one is rejected, so it
            // closes either way.
            box->defaultButton() ? box->defaultButton()->click() : box->reject();
            return;
        }
        // A given callback takes over the dialog completely: nothing here closes it afterwards, so
        // the callback has to do so.
        if (other) {
            other(dialog);
            return;
        }
        ModalDriver::reject(dialog);
    };
}

// --- passwords -------------------------------------------------------------------

// A password of 8 characters (a fleet modem's) is typed whole and logs in.
void TstMainWindowService::longPasswordLogsIn()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--password", "abcd5678"}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim, {QStringLiteral("serial"), QStringLiteral("abcd5678"), QString()}));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // Checks both ends: the channel holds all eight characters, and the next line checks that the
    // login command carried them to the modem uncut.
    QCOMPARE(m_window->channel()->password(), QStringLiteral("abcd5678"));
    QVERIFY(sim.receivedCommands().contains(QStringLiteral("WRX=abcd5678\r")));
}

void TstMainWindowService::passwordFieldsRefuseWhatTheRuleRefuses_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("hint");
    // The separator and Cyrillic rows run for both password fields of the connection dialog. Only
    // the refused character is lost: "ab;cd" leaves "abcd", so the letters typed after the
    // separator still get in.
    for (const char *field : {"txtPassword", "txtMeterPassword"}) {
        QTest::addRow("Connect %s, separator", field) << "Connect" << field << "ab;cd"
                                                      << "abcd"
                                                      << "The password cannot contain \";\"";
        QTest::addRow("Connect %s, Cyrillic", field) << "Connect" << field << QStringLiteral("ab\u0436") << "ab"
                                                     << "The password can only use Latin-1 characters";
    }
    // Twelve characters stay whole and bring no hint, so this field must not stop at eight.
    QTest::newRow("Connect, 12 characters") << "Connect"
                                            << "txtPassword"
                                            << "abcd5678wxyz"
                                            << "abcd5678wxyz"
                                            << "";
    // The meter field has a limit of its own: of nine digits typed the first eight stay, and the
    // ninth is dropped without a hint.
    QTest::newRow("Connect, meter keeps its 8") << "Connect"
                                                << "txtMeterPassword"
                                                << "123456789"
                                                << "12345678"
                                                << "";
    // The new password and its repetition must follow the same rule, so each row is made for both
    // fields.
    for (const char *field : {"txtPassword", "txtPassword2"}) {
        QTest::addRow("Change Password %s, separator", field) << "PasswordChangeDlg" << field << "new;pw"
                                                              << "newpw"
                                                              << "The password cannot contain \";\"";
        QTest::addRow("Change Password %s, 8 characters", field) << "PasswordChangeDlg" << field << "abcd5678"
                                                                 << "abcd5678"
                                                                 << "";
    }
    // At the upper limit 130 characters are typed and 128 stay. Unlike the meter field, this one
    // explains why the last two did not get in.
    QTest::newRow("Change Password, longest")
        << "PasswordChangeDlg"
        << "txtPassword" << QString(130, 'p') << QString(128, 'p') << "The password can have at most 128 characters";
}

// Keys typed into every password field: what the password rule refuses
// does not get in, and the field says why.
void TstMainWindowService::passwordFieldsRefuseWhatTheRuleRefuses()
{
    QFETCH(QString, dialog);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, hint);

    // Used by PasswordChangeDlg only. It is declared before the dialog pointer, so the dialog is
    // destroyed first and does not outlive the session it was given.
    WindowSession session(nullptr, m_window->progress());
    QScopedPointer<QDialog> shown;
    if (dialog == QLatin1String("Connect")) {
        shown.reset(new Connect(nullptr, m_window.get()));
        // Optical mode is switched on as in fillConnection, since some rows type into the meter
        // password field.
        requireChild<QCheckBox>(shown.data(), QStringLiteral("chkOpticalMode"))->setChecked(true);
    } else {
        shown.reset(new PasswordChangeDlg(session, m_window.get()));
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.data()));
    auto *edit = requireChild<QLineEdit>(shown.data(), field);
    edit->clear();
    // A tool tip belongs to the application, not to the field, and hideText takes effect with a
    // delay. Waiting until its text is empty keeps the hint of an earlier row from being taken for
    // this one's.
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
    // A hint is waited for, as the tool tip need not be up the moment the last key is handled.
    if (!hint.isEmpty())
        QTRY_COMPARE(QToolTip::text(), hint);
    else
        QCOMPARE(QToolTip::text(), QString());
}

// --- Cancel and the actions while an operation runs ------------------------------

void TstMainWindowService::escapeCancelsAndActionsWaitForTheOperation_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close button") << "close";
    QTest::newRow("Cancel") << "cancel";
}

// A read the modem does not answer: while it runs, no action that would
// start another operation is enabled; Escape or the title bar's close
// button cancel it as Cancel does, START included.
void TstMainWindowService::escapeCancelsAndActionsWaitForTheOperation()
{
    QFETCH(QString, how);
    ModemSim sim;
    QVERIFY2(sim.start({"--silent", "GET"}), qPrintable(sim.errorString()));
    // Names are collected instead of checked inside the timer's lambda, so the comparison after
    // the read lists every action that was wrongly enabled.
    QStringList enabledDuringRead;
    bool progressShown = false;
    // The trigger below returns only when the read is over, so whatever must be seen or pressed
    // during the read has to come from a timer that fires in the event loop running meanwhile.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        Progress *progress = m_window->progress();
        // Waits until the progress dialog is up and GET has reached the modem, so the cancel falls
        // after the login, inside the unanswered read. progressShown makes the checks and the
        // cancel happen once, however often the timer fires.
        if (progressShown || !progress->isVisible() || !sim.receivedCommands().contains(QStringLiteral("GET=1234\r")))
            return;
        progressShown = true;
        for (const char *name :
             {"actionReadSettings", "actionWriteSettings", "actionDefaultSettings", "actionCompareWithModem",
              "actionInfo", "actionPassword_Change", "actionFirmwareUpgrade", "actionReset", "actionSignal_Monitor",
              "actionLoadSettings"}) {
            if (action(name)->isEnabled())
                enabledDuringRead << QLatin1String(name);
        }
        if (how == QLatin1String("escape"))
            QTest::keyClick(progress, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            progress->close();
        else
            QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    watch.start(20);
    ModalDriver driver(connectTo(sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()}));
    action("actionReadSettings")->trigger();
    watch.stop();
    // Without this check a read that ended early would leave the list of enabled actions empty and
    // pass the next comparison for nothing.
    QVERIFY(progressShown);
    QCOMPARE(enabledDuringRead, QStringList());
    QCOMPARE(status(), QStringLiteral("Error: Operation cancelled"));
    // The simulator may take in the command a little after the action has returned, so it is
    // waited for before the list is read.
    QVERIFY(sim.waitForCommand(QStringLiteral("START")));
    // START has to be the last command: nothing more is sent to the modem once the cancelled
    // operation has released it.
    QCOMPARE(sim.receivedCommands().last(), QStringLiteral("START=1234\r"));
    QVERIFY(!m_window->progress()->isVisible());
    QVERIFY(action("actionWriteSettings")->isEnabled());
    QVERIFY(action("actionReadSettings")->isEnabled());
}

// --- what a refused login says --------------------------------------------------

void TstMainWindowService::refusedLoginSaysSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    // Three media in two languages give six rows; the two meter rows below bring the table to
    // eight.
    for (const char *kind : {"serial", "optical", "tcp"}) {
        QTest::addRow("%s, English", kind) << kind << "en"
                                           << "The modem refused the password";
        QTest::addRow("%s, Russian", kind) << kind << "ru" << QStringLiteral("Модем не принял пароль");
    }
    // The meter in front of the modem refuses its own password: that is
    // the password to check, and the modem was never asked.
    QTest::addRow("meter, English") << "meter"
                                    << "en"
                                    << "The meter refused the meter password";
    QTest::addRow("meter, Russian") << "meter"
                                    << "ru" << QStringLiteral("Счётчик отклонил пароль счётчика");
}

// A wrong password is told as a refused password on every medium, whole,
// in both languages, with a message box that offers the connection dialog.
void TstMainWindowService::refusedLoginSaysSo()
{
    QFETCH(QString, kind);
    QFETCH(QString, language);
    QFETCH(QString, shown);

    // init has already opened a window without a language setting. It is replaced by one opened
    // with the wanted language in its preferences.
    closeWindow();
    openWindow({{QLatin1String(VPreferences::LanguageKey), language}});
    // The window is put on screen so that the status bar has its real width for the last check of
    // this test.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // "meter" is a kind of this table only. It uses the optical link, but with the meter password
    // wrong instead of the modem's.
    const bool meter = kind == QLatin1String("meter");
    QStringList args{"--password", "right-one"};
    if (kind == QLatin1String("optical") || meter)
        args << "--meter"
             << "87654321";
    // Port 0 asks for any free port; fillConnection reads the one in use from tcpPort.
    if (kind == QLatin1String("tcp"))
        args << "--tcp"
             << "0";
    ModemSim sim;
    QVERIFY2(sim.start(args, kind != QLatin1String("tcp")), qPrintable(sim.errorString()));
    QString boxText;
    // Just one password is wrong in each row. For "meter" the modem's is right and 12345678 is
    // typed where the meter expects 87654321; for "optical" the meter's is right and the modem has
    // to refuse "wrong".
    const Link choice = meter ? Link{QStringLiteral("optical"), QStringLiteral("right-one"), QStringLiteral("12345678")}
                              : Link{kind, QStringLiteral("wrong"), QStringLiteral("87654321")};
    ModalDriver driver(connectTo(sim, choice, [&](QMessageBox *box) {
        // Other boxes are left to the default answer, so boxText can only come from the refusal
        // message.
        if (box->objectName() != QLatin1String("messagePasswordRefused"))
            return false;
        boxText = box->text();
        // Declines the offered connection dialog; accepting it would have the handler type the
        // same wrong password again.
        box->reject();
        return true;
    }));
    action("actionReadSettings")->trigger();
    const QString error = language == QLatin1String("ru") ? QStringLiteral("Ошибка: ") : QStringLiteral("Error: ");
    QCOMPARE(status(), error + shown);
    QCOMPARE(m_window->statusBar()->toolTip(), error + shown);
    QCOMPARE(boxText, shown);
    // The message must fit the status bar in both languages, measured in the bar's own font.
    // longStatusIsWholeInTheToolTip covers the opposite case.
    QVERIFY(m_window->statusBar()->fontMetrics().horizontalAdvance(status()) < m_window->statusBar()->width());
}

// --- the meter password ------------------------------------------------------------

// What was typed for this connection comes back when the dialog opens again.
void TstMainWindowService::meterPasswordStaysForTheConnection()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--meter", "24681357"}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim, {QStringLiteral("optical"), QStringLiteral("1234"), QStringLiteral("24681357")}));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));

    QString offered;
    // The new handler types nothing: it notes what the field holds on opening and presses OK, so
    // the text can only come from the earlier connection.
    driver.setHandler([&](QWidget *dialog) {
        offered = requireChild<QLineEdit>(dialog, QStringLiteral("txtMeterPassword"))->text();
        QTest::mouseClick(requireChild<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
    });
    QTest::mouseClick(requireChild<QPushButton>(m_window.get(), QStringLiteral("btnConfiguration")), Qt::LeftButton);
    QCOMPARE(offered, QStringLiteral("24681357"));
    // The empty Link carries no passwords, so the write relies on those already entered. The
    // handler stays in place to give message boxes their default answer.
    driver.setHandler(connectTo(sim, {}));
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
}

// --- Reset and Firmware Update ask first ----------------------------------------------

void TstMainWindowService::resetAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TstMainWindowService::resetAsksFirst()
{
    QFETCH(bool, yes);
    ModemSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QString asked;
    bool defaultIsNo = false;
    ModalDriver driver(
        connectTo(sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()}, [&](QMessageBox *box) {
            asked = box->objectName();
            // No must be the default, so that pressing Enter by habit does not reset the modem.
            // The pointers can be compared because the box returns its own button objects.
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            return true;
        }));
    action("actionReset")->trigger();
    QCOMPARE(asked, QStringLiteral("questionReset"));
    QVERIFY(defaultIsNo);
    // Counted on the modem's side: one RST= after Yes and none after No. After No the status is
    // still "Ready", as no operation has run.
    QCOMPARE(countOf(sim.receivedCommands(), QStringLiteral("RST=")), yes ? 1 : 0);
    QCOMPARE(status(), yes ? QStringLiteral("Done") : QStringLiteral("Ready"));
}

void TstMainWindowService::flashingAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// The question names the file, the hardware it is for, the modem's
// hardware and firmware, and warns not to power off; No leaves the modem
// alone (no backup, no ERF).
void TstMainWindowService::flashingAsksFirst()
{
    QFETCH(bool, yes);
    ModemSim sim;
    // The modem reports hardware 3C and the image below is made for 0x3C, so the update gets as
    // far as the question. Both values are expected in its text.
    QVERIFY2(sim.start({"--info", "HARD=3C", "--info", "SOFT=2.7.1"}), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("update.vka"));
    QVERIFY(ModemSim::makeImage(image, 0x3C, 2048));
    QString question;
    QString updateStatus;
    bool clicked = false;
    bool defaultIsNo = false;
    ModalDriver driver(connectTo(
        sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()},
        [&](QMessageBox *box) {
            if (box->objectName() != QLatin1String("questionFirmwareUpdate"))
                return false;
            // The wording is split between the main and the informative text, so the two are
            // joined before the searches.
            question = box->text() + QLatin1Char('\n') + box->informativeText();
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            return true;
        },
        [&](QWidget *dialog) {
            auto *update = qobject_cast<FirmwareUpgrade *>(dialog);
            // The guard lets the dialog be worked through once. The flag is set before the clicks
            // because the update opens further dialogs, and the handler may be called again while
            // the first call is still running.
            if (!update || clicked)
                return;
            clicked = true;
            update->setFileName(image);
            // The click returns when the update has finished or been declined. The question is
            // answered in a nested call of the handler, so statusText on the next line is already
            // the final one.
            QTest::mouseClick(requireChild<QPushButton>(update, QStringLiteral("btnUpgrade")), Qt::LeftButton);
            updateStatus = update->statusText();
            QTest::mouseClick(requireChild<QPushButton>(update, QStringLiteral("btnClose")), Qt::LeftButton);
        }));
    action("actionFirmwareUpgrade")->trigger();
    QVERIFY(defaultIsNo);
    // The dialog shows the path with the platform's separators, so the expected path is converted
    // before the search.
    QVERIFY2(question.contains(QDir::toNativeSeparators(image)), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("hardware 3C. The modem has hardware 3C and firmware 2.7.1")),
             qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("Do not power off the modem")), qPrintable(question));
    QCOMPARE(updateStatus, yes ? QStringLiteral("Update Done") : QStringLiteral("Update not started"));
    QCOMPARE(countOf(sim.receivedCommands(), QStringLiteral("ERF=")), yes ? 1 : 0);
    QCOMPARE(backupFiles().size(), yes ? 1 : 0);
}

// Cancel once the flash is erased: the dialog and a message say that the
// modem has no complete firmware and what to do; the status bar said what
// ran at each step.
void TstMainWindowService::cancelledFlashSaysTheFirmwareIsIncomplete()
{
    ModemSim sim;
    // The added latency stretches the transfer, which gives the cancelling timer a chance to fire
    // between blocks.
    QVERIFY2(sim.start({"--latency", "30"}), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("update.vka"));
    // 64 * 512 is 32768 bytes, sixteen times the image of the other firmware tests, so that the
    // update is still under way when the cancel comes.
    QVERIFY(ModemSim::makeImage(image, 0x3C, 64 * 512));
    QStringList statuses;
    connect(m_window->statusBar(), &QStatusBar::messageChanged, this, [&](const QString &text) {
        // Keeps a text only when it differs from the last one kept, and drops empty ones. On an
        // empty list value(-1) returns an empty string, so the first real message is always taken.
        if (statuses.value(statuses.size() - 1) != text && !text.isEmpty())
            statuses << text;
    });
    QTimer cancelAtBlock;
    connect(&cancelAtBlock, &QTimer::timeout, this, [&] {
        // Two BLK commands at the modem show that data is already being written, the point from
        // which a cancel leaves the firmware incomplete.
        if (countOf(sim.receivedCommands(), QStringLiteral("BLK=")) >= 2) {
            // Stopped before the key is sent, so Escape is pressed once even if handling it runs
            // the event loop.
            cancelAtBlock.stop();
            QTest::keyClick(m_window->progress(), Qt::Key_Escape);
        }
    });
    cancelAtBlock.start(10);
    QString message;
    bool clicked = false;
    ModalDriver driver(connectTo(
        sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()},
        [&](QMessageBox *box) {
            if (box->objectName() == QLatin1String("questionFirmwareUpdate")) {
                box->button(QMessageBox::Yes)->click();
                return true;
            }
            if (box->objectName() == QLatin1String("messageFirmwareIncomplete")) {
                message = box->text() + QLatin1Char('\n') + box->informativeText();
                // Close turns down the offer in the message, so the cancelled update ends here.
                box->button(QMessageBox::Close)->click();
                return true;
            }
            return false;
        },
        [&](QWidget *dialog) {
            auto *update = qobject_cast<FirmwareUpgrade *>(dialog);
            if (!update || clicked)
                return;
            clicked = true;
            update->setFileName(image);
            QTest::mouseClick(requireChild<QPushButton>(update, QStringLiteral("btnUpgrade")), Qt::LeftButton);
            // After the cancelled update the firmware dialog is still there; rejecting it lets the
            // triggered action return.
            update->reject();
        }));
    action("actionFirmwareUpgrade")->trigger();
    QVERIFY2(message.startsWith(QStringLiteral("The firmware update did not finish: Operation cancelled")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("no complete firmware")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("run the update again")), qPrintable(message));
    // The modem must not be told that the transfer is complete: no ENF= may follow a cancelled
    // one. START is still sent, which the next line waits for.
    QCOMPARE(countOf(sim.receivedCommands(), QStringLiteral("ENF=")), 0);
    QVERIFY(sim.waitForCommand(QStringLiteral("START")));
    // What ran, in order: the check, the backup, the flash.
    const int checking = statuses.indexOf(QStringLiteral("Checking the firmware file..."));
    const int backingUp = statuses.indexOf(QStringLiteral("Backing up the Modem's settings..."));
    const int flashing = statuses.indexOf(QStringLiteral("Updating the firmware: do not power off the modem..."));
    // indexOf gives -1 for a text that never appeared. With the first index at least 0 and each
    // next one larger, the chain also proves that all three were shown.
    QVERIFY2(checking >= 0 && checking < backingUp && backingUp < flashing, qPrintable(statuses.join('|')));
    QCOMPARE(statuses.last(), QStringLiteral("Error: Operation cancelled"));
}

// Update with no file says so; a second try clears the first one's error
// at once; Close closes.
void TstMainWindowService::firmwareDialogClearsTheOldErrorAndCloses()
{
    ModemSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString wrong = dir.filePath(QStringLiteral("wrong.vka"));
    // The image is for hardware 0x41 while the simulated modem reports 3C, so the second try must
    // fail on the comparison of the two.
    QVERIFY(ModemSim::makeImage(wrong, 0x41, 2048));
    QStringList shown;
    bool closed = false;
    bool clicked = false;
    ModalDriver driver(
        connectTo(sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()}, {}, [&](QWidget *dialog) {
            auto *update = qobject_cast<FirmwareUpgrade *>(dialog);
            if (!update || clicked)
                return;
            clicked = true;
            // Connected before the first click, so the list holds every status from the first
            // error on.
            connect(update, &FirmwareUpgrade::statusChanged, this, [&](const QString &text) { shown << text; });
            auto *button = requireChild<QPushButton>(update, QStringLiteral("btnUpgrade"));
            // No file is chosen yet, so this click gives entry 0 of the list. The second click
            // gives entry 1, the checking text that replaces the old error, and entry 2, the
            // hardware mismatch.
            QTest::mouseClick(button, Qt::LeftButton);
            update->setFileName(wrong);
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(requireChild<QPushButton>(update, QStringLiteral("btnClose")), Qt::LeftButton);
            // Noted inside the handler, right after the click, while the dialog object still
            // exists.
            closed = !update->isVisible();
        }));
    action("actionFirmwareUpgrade")->trigger();
    QVERIFY(closed);
    // value returns an empty string for a missing entry, so too short a list fails as a comparison
    // instead of stopping the program.
    QCOMPARE(shown.value(0), QStringLiteral("Error: Choose a firmware file first."));
    QCOMPARE(shown.value(1), QStringLiteral("Checking the firmware file..."));
    // The system's own text: the modem's line, then the file's version.
    QVERIFY2(shown.value(2).startsWith(QStringLiteral("Error: Unexpected Modem hardware version 3C"))
                 && shown.value(2).endsWith(QStringLiteral(" 41")),
             qPrintable(shown.join('|')));
    // Three texts in all: one from the first click and two from the second.
    QCOMPARE(shown.size(), 3);
}

// --- a write cut part of the way ---------------------------------------------------

// The link drops in the middle of the first PUT packet: a message says the
// modem may hold a mix of old and new settings and offers the backup taken
// before; taking the offer puts the modem's settings back.
void TstMainWindowService::cutWriteOffersTheBackup()
{
    ModemSim sim;
    // Keys the form does not know make the write two packets; the drop
    // falls into the second.
    const QString longValue(300, QLatin1Char('v'));
    QVERIFY2(sim.start({"--tcp", "0", "--set", "APN1=before.apn", "--set", "ZZA1=" + longValue, "--set",
                        "ZZA2=" + longValue, "--set", "ZZA3=" + longValue, "--drop-after", "1300"},
                       false),
             qPrintable(sim.errorString()));
    // Taken before any command reaches the modem; the last check compares the modem's whole state
    // with it.
    const QMap<QString, QString> before = sim.state();
    // The backup's read and its login stay below the drop; the PUT does not.
    QString message;
    ModalDriver driver(
        connectTo(sim, {QStringLiteral("tcp"), QStringLiteral("1234"), QString()}, [&](QMessageBox *box) {
            if (box->objectName() != QLatin1String("messageWriteCut"))
                return false;
            message = box->text() + QLatin1Char('\n') + box->informativeText();
            // The button is found by its label, which ties the test to the English text. If the
            // label is missing nothing is clicked, although the handler reports the box as
            // answered.
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == QLatin1String("Write the Backup Back"))
                    button->click();
            }
            return true;
        }));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done; 3 settings cannot be shown by the form"));
    // Two fields are changed so that the write carries values the modem does not hold. A
    // write-back that missed either would show in the final comparison of states.
    requireChild<QLineEdit>(m_window.get(), QStringLiteral("txtAPN1"))->setText(QStringLiteral("after.apn"));
    requireChild<QSpinBox>(m_window.get(), QStringLiteral("PTC1"))->setValue(4321);
    action("actionWriteSettings")->trigger();
    QVERIFY2(message.contains(QStringLiteral("The modem may now hold a mix of old and new settings.")),
             qPrintable(message));
    // Still one file at the end: writing the backup back does not take another one. The message
    // has to name this file, so the user can find it later.
    QCOMPARE(backupFiles().size(), 1);
    QVERIFY2(message.contains(backupFiles().first()), qPrintable(message));
    QCOMPARE(status(),
             QStringLiteral("The backup is written back: the modem holds its settings from before the write"));
    // The count covers both the write that was cut and the write-back after it.
    QCOMPARE(countOf(sim.receivedCommands(), QStringLiteral("PUT=")), 3);
    QCOMPARE(sim.state(), before);
}

// --- the signal monitor over a cable ----------------------------------------------

// Nothing is polled before Start; from Start to Stop one link: STOP once
// at the start, START once at the end.
void TstMainWindowService::signalMonitorHoldsOneCableLink()
{
    ModemSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()}));
    action("actionSignal_Monitor")->trigger();
    // The monitor is not modal: the action has returned and the window is found as a child of the
    // main window, so the test can work it directly.
    auto *monitor = m_window->findChild<SignalMonitor *>();
    QVERIFY(monitor);
    requireChild<QSpinBox>(monitor, QStringLiteral("spinInterval"))->setValue(1);
    // Gives a poll that should not happen time to show up before the command list is checked to be
    // empty.
    QTest::qWait(300);
    QCOMPARE(sim.receivedCommands(), QStringList());

    QTest::mouseClick(requireChild<QPushButton>(monitor, QStringLiteral("btnStart")), Qt::LeftButton);
    // Three readings are enough to tell one held link from a new login for each reading; the wait
    // ends after 20 seconds at the latest.
    QTRY_VERIFY_WITH_TIMEOUT(monitor->series().size() >= 3, 20000);
    QTest::mouseClick(requireChild<QPushButton>(monitor, QStringLiteral("btnStop")), Qt::LeftButton);
    QVERIFY(sim.waitForCommand(QStringLiteral("START")));
    const QStringList commands = sim.receivedCommands();
    // With at least three INFO requests between them, a single STOP and a single START show that
    // the link was not reopened for each reading.
    QCOMPARE(countOf(commands, QStringLiteral("STOP=")), 1);
    QCOMPARE(countOf(commands, QStringLiteral("START=")), 1);
    QCOMPARE(commands.first(), QStringLiteral("STOP=1234\r"));
    QCOMPARE(commands.last(), QStringLiteral("START=1234\r"));
    QVERIFY(countOf(commands, QStringLiteral("INFO=")) >= 3);
    // Stop must also release the channel, so that the port is not held while the monitor window
    // stays open.
    QVERIFY(!m_window->channel()->isConnected());
    monitor->close();
}

// --- keys the form cannot show -------------------------------------------------------

void TstMainWindowService::readNamesTheKeysTheFormCannotShow()
{
    ModemSim sim;
    // Two kinds of key are set: the form has no field for ZZZZ and XYZW, while it knows BDRT but
    // cannot show the value 17. Together they make the three settings counted in the status.
    QVERIFY2(sim.start({"--set", "ZZZZ=1", "--set", "XYZW=abc", "--set", "BDRT=17"}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim, {QStringLiteral("serial"), QStringLiteral("1234"), QString()}));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done; 3 settings cannot be shown by the form"));
    const QString tip = m_window->statusBar()->toolTip();
    QVERIFY2(tip.contains(QStringLiteral("Values the form cannot show: BDRT")), qPrintable(tip));
    // The unknown keys are listed in alphabetical order, not in the order they were set.
    QVERIFY2(tip.contains(QStringLiteral("Keys the form does not know: XYZW, ZZZZ")), qPrintable(tip));
    // Kept, and written back as they came.
    action("actionAutomaticBackups")->setChecked(false);
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // Read from the simulator's state after the write: values the form never showed must survive a
    // read followed by a write.
    QCOMPARE(sim.state().value(QStringLiteral("ZZZZ")), QStringLiteral("1"));
    QCOMPARE(sim.state().value(QStringLiteral("XYZW")), QStringLiteral("abc"));
}

// --- the status bar --------------------------------------------------------------------

// A text longer than the fixed window's status bar is whole in its tool tip.
void TstMainWindowService::longStatusIsWholeInTheToolTip()
{
    ModemSim sim;
    // A write cut in its second packet: the error and the warning about a
    // mix are longer than the status bar.
    const QString longValue(300, QLatin1Char('v'));
    QVERIFY2(sim.start({"--tcp", "0", "--set", "ZZA1=" + longValue, "--set", "ZZA2=" + longValue, "--set",
                        "ZZA3=" + longValue, "--drop-after", "1300"},
                       false),
             qPrintable(sim.errorString()));
    // An unshown window need not have its final layout, and the comparison of text and bar width
    // needs the real one.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // No answer callback is given, so a message box about the cut write gets its default button
    // and the error stays in the status bar.
    ModalDriver driver(connectTo(sim, {QStringLiteral("tcp"), QStringLiteral("1234"), QString()}));
    action("actionAutomaticBackups")->setChecked(false);
    action("actionReadSettings")->trigger();
    action("actionWriteSettings")->trigger();
    const QString shown = status();
    QVERIFY2(shown.startsWith(QStringLiteral("Error: ")), qPrintable(shown));
    // Makes sure the text really is too wide for the bar; otherwise the tool tip comparison would
    // say nothing about long texts.
    QVERIFY2(m_window->statusBar()->fontMetrics().horizontalAdvance(shown) > m_window->statusBar()->width(),
             qPrintable(shown));
    QCOMPARE(m_window->statusBar()->toolTip(), shown);
}

// Supplies a main function that creates the QApplication and runs the test slots. The include
// after it is needed because the Q_OBJECT class is declared in a source file, so its generated
// code has to be compiled here.
QTEST_MAIN(TstMainWindowService)
#include "tst_mainwindowservice.moc"
