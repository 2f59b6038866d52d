#include "app/mainwindow.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

namespace {
// The letter after the one "&" that is no "&&"; a null QChar when none.
QChar mnemonic(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// Every item of a menu without a mnemonic, or sharing one with another.
QStringList mnemonicFaults(const QString &where, const QList<QAction *> &actions)
{
    QStringList faults;
    QMap<QChar, QString> taken;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QChar key = mnemonic(action->text());
        if (key.isNull())
            faults << where + QStringLiteral(": \"%1\" has no mnemonic").arg(action->text());
        else if (taken.contains(key))
            faults << where + QStringLiteral(": \"%1\" and \"%2\" share Alt+%3").arg(taken.value(key), action->text(), key);
        else
            taken.insert(key, action->text());
        if (action->menu())
            faults << mnemonicFaults(action->text(), action->menu()->actions());
    }
    return faults;
}
} // namespace

// The window from the keyboard alone: menus and their mnemonics, the
// frequent actions' shortcuts, the program's questions answered by their
// buttons' mnemonics, and fields that refuse what they cannot use.
class TstMainWindowKeyboard : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyMenuItemHasItsOwnMnemonic_data();
    void everyMenuItemHasItsOwnMnemonic();
    void altLetterOpensItsMenu();
    void shortcutsStartTheirActions_data();
    void shortcutsStartTheirActions();
    void questionsAreAnsweredByMnemonic();
    void connectionDialogTakesEnterAndEscape();
    void serverAddressThatIsNoneIsRefused();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }
    void showWindow();
};

void TstMainWindowKeyboard::initTestCase()
{
    QVERIFY(setUpTestProgram());
}

void TstMainWindowKeyboard::init()
{
    openWindow();
}

void TstMainWindowKeyboard::cleanup()
{
    closeWindow();
}

void TstMainWindowKeyboard::showWindow()
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstMainWindowKeyboard::everyMenuItemHasItsOwnMnemonic_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Russian") << "ru";
}

void TstMainWindowKeyboard::everyMenuItemHasItsOwnMnemonic()
{
    QFETCH(QString, language);
    child<QAction>(language == QLatin1String("ru") ? "actionRussian" : "actionEnglish")->trigger();
    if (language == QLatin1String("ru"))
        QTRY_COMPARE(m_window->menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    const QStringList faults = mnemonicFaults(QStringLiteral("menu bar"), m_window->menuBar()->actions());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The connection group's buttons too.
    for (const char *name : {"btnConfiguration", "btnDisconnect"})
        QVERIFY2(!mnemonic(child<QPushButton>(name)->text()).isNull(), name);
}

void TstMainWindowKeyboard::altLetterOpensItsMenu()
{
    showWindow();
    QTest::keyClick(m_window.get(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), child<QMenu>("menuDevice"));
    // Down to Read Settings, whose Enter asks for a connection.
    ModalDriver driver;
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
    QTRY_VERIFY(!driver.seen.isEmpty());
    QCOMPARE(driver.seen.first(), QStringLiteral("Connect"));
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // F10 opens the first menu.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), child<QMenu>("menuFile"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

void TstMainWindowKeyboard::shortcutsStartTheirActions_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("opens");
    // With no modem chosen, a modem's action asks for the connection first.
    QTest::newRow("F5 Read Settings") << QKeySequence(Qt::Key_F5) << "Connect";
    QTest::newRow("F6 Compare with Modem") << QKeySequence(Qt::Key_F6) << "Connect";
    QTest::newRow("Ctrl+I Info") << QKeySequence(Qt::CTRL | Qt::Key_I) << "Connect";
    QTest::newRow("Ctrl+B Backups") << QKeySequence(Qt::CTRL | Qt::Key_B) << "BackupsDialog";
    QTest::newRow("Ctrl+O Load Settings") << QKeySequence(Qt::CTRL | Qt::Key_O) << "QFileDialog";
}

void TstMainWindowKeyboard::shortcutsStartTheirActions()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, opens);
    showWindow();
    ModalDriver driver;
    QTest::keySequence(m_window.get(), keys);
    QTRY_VERIFY(!driver.seen.isEmpty());
    QCOMPARE(driver.seen.first(), opens);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// Unsaved edits and Load: the question's buttons carry mnemonics, and
// Alt+D discards as the Discard button does.
void TstMainWindowKeyboard::questionsAreAnsweredByMnemonic()
{
    showWindow();
    child<QLineEdit>("txtAPN1")->setText(QStringLiteral("edited.apn"));
    QVERIFY(m_window->hasUnsavedChanges());
    QStringList buttons;
    ModalDriver driver([&buttons](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box) {
            ModalDriver::reject(dialog);
            return;
        }
        QApplication::setActiveWindow(box);
        QVERIFY(QTest::qWaitForWindowActive(box));
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        QTest::keyClick(box, Qt::Key_D, Qt::AltModifier);
    });
    child<QAction>("actionLoadSettings")->trigger();
    QCOMPARE(driver.seen, QStringList({"QMessageBox", "QFileDialog"}));
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&Cancel", "&Discard", "&Save"}));
}

void TstMainWindowKeyboard::connectionDialogTakesEnterAndEscape()
{
    showWindow();
    // Escape closes it without a channel.
    {
        ModalDriver escape([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QTest::keyClick(m_window.get(), Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(escape.seen, QStringList({"Connect"}));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(m_window->channel(), nullptr);
    }

    // Enter in the password field is OK.
    ModalDriver enter([](QWidget *dialog) {
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        auto *internet = dialog->findChild<QGroupBox *>(QStringLiteral("groupInternet"));
        auto *address = dialog->findChild<QLineEdit *>(QStringLiteral("txtIP"));
        auto *port = dialog->findChild<QLineEdit *>(QStringLiteral("txtPort"));
        QMetaObject::invokeMethod(internet, "clicked", Q_ARG(bool, true));
        address->setText(QStringLiteral("127.0.0.1"));
        port->setText(QStringLiteral("4001"));
        password->setFocus();
        QTest::keyClicks(password, QStringLiteral("1234"));
        QTest::keyClick(password, Qt::Key_Return);
    });
    child<QPushButton>("btnConfiguration")->click();
    QTRY_COMPARE(enter.seen, QStringList({"Connect"}));
    QTRY_VERIFY(m_window->channel() != nullptr);
}

// "512" typed as Server 2's address is refused at the field, and Write
// Settings says so before it asks for a modem.
void TstMainWindowKeyboard::serverAddressThatIsNoneIsRefused()
{
    showWindow();
    child<QRadioButton>("radioModeClient")->click();
    auto *server2 = child<QLineEdit>("IPC2");
    server2->setFocus();
    server2->selectAll();
    QTest::keyClicks(server2, QStringLiteral("512"));
    QCOMPARE(server2->text(), QStringLiteral("512"));
    QVERIFY(!server2->hasAcceptableInput());
    QVERIFY(server2->toolTip().contains(QStringLiteral("Not an IP address or a host name")));

    child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    QString message;
    ModalDriver driver([&message](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            message = box->text();
        ModalDriver::reject(dialog);
    });
    child<QAction>("actionWriteSettings")->trigger();
    QCOMPARE(driver.seen, QStringList({"QMessageBox"}));
    QVERIFY2(message.contains(QStringLiteral("\"512\"")), qPrintable(message));
    QCOMPARE(child<QTabWidget>("tabWidget")->currentIndex(), 0);
    QCOMPARE(m_window->focusWidget(), server2);
    QCOMPARE(m_window->channel(), nullptr);

    // A name or an address goes.
    QTest::keyClicks(server2, QStringLiteral("modem-7.example"));
    QVERIFY(server2->hasAcceptableInput());
    QVERIFY(!server2->toolTip().contains(QStringLiteral("Not an IP address or a host name")));
}

QTEST_MAIN(TstMainWindowKeyboard)
#include "tst_mainwindowkeyboard.moc"
