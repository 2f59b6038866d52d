/*
 * Drives the main window through its own widgets and actions and checks the hints it shows around
 * the values. Qt Test calls init() before and cleanup() after each test function, and each data
 * row, so every case works on a newly opened window. Widgets are found by object name, which ties
 * the tests to those names. Only the test of change marks reads from a simulated modem, since a
 * change is measured against the last read.
 */
#include "app/mainwindow.h"
#include "settings/vsettings.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

// What the form tells beyond the values: which fields the user changed
// since the read, the secrets masked, and each field's key and range.
class TstMainWindowMarks : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void changedFieldsAndTheirTabsAreMarked();
    void secretsAreMaskedWithAReveal();
    void toolTipsNameKeyRangeAndDefault_data();
    void toolTipsNameKeyRangeAndDefault();
    void toolTipsFollowTheLanguage();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return requireChild<T>(m_window.get(), QLatin1String(name));
    }
    QStringList markedTabs() const;
};

void TstMainWindowMarks::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions.
    QVERIFY(setUpTestProgram());
}

void TstMainWindowMarks::init()
{
    openWindow();
}

void TstMainWindowMarks::cleanup()
{
    closeWindow();
}

// Gives object names in tab order, not titles, so the result can be compared in either language.
QStringList TstMainWindowMarks::markedTabs() const
{
    QStringList marked;
    auto *tabs = child<QTabWidget>("tabWidget");
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).startsWith(QStringLiteral("\u25CF ")))
            marked << tabs->widget(i)->objectName();
    }
    return marked;
}

void TstMainWindowMarks::changedFieldsAndTheirTabsAreMarked()
{
    ModemSim sim;
    QVERIFY(sim.start());
    const QString port = sim.ptyPath();
    // The driver must exist before the trigger, because it answers the dialog that the read opens.
    ModalDriver driver([port](QWidget *dialog) { QVERIFY(acceptDirectSerial(dialog, port, QStringLiteral("1234"))); });
    child<QAction>("actionReadSettings")->trigger();
    // The read finishes through the event loop, so wait for its final message before touching any
    // field.
    QTRY_COMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Done"));
    // Values filled in by the read itself must not count as changes.
    QVERIFY(markedTabs().isEmpty());

    auto *apn = child<QLineEdit>("txtAPN1");
    auto *packet = child<QSpinBox>("MPSZ");
    QVERIFY(!apn->font().bold());
    apn->setText(apn->text() + QStringLiteral(".edited"));
    // Picks a value that differs from the one read: 512 becomes 511, anything else becomes 512.
    packet->setValue(packet->value() == 512 ? 511 : 512);
    QVERIFY(apn->font().bold());
    QVERIFY(packet->font().bold());
    QVERIFY(!child<QLineEdit>("txtLOG1")->font().bold());
    QCOMPARE(markedTabs(), QStringList({"tabMode", "tab"}));

    // Undone by hand, the mark goes.
    apn->setText(apn->text().chopped(7));
    // Chopping the 7 characters of ".edited" restores the value read, so the mark must follow the
    // comparison, not the mere fact of an edit.
    QVERIFY(!apn->font().bold());
    QCOMPARE(markedTabs(), QStringList({"tabMode"}));
    // The marks survive a change of language, on the retranslated titles.
    child<QAction>("actionRussian")->trigger();
    // Wait for the new title, or the next check could still see the old ones.
    QTRY_VERIFY(child<QTabWidget>("tabWidget")->tabText(1) != QStringLiteral("SIM Card"));
    QCOMPARE(markedTabs(), QStringList({"tabMode"}));
    QVERIFY(packet->font().bold());
}

void TstMainWindowMarks::secretsAreMaskedWithAReveal()
{
    for (const char *name : {"txtPSW1", "txtPSW2", "txtPIN1", "txtPIN2"}) {
        auto *secret = child<QLineEdit>(name);
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        // The reveal action is a child of its field, named for example txtPSW1_reveal.
        auto *reveal = secret->findChild<QAction *>(QLatin1String(name) + QStringLiteral("_reveal"));
        QVERIFY2(reveal, name);
        reveal->trigger();
        QCOMPARE(secret->echoMode(), QLineEdit::Normal);
        // The action is a toggle, so a second trigger must mask the text again.
        reveal->trigger();
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
    }
    QCOMPARE(child<QLineEdit>("txtAPN1")->echoMode(), QLineEdit::Normal);
}

void TstMainWindowMarks::toolTipsNameKeyRangeAndDefault_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("number") << "MPSZ"
                            << QStringList{"Maximun TCP Packet Size (key MPSZ)", "from 1 to 1024",
                                           "Factory default: 1024"};
    QTest::newRow("text") << "txtAPN1" << QStringList{"(key APN1)", "up to 25 characters"};
    QTest::newRow("choice") << "NET1" << QStringList{"(key NET1)", "0 = Auto", "1 = 2G", "2 = 3G"};
    // The list holds only required parts; the absence of a default is checked in the test body.
    QTest::newRow("secret, no default shown") << "txtPSW1" << QStringList{"(key PSW1)", "up to 25 characters"};
    QTest::newRow("host") << "IPC2" << QStringList{"(key IPC2)", "Server 2", "IP address or a host name"};
}

void TstMainWindowMarks::toolTipsNameKeyRangeAndDefault()
{
    QFETCH(QString, widget);
    QFETCH(QStringList, says);
    const QString tip = requireChild<QWidget>(m_window.get(), widget)->toolTip();
    // Each part may stand anywhere in the tip, in any letter case; a failure prints the whole tip.
    for (const QString &part : says)
        QVERIFY2(tip.contains(part, Qt::CaseInsensitive), qPrintable(tip));
    if (widget == QLatin1String("txtPSW1"))
        QVERIFY2(!tip.contains(QStringLiteral("default"), Qt::CaseInsensitive), qPrintable(tip));
}

void TstMainWindowMarks::toolTipsFollowTheLanguage()
{
    const QString english = child<QSpinBox>("MPSZ")->toolTip();
    child<QAction>("actionRussian")->trigger();
    QTRY_VERIFY(child<QSpinBox>("MPSZ")->toolTip() != english);
    // The key is the same in every language, so it must survive the translation.
    QVERIFY(child<QSpinBox>("MPSZ")->toolTip().contains(QStringLiteral("MPSZ")));
}

QTEST_MAIN(TstMainWindowMarks)
#include "tst_mainwindowmarks.moc"
