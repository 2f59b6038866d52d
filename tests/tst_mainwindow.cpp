#include "app/endingsignals.h"
#include "app/mainwindow.h"
#include "app/progress.h"
#include "app/connect.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vcommlog.h"
#include "app/vcommlogdialog.h"
#include "app/vcommlogview.h"
#include "settings/vsettings.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// A channel whose closing takes a while, as a dial-up hang-up does: it
// reports connected(false) only when the test says so.
class SlowClosingChannel : public TestChannel
{
    Q_OBJECT

public:
    using TestChannel::TestChannel;
    // The base version is not called, so nothing reports the channel closed; the call is counted
    // here by hand for the same reason.
    void close() override { ++closeCount; }
    // The qualified name goes past the override above, which would merely count once more.
    void finishClosing() { VChannel::close(); }
};

// A channel whose opening waits for the line, as a direct serial channel
// does between STOP and the login: the window is still live meanwhile.
class SlowOpeningChannel : public TestChannel
{
    Q_OBJECT

public:
    using TestChannel::TestChannel;
    // Waits before the base class opens, so the connected state is reported after the delay and
    // the window still looks disconnected during it. An open() on a connected channel skips the
    // wait.
    bool open() override
    {
        if (!isConnected())
            waitForEvent(openDelayMs);
        return TestChannel::open();
    }
    // Has to be clearly longer than the 50 ms after which connectionRefusedWhileChannelIsBusy()
    // clicks, or the click would come after the opening.
    int openDelayMs = 300;
};

// A channel whose closing runs an event loop, as the real ones do (START
// pause, hang-up, TCP disconnect), and that closes when deleted, as they do.
// It counts every open asked for while it closes.
class ClosingWithEventsChannel : public TestChannel
{
    Q_OBJECT

public:
    // The counter belongs to the caller and must outlive the channel: the tests read it after the
    // channel has been deleted.
    explicit ClosingWithEventsChannel(int *opensWhileClosing)
        : m_opensWhileClosing(opensWhileClosing)
    {
    }
    // Called here because the override can still be reached while this part of the object exists;
    // in a base destructor the call would no longer arrive at it, and deleting the channel would
    // not run the event loop.
    ~ClosingWithEventsChannel() override { close(); }

    bool open() override
    {
        // m_closing is true just during the wait in close(), so an open() before or after that
        // wait is not counted.
        if (m_closing)
            ++*m_opensWhileClosing;
        return TestChannel::open();
    }
    void close() override
    {
        // An explicit close and the destructor both end up here; the flag lets the wait run once.
        // It is set before the wait, so a close() coming in from the event loop returns at once.
        // It is not reset, so one object serves for one closing.
        if (m_closed)
            return;
        m_closed = true;
        m_closing = true;
        // The base class closes after this wait, so a channel that was connected still counts as
        // connected for these 300 ms. A timer set to 50 ms fires well inside them.
        waitForEvent(300);
        m_closing = false;
        TestChannel::close();
    }

private:
    int *m_opensWhileClosing;
    bool m_closing = false;
    bool m_closed = false;
};

} // namespace

class TstMainWindow : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void slotsAndTheirWiring();
    void connectionGroupFollowsChannel();
    void timeCountsWhileAnOperationRuns();
    void disconnectWithoutChannelChangesNothing();
    void disconnectShowsDisconnectingUntilClosed_data();
    void disconnectShowsDisconnectingUntilClosed();
    void communicationLogIsModeless();
    void guardWithoutChannelAsksForOne_data();
    void guardWithoutChannelAsksForOne();
    void guardWithClosedChannelGoesOn_data();
    void guardWithClosedChannelGoesOn();
    void serviceDialogsComeUp_data();
    void serviceDialogsComeUp();
    void cancelledConnectionKeepsChannel();
    void acceptedConnectionReplacesChannel();
    void connectionRefusedWhileChannelIsBusy();
    void replacedChannelIsNotUsedWhileItCloses_data();
    void replacedChannelIsNotUsedWhileItCloses();
    void closingWindowStartsNothingWhileChannelCloses();
    void serviceCommandsAgainstModem_data();
    void serviceCommandsAgainstModem();
    void cableModemIsStartedAfterAFailure_data();
    void cableModemIsStartedAfterAFailure();
    void endingSignalCancelsAndCloses_data();
    void endingSignalCancelsAndCloses();

private:
    // These helpers look the widget up at each call instead of keeping pointers, because m_window
    // is a different object from case to case and is even replaced within slotsAndTheirWiring().
    QString status() const { return m_window->statusBar()->currentMessage(); }
    QString connectionStatus() const { return child<QLabel>("lblConnectionStatus")->text(); }
    QString connectionTime() const { return child<QLabel>("lblConnectionTime")->text(); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    // The bytes behind qPrintable() live until the end of this expression, and child() wraps them
    // without copying, so the name must not be kept beyond the lookup.
    QAction *action(const QString &name) const { return child<QAction>(qPrintable(name)); }
    QString commLogText() const;

    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }
};

void TstMainWindow::initTestCase()
{
    // Runs once, before the first window is made. If it fails, QtTest runs none of the cases.
    QVERIFY(setUpTestProgram());
}

void TstMainWindow::init()
{
    // These cases pin the exact exchanges of one operation; the inventory's
    // question who the modem is (INFO on a channel's first opening) is
    // tried in tst_mainwindowinventory.
    openWindow({{QStringLiteral("Inventory/Enabled"), false}});
}

void TstMainWindow::cleanup()
{
    // Also runs after closingWindowStartsNothingWhileChannelCloses(), which leaves m_window empty,
    // so closeWindow() has to cope with there being no window.
    closeWindow();
}

QString TstMainWindow::commLogText() const
{
    VCommLogDialog *dialog = m_window->commLogDialog();
    // Flushed first, so that entries the view has not written out yet are in the text browser when
    // it is read.
    dialog->logView()->flush();
    return dialog->findChild<QTextBrowser *>(QStringLiteral("textBrowser"))->toPlainText();
}

void TstMainWindow::startState()
{
    QCOMPARE(status(), QStringLiteral("Ready"));
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QCOMPARE(connectionTime(), QStringLiteral("Connection Time: 0 sec"));
    QVERIFY(!button("btnDisconnect")->isEnabled());
    QVERIFY(button("btnConfiguration")->isEnabled());
    // The title carries the version number, so this line changes with it.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Brenox 1.0.4"));
    QVERIFY(!m_window->channel());
    QVERIFY(!m_window->commLogDialog()->isVisible());
    QVERIFY(!m_window->progress()->isVisible());
}

namespace {
QStringList warningsSeen;
// Write Default Settings asks before it starts and offers a read after it:
// go ahead, and leave the form as it is. False for any other dialog.
bool answerServiceQuestions(QWidget *dialog)
{
    auto *box = qobject_cast<QMessageBox *>(dialog);
    if (!box)
        return false;
    if (box->objectName() == QLatin1String("questionDefaultSettings")) {
        box->button(QMessageBox::Yes)->click();
        return true;
    }
    if (box->objectName() == QLatin1String("questionReadAfterDefaults")) {
        box->button(QMessageBox::No)->click();
        return true;
    }
    if (box->objectName() == QLatin1String("questionReset")) {
        box->button(QMessageBox::Yes)->click();
        return true;
    }
    return false;
}

// Collects warnings and anything graver while it is installed; debug and info messages are dropped
// so that they cannot fail the comparison. Nothing is passed on to the previous handler.
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warningsSeen << message;
}
} // namespace

// The slots in the order others rely on; the by-name wiring at construction
// finds a signal for each slot meant for it and warns about nothing.
void TstMainWindow::slotsAndTheirWiring()
{
    QStringList names;
    const QMetaObject &meta = MainWindow::staticMetaObject;
    // Starting at methodOffset() leaves out what the base classes declare, and the filter below
    // leaves out signals. Signatures come back normalised, so spacing and parameter names in the
    // header do not matter.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Slot)
            names << QString::fromLatin1(meta.method(i).methodSignature());
    }
    // A list comparison, so adding, removing or reordering slots in the class fails here, not just
    // renaming one.
    QCOMPARE(names, (QStringList{"on_actionEnglish_triggered()", "on_actionRussian_triggered()",
                                 "on_actionReadSettings_triggered()", "on_actionWriteSettings_triggered()",
                                 "on_actionLoadSettings_triggered()", "on_actionSaveSettings_triggered()",
                                 "on_actionDefaultSettings_triggered()", "on_btnConfiguration_clicked()",
                                 "on_channelConnected(bool)", "on_btnDisconnect_clicked()",
                                 "on_actionCommunication_Log_triggered()", "on_actionPassword_Change_triggered()",
                                 "on_actionFirmwareUpgrade_triggered()", "on_actionReset_triggered()",
                                 "on_actionInfo_triggered()", "on_timer()"}));

    // The old window goes before the handler is installed, so messages from its destruction do not
    // count. The new one is built under the handler, because Qt complains about an on_..._... slot
    // without a matching signal at the moment it connects by name.
    m_window.reset();
    warningsSeen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    m_window.reset(new MainWindow);
    // Restored before the comparison: a failing QCOMPARE returns from the function and would leave
    // the handler installed for the following cases.
    qInstallMessageHandler(previous);
    QCOMPARE(warningsSeen, QStringList());
}

// A channel that stays connected (dial-up, TCP): the group mirrors it, the
// time counts, and a language switch meanwhile keeps both.
void TstMainWindow::connectionGroupFollowsChannel()
{
    auto *channel = new TestChannel;
    // With keeps set the channel stays open until close() is called.
    // guardWithClosedChannelGoesOn() leaves it unset, and there the operation ends with the
    // channel closed.
    channel->keeps = true;
    m_window->adoptChannel(channel);
    // Adopting makes the window the channel's owner through the Qt parent, which is why the tests
    // create channels with new and do not delete them. It hands over the progress and the log too,
    // but does not open the channel.
    QCOMPARE(channel->parent(), m_window.get());
    QCOMPARE(channel->progress(), m_window->progress());
    QCOMPARE(channel->commLog(), m_window->commLogDialog()->commLog());
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));

    QVERIFY(channel->open());
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Connected"));
    QVERIFY(button("btnDisconnect")->isEnabled());
    QVERIFY(!button("btnConfiguration")->isEnabled());
    QCOMPARE(connectionTime(), QStringLiteral("Connection Time: 0 sec"));
    // Polled, because the label changes when the window's timer fires; 3 seconds leave room for a
    // slow machine, as the text stands for about one second.
    QTRY_COMPARE_WITH_TIMEOUT(connectionTime(), QStringLiteral("Connection Time: 1 sec"), 3000);

    action("actionEnglish")->trigger();
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Connected"));
    // Compared with zero and not with "1 sec", because another tick may have come since the wait
    // above.
    QVERIFY(connectionTime() != QStringLiteral("Connection Time: 0 sec"));

    channel->close();
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QCOMPARE(connectionTime(), QStringLiteral("Connection Time: 0 sec"));
    QVERIFY(!button("btnDisconnect")->isEnabled());
    QVERIFY(button("btnConfiguration")->isEnabled());
    QCOMPARE(m_window->channel(), channel);
    QCOMPARE(status(), QStringLiteral("Ready"));
}

// The operation's waits keep the timer firing: a modem that takes over a
// second to answer a Reset shows the time going up meanwhile.
void TstMainWindow::timeCountsWhileAnOperationRuns()
{
    auto *channel = new TestChannel;
    channel->keeps = true;
    channel->timeoutMs = 5000;
    ScriptedModem modem(channel);
    modem.answers.insert("RST", QByteArray());
    modem.onCommand = [channel](const QByteArray &mnemonic, int) {
        if (mnemonic == "RST")
            channel->fake->feedLater(1800, "OK\r\n");
    };
    m_window->adoptChannel(channel);
    QVERIFY(channel->open());

    QStringList seen;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { seen << connectionTime(); });
    watch.start(100);
    ModalDriver driver([](QWidget *dialog) { QVERIFY(answerServiceQuestions(dialog)); });
    action("actionReset")->trigger();
    watch.stop();
    QCOMPARE(status(), QStringLiteral("Done"));
    QVERIFY2(seen.contains(QStringLiteral("Connection Time: 1 sec")), qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY(channel->isConnected());
}

// Goes through the meta-object, since click() does nothing on a disabled button. invokeMethod()
// returns false when there is no such slot, so a rename fails here as well.
void TstMainWindow::disconnectWithoutChannelChangesNothing()
{
    // The button is disabled then; the slot itself must cope all the same.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "on_btnDisconnect_clicked"));
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QCOMPARE(connectionTime(), QStringLiteral("Connection Time: 0 sec"));
    QCOMPARE(status(), QStringLiteral("Ready"));
    QVERIFY(!m_window->channel());
}

void TstMainWindow::disconnectShowsDisconnectingUntilClosed_data()
{
    QTest::addColumn<bool>("slowClose");
    QTest::newRow("closes at once") << false;
    QTest::newRow("closing takes a while") << true;
}

void TstMainWindow::disconnectShowsDisconnectingUntilClosed()
{
    QFETCH(bool, slowClose);

    auto *channel = slowClose ? new SlowClosingChannel : new TestChannel;
    channel->keeps = true;
    m_window->adoptChannel(channel);
    QVERIFY(channel->open());
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Connected"));

    button("btnDisconnect")->click();
    QCOMPARE(channel->closeCount, 1);
    // The time goes back to zero at the click itself; in the slow row the channel has not yet
    // reported that it is closed.
    QCOMPARE(connectionTime(), QStringLiteral("Connection Time: 0 sec"));
    if (slowClose) {
        QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnecting..."));
        // The group waits for the channel's own report, so the button stays enabled until
        // finishClosing() below delivers it.
        QVERIFY(button("btnDisconnect")->isEnabled());
        // The cast is sound because slowClose also chose the class above.
        static_cast<SlowClosingChannel *>(channel)->finishClosing();
    }
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QCOMPARE(connectionTime(), QStringLiteral("Connection Time: 0 sec"));
    QVERIFY(!button("btnDisconnect")->isEnabled());
    QVERIFY(button("btnConfiguration")->isEnabled());
    // The channel stays current: the next action opens it again.
    QCOMPARE(m_window->channel(), channel);
}

void TstMainWindow::communicationLogIsModeless()
{
    VCommLogDialog *dialog = m_window->commLogDialog();
    // Gives the log some content, so that the text comparison at the end does not compare two
    // empty strings.
    dialog->commLog()->log(QByteArrayLiteral("OK\r\n"), false);
    const QString text = commLogText();

    action("actionCommunication_Log")->trigger();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(dialog->parentWidget(), m_window.get());

    // Moved away from where it first came up, so that a second trigger that placed the dialog anew
    // would change the geometry compared below.
    dialog->move(dialog->pos() + QPoint(37, 23));
    const QRect geometry = dialog->geometry();
    action("actionCommunication_Log")->trigger();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), geometry);
    QCOMPARE(commLogText(), text);
    QCOMPARE(status(), QStringLiteral("Ready"));
}

void TstMainWindow::guardWithoutChannelAsksForOne_data()
{
    QTest::addColumn<QString>("actionName");
    for (const char *name : {"actionReadSettings", "actionWriteSettings", "actionReset", "actionDefaultSettings",
                             "actionInfo", "actionPassword_Change", "actionFirmwareUpgrade"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Cancelling the connection dialog ends the action: no status text, no
// channel, and the action's own dialog does not come up.
void TstMainWindow::guardWithoutChannelAsksForOne()
{
    QFETCH(QString, actionName);

    // A copy taken before the action, to show that a cancelled read or write leaves the settings
    // alone.
    const QVariantMap before = m_window->settings()->map();
    ModalDriver driver([this](QWidget *dialog) {
        QCOMPARE(dialog->parentWidget(), m_window.get());
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    action(actionName)->trigger();
    // The whole list is compared: for Change Password, a second entry would mean that its own
    // dialog came up although no channel was chosen.
    QCOMPARE(driver.seen, QStringList{"Connect"});
    QCOMPARE(status(), QStringLiteral("Ready"));
    QVERIFY(!m_window->channel());
    QCOMPARE(m_window->settings()->map(), before);
}

void TstMainWindow::guardWithClosedChannelGoesOn_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QByteArray>("mnemonic");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Reset") << "actionReset" << QByteArray("RST") << QByteArray("OK\r\n") << "Done";
    QTest::newRow("Write Default Settings")
        << "actionDefaultSettings" << QByteArray("DEF") << QByteArray("OK\r\n") << "Done";
    QTest::newRow("Read Settings") << "actionReadSettings" << QByteArray("GET") << QByteArray("MODE=1\r\nOK\r\n")
                                   << "Done";
    QTest::newRow("Write Settings") << "actionWriteSettings" << QByteArray("PUT") << QByteArray("OK\r\n") << "Done";
    QTest::newRow("Write Settings, error line")
        << "actionWriteSettings" << QByteArray("PUT") << QByteArray("ERROR: 1\r\n") << "Error: Flash write failed";
    QTest::newRow("Reset, error line") << "actionReset" << QByteArray("RST") << QByteArray("ERROR: 0\r\n")
                                       << "Error: Invalid password";
}

// A channel that is current but closed is used as it is: no dialog asks.
void TstMainWindow::guardWithClosedChannelGoesOn()
{
    QFETCH(QString, actionName);
    QFETCH(QByteArray, mnemonic);
    QFETCH(QByteArray, answer);
    QFETCH(QString, outcome);

    auto *channel = new TestChannel;
    channel->setPassword(QStringLiteral("pw"));
    ScriptedModem modem(channel);
    modem.answers.insert(mnemonic, answer);
    m_window->adoptChannel(channel);
    QVERIFY(!channel->isConnected());
    // The one operation alone: the backup before it and the check after a
    // write are tried elsewhere.
    action("actionAutomaticBackups")->setChecked(false);
    action("actionVerifyAfterWriting")->setChecked(false);

    ModalDriver driver([](QWidget *dialog) {
        if (!answerServiceQuestions(dialog))
            ModalDriver::reject(dialog);
    });
    action(actionName)->trigger();
    // Only the question before the defaults and the offer to read after,
    // or the question before a reset.
    const QStringList asked = actionName == QLatin1String("actionDefaultSettings")
                                  ? QStringList{"QMessageBox", "QMessageBox"}
                              : actionName == QLatin1String("actionReset") ? QStringList{"QMessageBox"}
                                                                           : QStringList();
    QCOMPARE(driver.seen, asked);
    QCOMPARE(status(), outcome);
    QCOMPARE(channel->openCount, 1);
    QVERIFY(!modem.commands.isEmpty());
    QVERIFY2(modem.commands.first().startsWith(QString::fromLatin1(mnemonic + "=pw")),
             qPrintable(modem.commands.join(QLatin1Char('|'))));
    // The operation closed the channel; the window did not replace it.
    QCOMPARE(m_window->channel(), channel);
    QVERIFY(!channel->isConnected());
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
}

void TstMainWindow::serviceDialogsComeUp_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("dialogClass");
    QTest::newRow("Info") << "actionInfo"
                          << "Info";
    QTest::newRow("Change Password") << "actionPassword_Change"
                                     << "PasswordChangeDlg";
    QTest::newRow("Firmware Update") << "actionFirmwareUpgrade"
                                     << "FirmwareUpgrade";
}

void TstMainWindow::serviceDialogsComeUp()
{
    QFETCH(QString, actionName);
    QFETCH(QString, dialogClass);

    auto *channel = new TestChannel;
    channel->setPassword(QStringLiteral("pw"));
    ScriptedModem modem(channel);
    modem.infoAnswer = "HARD=3C\r\nOK\r\n";
    m_window->adoptChannel(channel);

    QPointer<QWidget> shown;
    QString infoShown;
    ModalDriver driver([&](QWidget *dialog) {
        shown = dialog;
        QCOMPARE(dialog->parentWidget(), m_window.get());
        if (auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtInfo")))
            infoShown = text->toPlainText();
        ModalDriver::reject(dialog);
    });
    action(actionName)->trigger();
    QCOMPARE(driver.seen, QStringList{dialogClass});
    // The dialog asks through the window's session, on the window's channel.
    if (dialogClass == QLatin1String("Info")) {
        QCOMPARE(modem.commands, QStringList{"INFO=pw"});
        QVERIFY2(infoShown.contains(QStringLiteral("3C")), qPrintable(infoShown));
    }
    // A dialog on the stack is gone once the action returns.
    QVERIFY(!shown);
    QCOMPARE(m_window->channel(), channel);
    QCOMPARE(status(), QStringLiteral("Ready"));
}

void TstMainWindow::cancelledConnectionKeepsChannel()
{
    auto *channel = new TestChannel;
    channel->setPassword(QStringLiteral("4321"));
    // Shows whether the window deleted the channel; comparing a plain pointer could not reveal
    // that.
    QPointer<TestChannel> alive(channel);
    m_window->adoptChannel(channel);

    QString shownPassword;
    ModalDriver driver([&](QWidget *dialog) {
        // Read inside the handler, while the dialog still exists. It shows that the dialog starts
        // out with the current channel's password.
        shownPassword = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->text();
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    button("btnConfiguration")->click();
    QCOMPARE(driver.seen, QStringList{"Connect"});
    QCOMPARE(shownPassword, QStringLiteral("4321"));
    QVERIFY(alive);
    QCOMPARE(m_window->channel(), channel);
    QCOMPARE(channel->password(), QStringLiteral("4321"));
    // Neither showing the dialog nor cancelling it may touch the current channel.
    QCOMPARE(channel->closeCount, 0);
    QCOMPARE(status(), QStringLiteral("Ready"));
}

void TstMainWindow::acceptedConnectionReplacesChannel()
{
    auto *old = new TestChannel;
    old->keeps = true;
    QPointer<TestChannel> alive(old);
    m_window->adoptChannel(old);
    QVERIFY(old->open());
    // While connected the button is off; the user disconnects first.
    button("btnDisconnect")->click();

    ModalDriver driver([](QWidget *dialog) {
        QVERIFY(acceptDirectSerial(dialog, QStringLiteral("ttyVLK7"), QStringLiteral("4321")));
    });
    button("btnConfiguration")->click();
    QCOMPARE(driver.seen, QStringList{"Connect"});
    QVERIFY(!alive);
    VChannel *serial = m_window->channel();
    QVERIFY(serial);
    QCOMPARE(serial->connectionSpec().medium(), VConnectionSpec::Medium::Serial);
    QCOMPARE(serial->connectionSpec().port(), VConnectionSpec::devicePath(QStringLiteral("ttyVLK7")));
    QCOMPARE(serial->password(), QStringLiteral("4321"));
    QCOMPARE(serial->parent(), m_window.get());
    QCOMPARE(serial->progress(), m_window->progress());
    QCOMPARE(serial->commLog(), m_window->commLogDialog()->commLog());
    // Built, not opened.
    QVERIFY(!serial->isOpen());
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QCOMPARE(status(), QStringLiteral("Ready"));
}

// While an operation is opening the channel (STOP pause, dialling), the
// connection group still offers "Connection". Replacing the channel then
// would delete it under the running operation.
void TstMainWindow::connectionRefusedWhileChannelIsBusy()
{
    auto *channel = new SlowOpeningChannel;
    channel->setPassword(QStringLiteral("pw"));
    ScriptedModem modem(channel);
    QPointer<TestChannel> alive(channel);
    m_window->adoptChannel(channel);

    bool clicked = false;
    QTimer::singleShot(50, this, [&] {
        QVERIFY(button("btnConfiguration")->isEnabled());
        button("btnConfiguration")->click();
        clicked = true;
    });
    ModalDriver driver([](QWidget *dialog) {
        if (!answerServiceQuestions(dialog))
            acceptDirectSerial(dialog, QStringLiteral("ttyVLK7"), QStringLiteral("pw"));
    });
    action("actionReset")->trigger();
    QVERIFY(clicked);
    // The question before the reset; no connection dialog.
    QCOMPARE(driver.seen, QStringList{"QMessageBox"});
    QVERIFY(alive);
    QCOMPARE(m_window->channel(), channel);
    QCOMPARE(status(), QStringLiteral("Done"));
    QCOMPARE(modem.commands, QStringList{"RST=pw"});

    // Once the operation is over, the dialog comes up again.
    driver.setHandler([](QWidget *dialog) { ModalDriver::reject(dialog); });
    button("btnConfiguration")->click();
    QCOMPARE(driver.seen, (QStringList{"QMessageBox", "Connect"}));
    QCOMPARE(m_window->channel(), channel);
}

void TstMainWindow::replacedChannelIsNotUsedWhileItCloses_data()
{
    QTest::addColumn<bool>("wasConnected");
    QTest::newRow("closed") << false;
    QTest::newRow("connected") << true;
}

// The old channel's closing keeps the window live; an action started then
// goes to the new channel, never to the one being deleted.
void TstMainWindow::replacedChannelIsNotUsedWhileItCloses()
{
    QFETCH(bool, wasConnected);

    int opensWhileClosing = 0;
    auto *old = new ClosingWithEventsChannel(&opensWhileClosing);
    old->keeps = true;
    QPointer<TestChannel> oldAlive(old);
    m_window->adoptChannel(old);
    if (wasConnected)
        QVERIFY(old->open());

    auto *next = new TestChannel;
    next->setPassword(QStringLiteral("pw"));
    ScriptedModem modem(next);
    ModalDriver driver([](QWidget *dialog) { QVERIFY(answerServiceQuestions(dialog)); });
    bool triggered = false;
    QTimer::singleShot(50, this, [&] {
        QVERIFY(oldAlive);
        action(QStringLiteral("actionReset"))->trigger();
        triggered = true;
    });
    m_window->adoptChannel(next);

    QVERIFY(triggered);
    QVERIFY(!oldAlive);
    QCOMPARE(opensWhileClosing, 0);
    QCOMPARE(driver.seen, QStringList{"QMessageBox"});
    QCOMPARE(m_window->channel(), next);
    QCOMPARE(modem.commands, QStringList{"RST=pw"});
    QCOMPARE(status(), QStringLiteral("Done"));
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QVERIFY(button("btnConfiguration")->isEnabled());
    QVERIFY(!button("btnDisconnect")->isEnabled());
}

// Closing the window closes its channel; an action reached meanwhile (a
// shortcut, a queued click) neither uses that channel nor asks for another.
void TstMainWindow::closingWindowStartsNothingWhileChannelCloses()
{
    int opensWhileClosing = 0;
    auto *channel = new ClosingWithEventsChannel(&opensWhileClosing);
    channel->keeps = true;
    m_window->adoptChannel(channel);
    QVERIFY(channel->open());

    ModalDriver driver;
    // Fetched before the reset, because action() goes through m_window, which is already empty
    // while the window is being destroyed.
    QPointer<QAction> reset = action(QStringLiteral("actionReset"));
    QPointer<QAction> read = action(QStringLiteral("actionReadSettings"));
    // Alive until the window's destructor has run.
    QPointer<MainWindow> window = m_window.get();
    bool triggered = false;
    QTimer::singleShot(50, this, [&] {
        QVERIFY(reset && read && window);
        reset->trigger();
        read->trigger();
        // Called by name, because the button is disabled while a channel is connected and would
        // ignore a click.
        QMetaObject::invokeMethod(window, "on_btnConfiguration_clicked");
        triggered = true;
    });
    // Destroys the window and with it the adopted channel, whose closing runs the event loop in
    // which the timer above fires.
    m_window.reset();

    QVERIFY(triggered);
    QCOMPARE(opensWhileClosing, 0);
    QCOMPARE(driver.seen, QStringList());
}

void TstMainWindow::cableModemIsStartedAfterAFailure_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("cancelOn"); // Cancel pressed once the modem has this command
    QTest::newRow("silent login") << QStringList{"--silent", "WRX"} << QString();
    // The argument is a command and an error number, so "WRX:0" makes the modem refuse the login.
    // The cancel rows need no failing login; there the button ends the operation.
    QTest::newRow("refused login") << QStringList{"--error", "WRX:0"} << QString();
    QTest::newRow("cancel in the pause after STOP") << QStringList() << QStringLiteral("STOP=1234\r");
    QTest::newRow("cancel during the exchange") << QStringList{"--silent", "RST"} << QStringLiteral("RST=1234\r");
}

// The window's operation over a cable: whatever ends it after STOP, the
// modem gets START before the port closes.
void TstMainWindow::cableModemIsStartedAfterAFailure()
{
    QFETCH(QStringList, simArgs);
    QFETCH(QString, cancelOn);

    ModemSim sim;
    QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
    action("actionAutomaticBackups")->setChecked(false);
    auto *channel = new VChannelDirectSerial;
    channel->setPortName(sim.ptyPath());
    channel->setPassword(QStringLiteral("1234"));
    m_window->adoptChannel(channel);

    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!cancelOn.isEmpty() && sim.receivedCommands().contains(cancelOn)) {
            m_window->progress()->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            poll.stop();
        }
    });
    poll.start(10);
    // The question before the reset; a refused login's message is closed.
    ModalDriver driver([](QWidget *dialog) {
        if (!answerServiceQuestions(dialog))
            ModalDriver::reject(dialog);
    });
    action("actionReset")->trigger();
    QVERIFY(status().startsWith(QStringLiteral("Error")));
    QVERIFY(!channel->isOpen());
    QVERIFY(sim.waitForCommand(QStringLiteral("START")));
    QCOMPARE(sim.receivedCommands().first(), QStringLiteral("STOP=1234\r"));
    QCOMPARE(sim.receivedCommands().last(), QStringLiteral("START=1234\r"));
    QVERIFY(sim.log().contains(QStringLiteral("# started")));
}

void TstMainWindow::endingSignalCancelsAndCloses_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP (a session logout)") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

// A signal that ends the program while an operation runs over a cable:
// the operation is cancelled, START follows STOP, and the window closes
// without asking about the unsaved form.
void TstMainWindow::endingSignalCancelsAndCloses()
{
    QFETCH(int, signalNumber);
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--silent"), QStringLiteral("RST")}), qPrintable(sim.errorString()));
    action("actionAutomaticBackups")->setChecked(false);
    auto *channel = new VChannelDirectSerial;
    channel->setPortName(sim.ptyPath());
    channel->setPassword(QStringLiteral("1234"));
    m_window->adoptChannel(channel);
    m_window->show();
    // The form holds edits that a close would otherwise ask about.
    m_window->settings()->setValue(QStringLiteral("APN1"), QStringLiteral("unsaved.example"));
    // Closing the last window would end the test program's event loops.
    qApp->setQuitOnLastWindowClosed(false);
    EndingSignals endingSignals;
    connect(&endingSignals, &EndingSignals::received, m_window.get(), &MainWindow::endOnSignal);

    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (sim.receivedCommands().contains(QStringLiteral("RST=1234\r"))) {
            poll.stop();
            ::raise(signalNumber);
        }
    });
    poll.start(10);
    // The question before the reset.
    ModalDriver driver([](QWidget *dialog) {
        if (!answerServiceQuestions(dialog))
            ModalDriver::reject(dialog);
    });
    action("actionReset")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
    qApp->setQuitOnLastWindowClosed(true);
    QVERIFY(sim.waitForCommand(QStringLiteral("START")));
    QCOMPARE(sim.receivedCommands().last(), QStringLiteral("START=1234\r"));
    QVERIFY(status().startsWith(QStringLiteral("Error")));
}

void TstMainWindow::serviceCommandsAgainstModem_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Reset") << "actionReset" << QStringList() << "RST"
                           << "Done";
    QTest::newRow("Write Default Settings") << "actionDefaultSettings" << QStringList() << "DEF"
                                            << "Done";
    QTest::newRow("Reset, flash error") << "actionReset" << QStringList{"--error", "RST:1"} << "RST"
                                        << "Error: Flash write failed";
    QTest::newRow("Write Default Settings, flash error")
        << "actionDefaultSettings" << QStringList{"--error", "DEF:1"} << "DEF"
        << "Error: Flash write failed";
}

// The whole path a user takes: no channel yet, the connection dialog with
// a typed port, the direct serial preamble, the command, the closing.
void TstMainWindow::serviceCommandsAgainstModem()
{
    QFETCH(QString, actionName);
    QFETCH(QStringList, simArgs);
    QFETCH(QString, command);
    QFETCH(QString, outcome);

    ModemSim sim;
    QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
    const QVariantMap before = m_window->settings()->map();
    // The command alone: the backup before it is tried elsewhere.
    action("actionAutomaticBackups")->setChecked(false);

    ModalDriver driver([&](QWidget *dialog) {
        if (!answerServiceQuestions(dialog))
            QVERIFY(acceptDirectSerial(dialog, sim.ptyPath(), QStringLiteral("1234")));
    });
    action(actionName)->trigger();
    QCOMPARE(driver.seen.value(0), QStringLiteral("Connect"));
    // Both ask first.
    QVERIFY(driver.seen.size() > 1);
    QCOMPARE(status(), outcome);

    QVERIFY(sim.waitForCommand(QStringLiteral("START")));
    QCOMPARE(sim.receivedCommands(), (QStringList{"STOP=1234\r", "WRX=1234\r", command + "=1234\r", "START=1234\r"}));
    QCOMPARE(m_window->settings()->map(), before);
    QCOMPARE(connectionStatus(), QStringLiteral("Connection Status: Disconnected"));
    QVERIFY(m_window->channel());
    QCOMPARE(m_window->channel()->connectionSpec().medium(), VConnectionSpec::Medium::Serial);

    // The communication log saw both directions, the password masked.
    const QString log = commLogText();
    QVERIFY2(log.contains(QStringLiteral("<OUT>:")) && log.contains(QStringLiteral("<IN>:")), qPrintable(log));
    for (const QString &masked : {QStringLiteral("STOP=****."), QStringLiteral("WRX=****."),
                                  command + QStringLiteral("=****."), QStringLiteral("START=****.")})
        QVERIFY2(log.contains(masked), qPrintable(masked + QLatin1Char('\n') + log));
    QVERIFY2(!log.contains(QStringLiteral("1234")) && !log.contains(QStringLiteral("31 32 33 34")), qPrintable(log));
    const QString answer = outcome == QLatin1String("Done") ? QStringLiteral("OK..") : QStringLiteral("ERROR: 1..");
    QVERIFY2(log.contains(answer), qPrintable(log));
}

// Creates the QApplication that the widgets need. The include below brings in the moc output,
// which has to be compiled here because the Q_OBJECT classes are declared in this source file and
// not in a header.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
