#include "app/mainwindow.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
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

// Every button and check box of a window that shows text without a
// mnemonic, or sharing one with another.
QStringList buttonMnemonicFaults(QWidget *window)
{
    QStringList faults;
    QMap<QChar, QString> taken;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(button) && !qobject_cast<QCheckBox *>(button))
            continue;
        const QString text = button->text();
        bool hasLetter = false;
        for (const QChar c : text)
            hasLetter = hasLetter || c.isLetter();
        if (!hasLetter)
            continue; // "...": reached by Tab, named by its tool tip
        const QChar key = mnemonic(text);
        if (key.isNull())
            faults << QStringLiteral("\"%1\" has no mnemonic").arg(text);
        else if (taken.contains(key))
            faults << QStringLiteral("\"%1\" and \"%2\" share Alt+%3").arg(taken.value(key), text, key);
        else
            taken.insert(key, text);
    }
    // A label's letter takes the focus to its field: it is one of the
    // window's letters too, and it moves the focus where it says.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QChar key = mnemonic(label->text());
        if (key.isNull() || !label->isVisibleTo(window))
            continue;
        if (!label->buddy())
            faults << QStringLiteral("\"%1\" names no field").arg(label->text());
        else if (taken.contains(key))
            faults << QStringLiteral("\"%1\" and \"%2\" share Alt+%3").arg(taken.value(key), label->text(), key);
        else
            taken.insert(key, label->text());
        if (!label->buddy() || !label->buddy()->isEnabled())
            continue;
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget() ? QApplication::focusWidget() : window,
                            Qt::Key(key.toUpper().unicode()), QString(), Qt::AltModifier);
        QWidget *field = label->buddy()->focusProxy() ? label->buddy()->focusProxy() : label->buddy();
        if (QApplication::focusWidget() != field)
            faults << QStringLiteral("Alt+%1 of \"%2\" does not reach its field").arg(key, label->text());
    }
    return faults;
}

// Presses one key of a sequence as a keyboard would: a letter comes with
// its text, which menus match their items' letters against (a Russian
// letter has no Latin key of its own).
void press(QWidget *target, const QKeySequence &keys)
{
    for (int i = 0; i < keys.count(); ++i) {
        const auto modifiers = Qt::KeyboardModifiers(keys[i] & Qt::KeyboardModifierMask);
        const auto key = Qt::Key(keys[i] & ~Qt::KeyboardModifierMask);
        const QChar letter = key <= 0xffff ? QChar(key) : QChar();
        const QString text = letter.isLetter() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))
            ? QString(letter.toLower())
            : QString();
        QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
    }
}

// The enabled inputs of a window that Tab does not reach, pressing Tab
// from its first one around the whole chain.
QStringList unreachedByTab(QWidget *window)
{
    QSet<QWidget *> wanted;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && w->window() == window)
            wanted << w;
    }
    QSet<QWidget *> reached;
    for (int i = 0; i < 4 * wanted.size() + 4 && reached.size() < wanted.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        reached << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QStringList missing;
    for (QWidget *w : qAsConst(wanted)) {
        if (!reached.contains(w))
            missing << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    }
    missing.sort();
    return missing;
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
    void everyWindowTakesTheKeyboard_data();
    void everyWindowTakesTheKeyboard();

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

void TstMainWindowKeyboard::everyWindowTakesTheKeyboard_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QString>("window"); // object or class name
    QTest::addColumn<bool>("modal");
    using K = QList<QKeySequence>;
    // The Tools menu and its items by their letters: Alt+T, B (English),
    // Alt+И, П (Russian).
    const auto tools = [](const char *language, int english, int russian) {
        return qstrcmp(language, "ru") == 0 ? K{QKeySequence(Qt::ALT | Qt::Key(0x0418)), QKeySequence(russian)}
                                            : K{QKeySequence(Qt::ALT | Qt::Key_T), QKeySequence(english)};
    };
    constexpr int RuPe = 0x041f; // П
    for (const char *language : {"en", "ru"}) {
        const struct
        {
            const char *name;
            K keys;
            const char *window;
            bool modal;
        } windows[] = {
            {"Backups", K{QKeySequence(Qt::CTRL | Qt::Key_B)}, "BackupsDialog", true},
            {"Communication Log", K{QKeySequence(Qt::CTRL | Qt::Key_L)}, "VCommLogDialog", false},
            {"Batch", tools(language, Qt::Key_B, RuPe), "BatchWindow", false},
        };
        for (const auto &w : windows)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(w.name), QLatin1String(language))))
                << QString::fromLatin1(language) << w.keys << QString::fromLatin1(w.window) << w.modal;
    }
}

// Opened from the keyboard, each window's buttons and check boxes carry
// their own mnemonics, Tab reaches every enabled input and Escape closes it.
void TstMainWindowKeyboard::everyWindowTakesTheKeyboard()
{
    QFETCH(QString, language);
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QString, window);
    QFETCH(bool, modal);
    if (language == QLatin1String("ru")) {
        child<QAction>("actionRussian")->trigger();
        QTRY_COMPARE(m_window->menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    }
    showWindow();

    QStringList faults;
    bool closedByEscape = false;
    const auto examine = [&](QWidget *shown) {
        QApplication::setActiveWindow(shown);
        if (!QTest::qWaitForWindowActive(shown)) {
            faults << QStringLiteral("not active");
            return;
        }
        if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != shown)
            QTest::keyClick(shown, Qt::Key_Tab);
        faults << buttonMnemonicFaults(shown);
        const QStringList missed = unreachedByTab(shown);
        if (!missed.isEmpty())
            faults << QStringLiteral("Tab misses ") + missed.join(QLatin1String(", "));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Escape);
        closedByEscape = QTest::qWaitFor([shown] { return !shown->isVisible(); }, 5000);
    };

    // The first key goes to the window, each next one to the menu the key
    // before opened.
    const auto pressAll = [&keys, this] {
        for (int i = 0; i < keys.size(); ++i) {
            if (i > 0 && !QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000))
                return;
            QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : m_window.get();
            press(target, keys.at(i));
        }
    };
    if (modal) {
        ModalDriver driver([&](QWidget *dialog) {
            examine(dialog);
            if (dialog->isVisible())
                ModalDriver::reject(dialog);
        });
        pressAll();
        QTRY_COMPARE(driver.seen, QStringList({window}));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    } else {
        pressAll();
        QWidget *shown = nullptr;
        QTRY_VERIFY((shown = [&window]() -> QWidget * {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && (w->objectName() == window || QLatin1String(w->metaObject()->className()) == window))
                    return w;
            }
            return nullptr;
        }()) != nullptr);
        examine(shown);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(closedByEscape);
}

QTEST_MAIN(TstMainWindowKeyboard)
#include "tst_mainwindowkeyboard.moc"
