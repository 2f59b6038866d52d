#include "app/firmwareupgrade.h"
#include "app/mainwindow.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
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
#include <QPlainTextEdit>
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
            faults
                << where
                       + QStringLiteral(": \"%1\" and \"%2\" share Alt+%3").arg(taken.value(key), action->text(), key);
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
    // Round until every wanted input is met (the chain may hold others: a
    // view that is disabled for now, say).
    for (int i = 0; i < 4 * wanted.size() + 4 && !(QSet<QWidget *>(wanted) - reached).isEmpty(); ++i) {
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
// Where Tab goes against the way the eye reads (top to bottom, left to
// right): going round from the top left input, each step must reach an
// input on the same line further right, or one on a line below. A line is
// the band of half the smaller input's height around its top.
QStringList againstReadingOrder(QWidget *window)
{
    QList<QWidget *> chain;
    QWidget *start = QApplication::focusWidget();
    if (!start)
        return {QStringLiteral("no focus")};
    for (QWidget *w = start;;) {
        if (!chain.contains(w))
            chain << w;
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (!w || w == start || chain.size() > 200)
            break;
    }
    const auto at = [window](QWidget *w) { return w->mapTo(window, QPoint(0, 0)); };
    const auto name = [](QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    int first = 0;
    for (int i = 1; i < chain.size(); ++i) {
        const QPoint a = at(chain.at(i)), b = at(chain.at(first));
        if (a.y() < b.y() - chain.at(first)->height() / 2
            || (qAbs(a.y() - b.y()) <= chain.at(first)->height() / 2 && a.x() < b.x()))
            first = i;
    }
    QStringList faults;
    for (int k = 1; k < chain.size(); ++k) {
        QWidget *before = chain.at((first + k - 1) % chain.size());
        QWidget *next = chain.at((first + k) % chain.size());
        const QPoint a = at(before), b = at(next);
        const int band = qMin(before->height(), next->height()) / 2;
        const bool sameLine = qAbs(b.y() - a.y()) <= band;
        if ((sameLine && b.x() <= a.x()) || (!sameLine && b.y() < a.y()))
            faults << QStringLiteral("Tab goes from %1 (%2,%3) back to %4 (%5,%6)")
                          .arg(name(before))
                          .arg(a.x())
                          .arg(a.y())
                          .arg(name(next))
                          .arg(b.x())
                          .arg(b.y());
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
    void everyWindowTakesTheKeyboard_data();
    void everyWindowTakesTheKeyboard();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }
    void showWindow();
    // Chooses the simulator over its pseudo-terminal, as a user does
    // through the connection dialog.
    bool connectTo(const ModemSim &sim);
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

bool TstMainWindowKeyboard::connectTo(const ModemSim &sim)
{
    bool accepted = false;
    ModalDriver driver([&](QWidget *dialog) { accepted = acceptDirectSerial(dialog, sim.ptyPath(), "1234"); });
    child<QPushButton>("btnConfiguration")->click();
    return accepted && m_window->channel() != nullptr;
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
    QTest::newRow("Ctrl+M Signal Monitor") << QKeySequence(Qt::CTRL | Qt::Key_M) << "Connect";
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
    QTest::addColumn<bool>("connected"); // to a simulated modem first
    QTest::addColumn<QString>("via"); // the dialog whose default button asks
    using K = QList<QKeySequence>;
    // A menu and its item by their letters, the English or the Russian.
    const auto menu = [](const char *language, int english, int item, int russian, int russianItem) {
        return qstrcmp(language, "ru") == 0 ? K{QKeySequence(Qt::ALT | russian), QKeySequence(russianItem)}
                                            : K{QKeySequence(Qt::ALT | english), QKeySequence(item)};
    };
    // The Russian letters of the menus: Сервис, Настройки, Инструменты; and
    // of their items.
    constexpr int Es = 0x0421, En = 0x041d, I = 0x0418, Ie = 0x0415, O = 0x041e, Pe = 0x041f, Em = 0x041c, U = 0x0423,
                  De = 0x0414;
    for (const char *language : {"en", "ru"}) {
        const bool ru = qstrcmp(language, "ru") == 0;
        const struct
        {
            const char *name;
            K keys;
            const char *window;
            bool modal;
            bool connected;
            const char *via = "";
        } windows[] = {
            {"Connection", K{QKeySequence(Qt::ALT | (ru ? De : Qt::Key_N))}, "Connect", true, false},
            {"Info", K{QKeySequence(Qt::CTRL | Qt::Key_I)}, "Info", true, true},
            {"Compare", K{QKeySequence(Qt::Key_F6)}, "CompareDialog", true, true},
            {"Backups", K{QKeySequence(Qt::CTRL | Qt::Key_B)}, "BackupsDialog", true, false},
            {"Reset question", menu(language, Qt::Key_R, Qt::Key_E, Es, Ie), "questionReset", true, true},
            {"Firmware Update", menu(language, Qt::Key_R, Qt::Key_F, Es, O), "FirmwareUpgrade", true, true},
            {"Flash question", menu(language, Qt::Key_R, Qt::Key_F, Es, O), "questionFirmwareUpdate", true, true,
             "FirmwareUpgrade"},
            {"Change Password", menu(language, Qt::Key_R, Qt::Key_P, Es, Pe), "PasswordChangeDlg", true, true},
            {"Preferences", menu(language, Qt::Key_S, Qt::Key_E, En, Em), "PreferencesDialog", true, false},
            {"Communication Log", K{QKeySequence(Qt::CTRL | Qt::Key_L)}, "VCommLogDialog", false, false},
            {"Signal Monitor", K{QKeySequence(Qt::CTRL | Qt::Key_M)}, "SignalMonitor", false, true},
            {"Batch", menu(language, Qt::Key_T, Qt::Key_B, I, Pe), "BatchWindow", false, false},
            {"Inventory", menu(language, Qt::Key_T, Qt::Key_V, I, U), "InventoryWindow", false, false},
            // The Tools windows' own keys.
            {"Batch by key", K{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)}, "BatchWindow", false, false},
            {"Inventory by key", K{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)}, "InventoryWindow", false, false},
        };
        for (const auto &w : windows)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(w.name), QLatin1String(language))))
                << QString::fromLatin1(language) << w.keys << QString::fromLatin1(w.window) << w.modal << w.connected
                << QString::fromLatin1(w.via);
    }
}

// Opened from the keyboard, each window's buttons, check boxes and labels
// carry their own letters (a label's takes the focus to its field), Tab
// reaches every enabled input in the order the eye reads them, and Escape
// closes it. A dialog nobody expected (the connection dialog of a window
// that needs a modem) fails the case instead of waiting for a hand.
void TstMainWindowKeyboard::everyWindowTakesTheKeyboard()
{
    QFETCH(QString, language);
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QString, window);
    QFETCH(bool, modal);
    QFETCH(bool, connected);
    QFETCH(QString, via);
    if (language == QLatin1String("ru")) {
        child<QAction>("actionRussian")->trigger();
        QTRY_COMPARE(m_window->menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    }
    ModemSim sim;
    if (connected) {
        // The hardware of the firmware file below.
        QVERIFY2(sim.start({"--info", "HARD=3C"}), qPrintable(sim.errorString()));
        QVERIFY(connectTo(sim));
    }
    QTemporaryDir files;
    const QString image = files.filePath(QStringLiteral("update.vka"));
    QVERIFY(ModemSim::makeImage(image, 0x3C, 2048));
    // Compare shows what differs: the form has an edit of its own.
    if (window == QLatin1String("CompareDialog"))
        child<QLineEdit>("txtAPN1")->setText(QStringLiteral("edited.apn"));
    showWindow();

    QStringList faults;
    bool closedByEscape = false;
    QString examined; // its class, as the driver names it
    const auto examine = [&](QWidget *shown) {
        examined = QString::fromLatin1(shown->metaObject()->className());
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
        faults << againstReadingOrder(shown);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Escape);
        closedByEscape = QTest::qWaitFor([shown] { return !shown->isVisible(); }, 5000);
    };
    const auto named = [&window](QWidget *w) {
        return w->objectName() == window || QLatin1String(w->metaObject()->className()) == window;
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
    QStringList unexpected;
    ModalDriver driver([&](QWidget *dialog) {
        if (modal && named(dialog)) {
            examine(dialog);
        } else if (QLatin1String(dialog->metaObject()->className()) == via) {
            // A file chosen and Enter: the question comes up in its turn.
            if (auto *update = qobject_cast<FirmwareUpgrade *>(dialog))
                update->setFileName(image);
            QApplication::setActiveWindow(dialog);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
        } else {
            unexpected << QString::fromLatin1(dialog->metaObject()->className());
        }
        if (dialog->isVisible())
            ModalDriver::reject(dialog);
    });
    pressAll();
    if (modal) {
        QTRY_VERIFY(!driver.seen.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(!examined.isEmpty(), qPrintable(driver.seen.join(' ')));
        // The dialog the question came from is the active one again once
        // the question is closed, and may be seen a second time before it
        // is closed in its turn (a slow machine, a sanitized build).
        QStringList seen = driver.seen;
        if (!via.isEmpty() && seen.size() == 3 && seen.last() == via)
            seen.removeLast();
        QVERIFY2(seen == (via.isEmpty() ? QStringList({examined}) : QStringList({via, examined})),
                 qPrintable(driver.seen.join(' ')));
    } else {
        QWidget *shown = nullptr;
        QTRY_VERIFY2((shown = [&named]() -> QWidget * {
                         for (QWidget *w : QApplication::topLevelWidgets()) {
                             if (w->isVisible() && named(w))
                                 return w;
                         }
                         return nullptr;
                     }()) != nullptr
                         || !unexpected.isEmpty(),
                     qPrintable(unexpected.join(' ')));
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("asked first: ") + unexpected.join(' ')));
        examine(shown);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(closedByEscape);
}

void TstMainWindowKeyboard::enterPressesTheDefaultButton_data()
{
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QString>("dialog");
    using K = QList<QKeySequence>;
    // Enter is Refresh in Info (the modem asked again), Close in Compare
    // (nothing written), Update in Firmware Update (no file: says so) and
    // Change in Change Password.
    QTest::newRow("Info") << K{QKeySequence(Qt::CTRL | Qt::Key_I)} << "Info";
    QTest::newRow("Compare") << K{QKeySequence(Qt::Key_F6)} << "CompareDialog";
    QTest::newRow("Firmware Update") << K{QKeySequence(Qt::ALT | Qt::Key_R), QKeySequence(Qt::Key_F)}
                                     << "FirmwareUpgrade";
    QTest::newRow("Change Password") << K{QKeySequence(Qt::ALT | Qt::Key_R), QKeySequence(Qt::Key_P)}
                                     << "PasswordChangeDlg";
}

void TstMainWindowKeyboard::enterPressesTheDefaultButton()
{
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QString, dialog);
    ModemSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QVERIFY(connectTo(sim));
    if (dialog == QLatin1String("CompareDialog"))
        child<QLineEdit>("txtAPN1")->setText(QStringLiteral("edited.apn"));
    showWindow();

    QStringList seen;
    int commandsBefore = -1;
    QString status;
    bool closedByEnter = false;
    ModalDriver driver([&](QWidget *shown) {
        if (shown->objectName() != dialog && QLatin1String(shown->metaObject()->className()) != dialog) {
            seen << QString::fromLatin1(shown->metaObject()->className());
            ModalDriver::reject(shown);
            return;
        }
        seen << dialog;
        QApplication::setActiveWindow(shown);
        QVERIFY(QTest::qWaitForWindowActive(shown));
        if (dialog == QLatin1String("PasswordChangeDlg")) {
            const auto fields = shown->findChildren<QLineEdit *>();
            for (QLineEdit *field : fields) {
                field->setFocus();
                QTest::keyClicks(field, QStringLiteral("abcd5678"));
            }
        }
        commandsBefore = sim.receivedCommands().size();
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
        QTest::keyClick(focus, Qt::Key_Return);
        closedByEnter = !shown->isVisible();
        if (auto *line = shown->findChild<QLabel *>(QStringLiteral("lblStatus")))
            status = line->text();
        if (shown->isVisible())
            ModalDriver::reject(shown);
    });
    for (int i = 0; i < keys.size(); ++i) {
        if (i > 0)
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        press(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : m_window.get(), keys.at(i));
    }
    QTRY_VERIFY(!seen.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(seen, QStringList({dialog}));
    QVERIFY(commandsBefore >= 0);
    if (dialog == QLatin1String("Info")) {
        QVERIFY2(sim.receivedCommands().size() > commandsBefore, "Enter asked the modem nothing");
        QCOMPARE(status, QStringLiteral("Done"));
        QVERIFY(!closedByEnter);
    } else if (dialog == QLatin1String("CompareDialog")) {
        QVERIFY(closedByEnter);
        // Neither taken (the edit stays) nor written.
        QCOMPARE(child<QLineEdit>("txtAPN1")->text(), QStringLiteral("edited.apn"));
        for (const QString &command : sim.receivedCommands())
            QVERIFY2(!command.startsWith(QLatin1String("PUT")), qPrintable(command));
    } else if (dialog == QLatin1String("FirmwareUpgrade")) {
        QCOMPARE(status, QStringLiteral("Error: Choose a firmware file first."));
    } else {
        QVERIFY2(sim.waitForCommand(QStringLiteral("PSW=1234;abcd5678")), qPrintable(status));
    }
}

QTEST_MAIN(TstMainWindowKeyboard)
#include "tst_mainwindowkeyboard.moc"
