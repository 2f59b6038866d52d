/*
 * Builds the main form afresh for each test and compares it with fixed expectations: start
 * properties, neighbouring labels, placement, tabs, menus, focus order, retranslation and room for
 * texts. init makes a new window and fills it through setupUi, and cleanup destroys both, so a
 * test may change widgets without affecting the next one. The data functions fill tables, and the
 * function of the same name without "_data" runs once per row. Widgets are found by object name,
 * in two of the tables through the row's tag, so a renamed object has to be renamed in the tables
 * and name lists too.
 */
#include "app/mainformtexts.h"
#include "ui_mainwindow.h"

#include <QtTest>

#include <memory>

namespace {

// Expected entries of the event day boxes, in box order: "Every Day", seven weekdays, 31 day
// numbers and the last-day entry, 40 in all. The order matters because an entry is identified by
// its index. Both the widget table and the retranslation test read this list.
const QStringList eventDays = [] {
    QStringList days = {QStringLiteral("Every Day"), QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
                        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                        QStringLiteral("Saturday"),  QStringLiteral("Sunday")};
    // Day n lands at index n + 7: eight texts come before it, so "1" is at index 8 and "31" at 38.
    for (int day = 1; day <= 31; ++day)
        days << QString::number(day);
    // Takes index 39, right after "31".
    days << QStringLiteral("Last Day of Month");
    return days;
}();

// Hands every text back with "!" appended, so a retranslation is visible.
class MarkingTranslator : public QTranslator
{
public:
    // Called by Qt for each text looked up while the translator is installed. Only the class name
    // used as translation context decides whether a text is marked.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this translator has no entry, so texts of other contexts
        // fall back to their source text.
        if (qstrcmp(context, "MainWindow") != 0)
            return QString();
        // Source texts reach a translator as UTF-8, so they are decoded as such before the mark is
        // added.
        return QString::fromUtf8(sourceText) + QLatin1Char('!');
    }
    // The base class reports itself empty until translation data is loaded, and Qt sends no
    // language change event when an empty translator is installed. This one computes its texts and
    // has no data to load.
    bool isEmpty() const override { return false; }
};

} // namespace

// Qt Test runs the private slots as tests in the order declared, apart from the reserved names
// initTestCase, init and cleanup and the "_data" functions.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, while init and cleanup surround each test and, for a test
    // with a table, each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    void window();
    // Qt Test pairs a table with its test by name alone, so renaming widgets() means renaming this
    // slot as well.
    void widgets_data();
    void widgets();
    void labelsAndNotes_data();
    void labelsAndNotes();
    void placement_data();
    void placement();
    void tabs();
    void menus();
    void tabOrder();
    void exclusiveRadioGroups();
    void retranslationResetsTextsAndKeepsItemOrder();
    void nothingOverlapsOrIsCutOff();

private:
    // Searches the window's whole widget tree. The result is null when the name is missing or the
    // object is not a T, so callers check it before use.
    template<typename T = QWidget>
    T *widget(const QString &name) const
    {
        return window_->findChild<T *>(name);
    }
    // Where a widget is drawn, in the window's coordinates, so widgets of
    // different parents can be compared.
    QRect drawnAt(const QWidget *w) const { return QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size()); }

    // Owns the form's widgets through Qt's parent and child tree. It is declared before ui, so if
    // both are still set at the end, ui goes first and its pointers never outlive the widgets.
    std::unique_ptr<QMainWindow> window_;
    // Holds plain pointers to widgets that the window owns. They are usable only between init and
    // cleanup.
    std::unique_ptr<Ui::MainWindow> ui;
};

// Size hints and tab widths depend on the font, so it is set before any form is built. Another
// face or size would change the results of nothingOverlapsOrIsCutOff.
void TestMainForm::initTestCase()
{
    // The layout checks measure texts; use the face the form is drawn for.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
}

// Leaves the window hidden. Tests that only read geometry use the sizes given by setupUi, and
// nothingOverlapsOrIsCutOff shows the window itself.
void TestMainForm::init()
{
    window_.reset(new QMainWindow);
    ui.reset(new Ui::MainWindow);
    // Creates the widgets as descendants of the window and stores their addresses in ui, so both
    // objects must exist by now.
    ui->setupUi(window_.get());
}

// Also runs after a failed test, so a check that returns early leaves no widgets behind.
void TestMainForm::cleanup()
{
    // The pointers are dropped before the window deletes the widgets they refer to.
    ui.reset();
    window_.reset();
}

// Equal minimum and maximum sizes make the window fixed at 559 by 637, which is why the size grip
// is expected to be off.
void TestMainForm::window()
{
    QCOMPARE(window_->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window_->size(), QSize(559, 637));
    QCOMPARE(window_->minimumSize(), QSize(559, 637));
    QCOMPARE(window_->maximumSize(), QSize(559, 637));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Brenox"));
    QVERIFY(!ui->statusBar->isSizeGripEnabled());
    QCOMPARE(ui->groupConnection->size(), QSize(541, 61));
    QCOMPARE(ui->tabWidget->size(), QSize(541, 521));
    // QRect::bottom() is the last row inside the rectangle, so a box with top 10 and height 61
    // ends at 70. The strict comparison lets the tab widget start at the very next row but not
    // share one.
    QVERIFY(ui->groupConnection->geometry().bottom() < ui->tabWidget->geometry().top());
    QCOMPARE(ui->tabWidget->currentIndex(), 0);
}

// One row per widget: its kind, its parent and the properties it starts
// with. Keys other than Qt properties: "items" (a combo box's list),
// "ownEnabled" (not disabled by its own state, whatever its parent's),
// "digitsOnly" (the input method hint).
void TestMainForm::widgets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QVariantMap>("expected");

    // Adds one table row. The tag is the widget's object name, which widgets() reads back to find
    // it, so a name may appear only once in a meaningful way and must survive conversion to
    // Latin-1.
    auto row = [](const QString &name, const char *kind, const char *parent, QVariantMap expected) {
        // A row that says nothing about the enabled state still gets it checked: the widget must
        // not have been disabled itself.
        if (!expected.contains(QStringLiteral("ownEnabled")))
            expected.insert(QStringLiteral("ownEnabled"), true);
        QTest::newRow(qPrintable(name)) << QString::fromLatin1(kind) << QString::fromLatin1(parent) << expected;
    };
    // Prefix, suffix and special value text are expected to be empty, so the box shows the bare
    // number even at its minimum.
    auto spin = [&](const QString &name, const char *parent, int minimum, int maximum, int value, bool enabled = true) {
        row(name, "QSpinBox", parent,
            {{"minimum", minimum},
             {"maximum", maximum},
             {"value", value},
             {"ownEnabled", enabled},
             {"prefix", QString()},
             {"suffix", QString()},
             {"specialValueText", QString()}});
    };
    // An input mask would limit typing beyond maxLength and change what text() returns, so its
    // absence is checked for each edit made here.
    auto edit = [&](const QString &name, const char *parent, int maxLength, const QString &text = QString(),
                    bool enabled = true) {
        row(name, "QLineEdit", parent,
            {{"maxLength", maxLength}, {"text", text}, {"ownEnabled", enabled}, {"inputMask", QString()}});
    };
    auto check = [&](const QString &name, const char *parent, const QString &text, bool checked, bool enabled = true) {
        row(name, "QCheckBox", parent, {{"text", text}, {"checked", checked}, {"ownEnabled", enabled}});
    };
    // With a right-to-left layout the button's mark is drawn to the right of its text. Leaving the
    // argument out asserts the normal direction; it does not skip the check.
    auto radio = [&](const QString &name, const char *parent, const QString &text, bool checked, bool enabled = true,
                     bool rightToLeft = false) {
        row(name, "QRadioButton", parent,
            {{"text", text},
             {"checked", checked},
             {"ownEnabled", enabled},
             {"layoutDirection", rightToLeft ? Qt::RightToLeft : Qt::LeftToRight}});
    };
    // The first item is expected to be current at start. The whole list is compared, so a changed
    // order fails just as a changed text does.
    auto combo = [&](const QString &name, const char *parent, const QStringList &items, bool enabled = true) {
        row(name, "QComboBox", parent, {{"items", items}, {"currentIndex", 0}, {"ownEnabled", enabled}});
    };
    auto group = [&](const QString &name, const char *parent, const QString &title, bool enabled = true) {
        row(name, "QGroupBox", parent, {{"title", title}, {"checkable", false}, {"ownEnabled", enabled}});
    };
    // Passes no "ownEnabled", so row() fills in true. Being unchecked is not the same as being
    // disabled: the box has to stay enabled so that it can be ticked.
    auto checkableGroup = [&](const QString &name, const char *parent, const QString &title, bool checked) {
        row(name, "QGroupBox", parent, {{"title", title}, {"checkable", true}, {"checked", checked}});
    };
    auto label = [&](const QString &name, const char *parent, const QString &text, bool enabled = true) {
        row(name, "QLabel", parent, {{"text", text}, {"ownEnabled", enabled}});
    };
    // The flags are stored as an int so that widgets() compares them as a number with the value it
    // reads from the label.
    auto centredLabel = [&](const QString &name, const char *parent, const QString &text) {
        row(name, "QLabel", parent, {{"text", text}, {"alignment", int(Qt::AlignCenter)}});
    };

    // Connection group
    row("groupConnection", "QGroupBox", "centralWidget",
        {{"title", QString()},
         {"flat", true},
         {"styleSheet", QStringLiteral("#groupConnection{background-color:lightblue;}")}});
    // The ampersand is part of the expected text, so moving the mnemonic to another letter fails
    // here. menus() strips it before comparing.
    row("btnConfiguration", "QPushButton", "groupConnection", {{"text", QStringLiteral("Co&nnection")}});
    label("lblConnectionStatus", "groupConnection", QStringLiteral("Connection Status: Disconnected"));
    label("lblConnectionTime", "groupConnection", QStringLiteral("Connection Time: 0"));
    // Starts disabled, in step with the "Disconnected" status text above.
    row("btnDisconnect", "QPushButton", "groupConnection",
        {{"text", QStringLiteral("&Disconnect")}, {"ownEnabled", false}});

    // Mode
    radio("radioModeModem", "tabMode", QStringLiteral("Modem Mode"), true);
    // The three mode groups follow their radio buttons: the modem group is enabled because its
    // button is checked, while the client and server groups start disabled.
    group("groupModeModem", "tabMode", QString());
    check("APHN", "groupModeModem", QStringLiteral("Any Phone Number"), true);
    // The label and GCSD are disabled because APHN, which accepts any number, starts checked.
    label("lblModeModemPhoneGroup", "groupModeModem", QStringLiteral("Phone Group"), false);
    spin("GCSD", "groupModeModem", 0, 9, 0, false);
    radio("radioModeClient", "tabMode", QStringLiteral("Client Mode"), false);
    // Only the group itself is disabled. The boxes and fields in it are listed as enabled in their
    // own right, so enabling the group is enough to make them usable.
    group("groupModeClient", "tabMode", QString(), false);
    group("groupBox_3", "groupModeClient", QStringLiteral("Server 1"));
    edit("IPC1", "groupBox_3", 25);
    spin("PTC1", "groupBox_3", 1, 65535, 1);
    group("groupBox_4", "groupModeClient", QStringLiteral("Server 2"));
    edit("IPC2", "groupBox_4", 25);
    spin("PTC2", "groupBox_4", 1, 65535, 1);
    radio("radioModeServer", "tabMode", QStringLiteral("Server Mode"), false);
    group("groupModeServer", "tabMode", QString(), false);
    spin("PTSR", "groupModeServer", 1, 65535, 1);
    group("groupBox_8", "groupModeServer", QStringLiteral("Allowed IP Adresses"));
    // Compared by class name through QObject::inherits, so IPCtrl needs its own meta-object to be
    // recognised here.
    for (const char *name : {"EIP1", "EIP2", "EIP3", "EIP4"})
        row(name, "IPCtrl", "groupBox_8", {{"frameShape", QFrame::Box}, {"frameShadow", QFrame::Sunken}});
    group("groupModeServerClient", "tabMode", QString());
    spin("MPSZ", "groupModeServerClient", 1, 1024, 1024);
    spin("TRDT", "groupModeServerClient", 1, 9999, 300);
    spin("SITT", "groupModeServerClient", 1, 65535, 600);
    spin("DTAD", "groupModeServerClient", 0, 99, 1);

    // SIM Card
    radio("radioSIM1", "tab", QStringLiteral("SIM1"), true, true, true);
    centredLabel("label_20", "tab", QStringLiteral("Main SIM card"));
    radio("radioSIM2", "tab", QStringLiteral("SIM2"), false, false);
    check("chkSIM1Enable", "tab", QStringLiteral("Enable SIM Card"), true);
    check("chkSIM2Enable", "tab", QStringLiteral("Enable SIM Card"), false);
    // Both SIM groups hold the same widgets, with names that differ in the final digit. Only the
    // first group starts enabled, matching the two "Enable SIM Card" boxes above.
    for (int sim = 1; sim <= 2; ++sim) {
        const QString n = QString::number(sim);
        // Kept in a variable so that constData() stays valid for the calls below. row() copies the
        // characters into the table.
        const QByteArray groupName = "groupSIM" + n.toLatin1();
        group(QStringLiteral("groupSIM") + n, "tab", QStringLiteral("SIM") + n, sim == 1);
        check(QStringLiteral("chkROA") + n, groupName.constData(), QStringLiteral("Allow Rouming"), false);
        edit(QStringLiteral("txtAPN") + n, groupName.constData(), 25);
        edit(QStringLiteral("txtLOG") + n, groupName.constData(), 25);
        edit(QStringLiteral("txtPSW") + n, groupName.constData(), 25);
        // Written out without edit() because it also needs the digits-only hint. That hint selects
        // an on-screen keyboard and does not itself reject letters.
        row(QStringLiteral("txtPIN") + n, "QLineEdit", groupName.constData(),
            {{"maxLength", 4}, {"text", QString()}, {"digitsOnly", true}, {"inputMask", QString()}});
        combo(QStringLiteral("NET") + n, groupName.constData(),
              {QStringLiteral("Auto"), QStringLiteral("2G"), QStringLiteral("3G")});
    }
    group("groupBox_13", "tab", QString());
    spin("txtSIMSwapInterval", "groupBox_13", 5, 1440, 10);
    spin("txtRMNS", "groupBox_13", 5, 1440, 10);

    // PING
    spin("PPNG", "tab_2", 1, 65535, 1);
    checkableGroup("ESCH", "tab_2", QStringLiteral("Enable TCP socket check"), false);
    edit("SCH1_IP", "ESCH", 25);
    spin("SCH1_PORT", "ESCH", 1, 65535, 1);
    edit("SCH2_IP", "ESCH", 25);
    spin("SCH2_PORT", "ESCH", 1, 65535, 1);
    check("EDNS", "tab_2", QStringLiteral("Enable checking IP addresses of DNS servers"), false);
    checkableGroup("EPNG1", "tab_2", QStringLiteral("Enable PING check"), true);
    label("lblIPP1", "EPNG1", QStringLiteral("IP Address"));
    // One of the texts that retranslation puts back, see
    // retranslationResetsTextsAndKeepsItemOrder.
    edit("IPP1", "EPNG1", 25, QStringLiteral("dns.google"));
    label("lblIPP2", "EPNG1", QStringLiteral("IP Address"));
    edit("IPP2", "EPNG1", 25, QStringLiteral("one.one.one.one"));

    // Interfaces
    group("groupBox_10", "tab_3", QStringLiteral("Interface"));
    radio("MPRT_RS232", "groupBox_10", QStringLiteral("RS232"), true, true, true);
    centredLabel("label_55", "groupBox_10", QStringLiteral("Main Interface"));
    radio("MPRT_RS485", "groupBox_10", QStringLiteral("RS485(RS422)"), false);
    combo("MAPT", "groupBox_10",
          {QStringLiteral("Auxiliary Interface Off"), QStringLiteral("Both Interfaces On"),
           QStringLiteral("Bridge Mode Between Interfaces")});
    // Ten speeds from index 0. The retranslation test selects index 4, which is "9600", and relies
    // on the count of ten.
    combo("BDRT", "groupBox_10",
          {QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
           QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
           QStringLiteral("57600"), QStringLiteral("115200")});
    combo("BITS", "groupBox_10",
          {QStringLiteral("5 bit"), QStringLiteral("6 bit"), QStringLiteral("7 bit"), QStringLiteral("8 bit")});
    combo("PRTY", "groupBox_10",
          {QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("Space 0"), QStringLiteral("Mark 1"),
           QStringLiteral("No Parity")});
    combo("STOP", "groupBox_10", {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});

    // Phone Book
    label("label_4", "tab_4", QStringLiteral("Phone Number"));
    label("label_5", "tab_4", QStringLiteral("Phone Group"));
    row("phoneBook", "PhoneBook", "tab_4", {{"frameShape", QFrame::NoFrame}});

    // Access
    checkableGroup("DBEN", "tab_5", QStringLiteral("Internet"), true);
    // Server is the checked choice, so the address and port of the client choice are disabled on
    // their own while the server port is usable.
    radio("DBMD_C", "DBEN", QStringLiteral("Client"), false);
    edit("DBIP", "DBEN", 25, QString(), false);
    spin("DBPC", "DBEN", 1, 65535, 9001, false);
    radio("DBMD_S", "DBEN", QStringLiteral("Server"), true);
    spin("DBPS", "DBEN", 1, 65535, 9001);
    group("groupBox_15", "tab_5", QStringLiteral("CSD"));
    check("DBAF", "groupBox_15", QStringLiteral("Any Phone Number"), false);
    spin("DBPG", "groupBox_15", 0, 9, 1);

    // Restart/Time
    group("groupBox_16", "tab_6", QStringLiteral("Interval Timer"));
    check("RSIT", "groupBox_16", QStringLiteral("Enable"), true);
    label("lblRSHR", "groupBox_16", QStringLiteral("Reset Period"));
    spin("RSHR", "groupBox_16", 1, 99, 24);
    label("lblRSHR_2", "groupBox_16", QStringLiteral("1..99 hour(s)"));
    group("groupBox_17", "tab_6", QStringLiteral("Daily Timer"));
    check("RSDT", "groupBox_17", QStringLiteral("Enable"), true);
    label("lblDTHR", "groupBox_17",
          QStringLiteral("<html><head/><body><p align=\"center\">Reset Time (hh:mm)</p></body></html>"));
    spin("DTHR", "groupBox_17", 0, 23, 16);
    spin("DTMN", "groupBox_17", 0, 59, 30);
    group("groupBox_18", "tab_6", QStringLiteral("Phone Number to Reset"));
    spin("GPHR", "groupBox_18", 0, 9, 2);
    // A child of the tab page and not of groupNTP, although it is drawn inside that box. Otherwise
    // the disabled group would disable its own switch.
    check("NTPE", "tab_6", QStringLiteral("Enable"), false);
    group("groupNTP", "tab_6", QStringLiteral("NTP"), false);
    spin("NTPZ", "groupNTP", -47, 48, 0);
    for (const char *server : {"NTP1", "NTP2", "NTP3"}) {
        edit(QLatin1String(server), "groupNTP", 25);
        spin(QLatin1String(server) + QStringLiteral("_P"), "groupNTP", 1, 65535, 123);
    }

    // Schedule
    checkableGroup("WMMD", "tab_7", QStringLiteral("Exit sleep mode by schedule"), false);
    spin("WMWT_H", "WMMD", 0, 24, 1);
    spin("WMWT_M", "WMMD", 0, 59, 0);
    radio("WMTP", "WMMD", QStringLiteral("Period (hh:mm)"), true);
    spin("WMON_H", "WMMD", 0, 24, 6);
    spin("WMON_M", "WMMD", 0, 59, 0);
    radio("WMTP_2", "WMMD", QStringLiteral("Time (Enable Event hh:mm)"), false);
    // The frame is disabled because WMTP_2, the choice it belongs to, starts unchecked.
    row("frmTimes", "QFrame", "WMMD",
        {{"frameShape", QFrame::StyledPanel}, {"frameShadow", QFrame::Raised}, {"ownEnabled", false}});
    // Builds names such as WME1_EN, WME1_EV, WME1_H and WME1_M. Day and time are disabled one by
    // one as well as through the frame, so enabling the frame alone does not open them; the tick
    // box has to be on too.
    for (int event = 1; event <= 5; ++event) {
        const QString prefix = QStringLiteral("WME%1_").arg(event);
        check(prefix + QStringLiteral("EN"), "frmTimes", QStringLiteral("Time%1").arg(event), false);
        combo(prefix + QStringLiteral("EV"), "frmTimes", eventDays, false);
        spin(prefix + QStringLiteral("H"), "frmTimes", 0, 23, 0, false);
        spin(prefix + QStringLiteral("M"), "frmTimes", 0, 59, 0, false);
    }
    group("groupBox_21", "tab_7", QStringLiteral("Calls / SMS"));
    // Each of the two call options starts off, with its phone group field disabled to match. The
    // SMS texts below do not depend on them.
    check("WMES", "groupBox_21", QStringLiteral("Exit from sleep mode by incoming call"), false);
    spin("WMGI", "groupBox_21", 0, 9, 3, false);
    check("WMIS", "groupBox_21", QStringLiteral("Enter sleep mode by incoming call"), false);
    spin("WMGO", "groupBox_21", 0, 9, 4, false);
    edit("WMSI", "groupBox_21", 25, QStringLiteral("start"));
    edit("WMSO", "groupBox_21", 25, QStringLiteral("stop"));
}

// Checks one widget per row: that it exists, its class, its parent and then each expected
// property.
void TestMainForm::widgets()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QVariantMap, expected);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget *w = widget(name);
    QVERIFY2(w, qPrintable(name));
    // Subclasses of the named class pass as well. On failure the message is the actual class name.
    QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
    QVERIFY(w->parentWidget());
    // The direct parent is compared, so a widget moved into another box fails even if it is drawn
    // in the same place.
    QCOMPARE(w->parentWidget()->objectName(), parent);

    // The map is sorted by key, and the first mismatch ends the row, so a later key may be wrong
    // as well.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString key = it.key();
        const QVariant want = it.value();
        QVariant have;
        if (key == QLatin1String("items")) {
            auto *combo = qobject_cast<QComboBox *>(w);
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            have = items;
        } else if (key == QLatin1String("ownEnabled")) {
            // Qt sets this attribute when a widget is disabled itself, and leaves it clear when
            // the cause is a disabled parent or an unchecked group box. IPC1, for example, must
            // pass although it sits in the disabled groupModeClient, where isEnabled() would
            // return false.
            have = !w->testAttribute(Qt::WA_ForceDisabled);
        } else if (key == QLatin1String("alignment")) {
            have = int(qobject_cast<QLabel *>(w)->alignment());
        } else if (key == QLatin1String("digitsOnly")) {
            // Only this flag is tested, so other input hints on the field do not matter.
            have = bool(w->inputMethodHints() & Qt::ImhDigitsOnly);
        } else {
            // Covers the keys that are real Qt properties. An unknown name gives an invalid
            // variant, so a misspelt key fails and is not compared as an empty value.
            have = w->property(key.toLatin1().constData());
            QVERIFY2(have.isValid(), qPrintable(key));
        }
        const QString what = name + QLatin1Char('.') + key;
        // The expected value's type picks the comparison. Enum properties such as frameShape are
        // expected as ints, so the value read is converted with toInt(). A failure then reads like
        // "GCSD.maximum: 5".
        if (want.userType() == QMetaType::Int)
            QVERIFY2(have.toInt() == want.toInt(), qPrintable(what + QStringLiteral(": %1").arg(have.toInt())));
        else if (want.userType() == QMetaType::Bool)
            QVERIFY2(have.toBool() == want.toBool(), qPrintable(what));
        else if (want.userType() == QMetaType::QStringList)
            QVERIFY2(have.toStringList() == want.toStringList(), qPrintable(what));
        else
            QVERIFY2(have.toString() == want.toString(), qPrintable(what + QStringLiteral(": ") + have.toString()));
    }
}

// The label is the nearest label to the left of a field on its row, the
// note the nearest one to its right; both share the field's parent.
void TestMainForm::labelsAndNotes_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("note");

    // Leaving out the note means it is not checked, not that there must be none.
    auto row = [](const char *name, const QString &label, const QString &note = QString()) {
        QTest::newRow(name) << label << note;
    };
    const QString ip = QStringLiteral("IP Address");
    const QString port = QStringLiteral("Port");
    const QString colon = QStringLiteral(":");

    // Mode
    row("GCSD", QStringLiteral("Phone Group"));
    row("IPC1", ip);
    row("PTC1", port);
    row("IPC2", ip);
    row("PTC2", port);
    row("PTSR", QStringLiteral("Tcp Listen port"));
    row("MPSZ", QStringLiteral("Maximun TCP Packet Size"), QStringLiteral("(1..1024 bytes)"));
    row("TRDT", QStringLiteral("Packet Data Timeout"), QStringLiteral("(1..9999 ms)"));
    row("SITT", QStringLiteral("Socket Reconnection Interval"), QStringLiteral("(1..65535 sec)"));
    row("DTAD", QStringLiteral("Disconnection Timeout on No Data"), QStringLiteral("(0..99 min)"));
    // SIM Card
    for (const char *sim : {"1", "2"}) {
        const QByteArray n(sim);
        // The joined name lives until the end of the statement, and Qt Test keeps its own copy of
        // the tag.
        QTest::newRow(("txtAPN" + n).constData()) << QStringLiteral("APN") << QString();
        QTest::newRow(("txtLOG" + n).constData()) << QStringLiteral("Login") << QString();
        QTest::newRow(("txtPSW" + n).constData()) << QStringLiteral("Password") << QString();
        QTest::newRow(("txtPIN" + n).constData()) << QStringLiteral("PIN code") << QString();
        QTest::newRow(("NET" + n).constData()) << QStringLiteral("2G/3G Priority") << QString();
    }
    row("txtSIMSwapInterval", QStringLiteral("SIM card change interval"), QStringLiteral("5..1440 min"));
    row("txtRMNS", QStringLiteral("Main SIM card return interval"), QStringLiteral("5..1440 min"));
    // PING
    row("PPNG", QStringLiteral("Check Interval"), QStringLiteral("1..255min"));
    row("SCH1_IP", ip);
    row("SCH1_PORT", port);
    row("SCH2_IP", ip);
    row("SCH2_PORT", port);
    row("IPP1", ip);
    row("IPP2", ip);
    // Interfaces
    row("MAPT", QStringLiteral("Interface Commutation"));
    row("BDRT", QStringLiteral("Port Speed, bit/sec"));
    row("BITS", QStringLiteral("Bits"));
    row("PRTY", QStringLiteral("Parity"));
    row("STOP", QStringLiteral("Stop Bits"));
    // Access
    row("DBIP", ip);
    row("DBPC", port);
    row("DBPS", port);
    row("DBPG", QStringLiteral("Phone Group"));
    // Restart/Time
    row("RSHR", QStringLiteral("Reset Period"), QStringLiteral("1..99 hour(s)"));
    // QLabel::text() returns the markup as it was set, not the text as drawn, so the tags belong
    // to the expectation.
    row("DTHR", QStringLiteral("<html><head/><body><p align=\"center\">Reset Time (hh:mm)</p></body></html>"));
    // The colon between hours and minutes is nearer to the minutes field than the caption is, so
    // it counts as that field's label.
    row("DTMN", colon);
    row("GPHR", QStringLiteral("Group"));
    row("NTPZ", QStringLiteral("Time Zone"));
    for (const char *server : {"1", "2", "3"}) {
        // Server "1" gives the rows "NTP1", labelled "NTP Server1: IP Address", and "NTP1_P",
        // labelled "Port".
        const QByteArray n(server);
        QTest::newRow(("NTP" + n).constData())
            << QStringLiteral("NTP Server%1: IP Address").arg(QLatin1String(server)) << QString();
        QTest::newRow(("NTP" + n + "_P").constData()) << port << QString();
    }
    // Schedule
    row("WMWT_H", QStringLiteral("Network operation period (hh:mm)"));
    row("WMWT_M", colon);
    row("WMON_M", colon);
    for (const char *event : {"WME1_M", "WME2_M", "WME3_M", "WME4_M", "WME5_M"})
        row(event, colon);
    row("WMGI", QStringLiteral("Phone group"));
    row("WMGO", QStringLiteral("Phone group"));
    row("WMSI", QStringLiteral("SMS text for sleep mode exit"));
    row("WMSO", QStringLiteral("SMS text for sleep mode enter"));
}

// Works on geometry relative to the shared parent, so no mapping is needed and the window need not
// be shown.
void TestMainForm::labelsAndNotes()
{
    QFETCH(QString, label);
    QFETCH(QString, note);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget *field = widget(name);
    QVERIFY2(field, qPrintable(name));
    const QRect at = field->geometry();
    // A label is on the row when its vertical centre lies within the field's height. For a field
    // from y 20 to 41, a label centred at 30 counts and one centred at 45 does not.
    auto sameRow = [&](const QRect &other) {
        return other.center().y() >= at.top() && other.center().y() <= at.bottom();
    };

    QLabel *left = nullptr;
    QLabel *right = nullptr;
    // Only direct children are looked at, so a label in another box cannot match even if it is
    // drawn beside the field.
    for (QObject *object : field->parentWidget()->children()) {
        auto *candidate = qobject_cast<QLabel *>(object);
        if (!candidate || !sameRow(candidate->geometry()))
            continue;
        const QRect g = candidate->geometry();
        // Among labels that end before the field starts, the one with the greatest right edge is
        // nearest. With right edges at 60 and 110 and a field starting at 120, the second wins.
        if (g.right() < at.left() && (!left || g.right() > left->geometry().right()))
            left = candidate;
        // The mirror case: of the labels that start after the field ends, the smallest left edge
        // wins.
        if (g.left() > at.right() && (!right || g.left() < right->geometry().left()))
            right = candidate;
    }
    QVERIFY2(left, qPrintable(name + QStringLiteral(": no label")));
    QCOMPARE(left->text(), label);
    // Without an expected note a label on the right is ignored, as it may belong to the next
    // field, like the port label beside an address.
    if (!note.isEmpty()) {
        QVERIFY2(right, qPrintable(name + QStringLiteral(": no note")));
        QCOMPARE(right->text(), note);
    }
}

// Arrangements the form promises: what lies right of, below or inside what.
// "inside" is about where a widget is drawn, whatever its parent.
void TestMainForm::placement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("relation");
    QTest::addColumn<QString>("other");

    // The tag, for instance "PTC1 rightOf IPC1", only names the row in the output. Here the
    // widgets are looked up from the columns.
    auto row = [](const char *name, const char *relation, const char *other) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(name, relation, other)))
            << QString::fromLatin1(name) << QString::fromLatin1(relation) << QString::fromLatin1(other);
    };
    // Connection group, left to right; the time under the status.
    row("lblConnectionStatus", "rightOf", "btnConfiguration");
    row("btnDisconnect", "rightOf", "lblConnectionStatus");
    row("lblConnectionTime", "below", "lblConnectionStatus");
    row("tabWidget", "below", "groupConnection");
    // Mode
    row("radioModeModem", "inside", "groupModeModem");
    row("radioModeClient", "inside", "groupModeClient");
    row("radioModeServer", "inside", "groupModeServer");
    row("PTC1", "rightOf", "IPC1");
    // The four address fields form two rows of two: EIP1 and EIP2 above, EIP3 and EIP4 below.
    row("EIP2", "rightOf", "EIP1");
    row("EIP3", "below", "EIP1");
    row("EIP4", "rightOf", "EIP3");
    row("EIP4", "below", "EIP2");
    // SIM Card
    row("label_20", "rightOf", "radioSIM1");
    row("radioSIM2", "rightOf", "label_20");
    row("groupSIM2", "rightOf", "groupSIM1");
    row("chkSIM1Enable", "inside", "groupSIM1");
    row("chkSIM2Enable", "inside", "groupSIM2");
    row("chkROA1", "below", "chkSIM1Enable");
    row("chkROA2", "below", "chkSIM2Enable");
    row("groupBox_13", "below", "groupSIM1");
    // PING
    row("SCH1_PORT", "rightOf", "SCH1_IP");
    row("SCH2_IP", "below", "SCH1_IP");
    row("IPP2", "below", "IPP1");
    // Interfaces
    row("label_55", "rightOf", "MPRT_RS232");
    row("MPRT_RS485", "rightOf", "label_55");
    // Phone Book
    row("label_5", "rightOf", "label_4");
    row("phoneBook", "below", "label_4");
    // Access
    row("DBIP", "below", "DBMD_C");
    row("DBPC", "rightOf", "DBIP");
    row("DBMD_S", "below", "DBIP");
    row("DBPS", "below", "DBMD_S");
    // Restart/Time
    row("NTPE", "inside", "groupNTP");
    row("NTPZ", "below", "NTPE");
    row("NTP1_P", "rightOf", "NTP1");
    // Schedule
    row("WMON_H", "below", "WMTP");
    row("WMTP_2", "below", "WMON_H");
    row("frmTimes", "below", "WMTP_2");
    row("WME1_EV", "rightOf", "WME1_EN");
    row("WME1_H", "rightOf", "WME1_EV");
    row("WME2_EN", "below", "WME1_EN");
    row("WME5_EN", "below", "WME4_EN");
    row("WMGI", "rightOf", "WMES");
    row("WMGO", "rightOf", "WMIS");
    row("WMIS", "below", "WMES");
}

void TestMainForm::placement()
{
    QFETCH(QString, name);
    QFETCH(QString, relation);
    QFETCH(QString, other);

    QWidget *w = widget(name);
    QWidget *o = widget(other);
    QVERIFY(w && o);
    // Both rectangles are brought into window coordinates first, because the two widgets may have
    // different parents.
    const QRect a = drawnAt(w);
    const QRect b = drawnAt(o);
    if (relation == QLatin1String("rightOf")) {
        // Needs a clear horizontal step and the first widget's centre within the other's height,
        // so something further right but on another row fails.
        QVERIFY(a.left() > b.right());
        QVERIFY(a.center().y() >= b.top() && a.center().y() <= b.bottom());
    } else if (relation == QLatin1String("below")) {
        // Looks at the vertical position alone; the widgets may be in different columns.
        QVERIFY(a.top() > b.bottom());
    } else {
        // Drawn in the first row of the box, under its top edge.
        QVERIFY(b.contains(a));
        // The first relation check fits anywhere in the box, so this one ties the widget to the
        // top. A button 17 pixels high must start less than 34 pixels below the box's top edge.
        QVERIFY(a.top() - b.top() < a.height() * 2);
    }
}

// Fixes the order as well as the texts, since pages are addressed by index elsewhere; the
// retranslation test reads the title at index 6.
void TestMainForm::tabs()
{
    const QStringList objects = {"tabMode", "tab", "tab_2", "tab_3", "tab_4", "tab_5", "tab_6", "tab_7"};
    const QStringList titles = {"Mode",       "SIM Card", "PING",         "Interfaces",
                                "Phone Book", "Access",   "Restart/Time", "Schedule"};
    // Comes first so that the loop never asks for a page that does not exist.
    QCOMPARE(ui->tabWidget->count(), objects.size());
    for (int i = 0; i < objects.size(); ++i) {
        QCOMPARE(ui->tabWidget->widget(i)->objectName(), objects.at(i));
        QCOMPARE(ui->tabWidget->tabText(i), titles.at(i));
    }
}

void TestMainForm::menus()
{
    // Turns a menu into a list of "objectName:text" entries with "-" for separators, so that one
    // comparison covers order, grouping, names and texts.
    auto describe = [](const QList<QAction *> &actions) {
        QStringList items;
        for (QAction *action : actions) {
            // The texts as shown; each item's mnemonic is the keyboard test's.
            const QString shown = QString(action->text()).remove(QLatin1Char('&'));
            if (action->isSeparator())
                items << QStringLiteral("-");
            else if (action->menu())
                items << action->menu()->objectName() + QLatin1Char(':') + shown;
            else
                items << action->objectName() + QLatin1Char(':') + shown;
        }
        return items;
    };

    QCOMPARE(describe(window_->menuBar()->actions()),
             QStringList({"menuFile:File", "menuDevice:Settings", "menuOptions:Service", "menuTools:Tools"}));
    QCOMPARE(describe(ui->menuFile->actions()),
             QStringList({"actionLoadSettings:Load Settings", "actionSaveSettings:Save Settings", "-",
                          "menuRecentFiles:Recent Files", "-", "actionExit:Exit"}));
    // Filled by the window from the preferences.
    QVERIFY(ui->menuRecentFiles->actions().isEmpty());
    QCOMPARE(describe(ui->menuDevice->actions()),
             QStringList({"actionReadSettings:Read Settings", "actionWriteSettings:Write Settings",
                          "actionDefaultSettings:Write Default Settings", "-",
                          "actionCompareWithModem:Compare with Modem...", "actionBackups:Backups...", "-",
                          "actionVerifyAfterWriting:Verify After Writing", "actionAutomaticBackups:Automatic Backups",
                          "actionRecordInInventory:Record in Inventory", "-", "actionPreferences:Preferences..."}));
    QCOMPARE(describe(ui->menuOptions->actions()),
             QStringList({"actionInfo:Info", "actionPassword_Change:Change Password",
                          "actionFirmwareUpgrade:Firmware Update", "actionReset:Reset"}));
    QCOMPARE(describe(ui->menuTools->actions()),
             QStringList({"actionCommunication_Log:Communication Log", "actionSignal_Monitor:Signal Monitor...",
                          "actionBatch:Batch...", "actionInventory:Inventory...", "-", "menuLanguage:Language"}));
    QCOMPARE(describe(ui->menuLanguage->actions()),
             QStringList({"actionEnglish:English", QStringLiteral("actionRussian:Русский")}));

    // The usual keys, shown beside the items.
    const QMap<QString, QKeySequence> shortcuts = {
        {"actionLoadSettings", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"actionSaveSettings", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"actionExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"actionReadSettings", QKeySequence(Qt::Key_F5)},
        {"actionWriteSettings", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
        {"actionCompareWithModem", QKeySequence(Qt::Key_F6)},
        {"actionBackups", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"actionInfo", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"actionCommunication_Log", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"actionSignal_Monitor", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"actionBatch", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        {"actionInventory", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
    };
    // Gathers the actions at any depth below the window, so one added to the form later is held to
    // the same rules.
    const auto actions = window_->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->isSeparator() || action->menu())
            continue;
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        // An action missing from the map yields an empty key sequence, so actionReset, for
        // example, is required to have no shortcut. A new shortcut has to be entered in the map.
        QCOMPARE(action->shortcut(), shortcuts.value(action->objectName()));
        QVERIFY2(action->icon().isNull(), qPrintable(action->objectName()));
        const bool language = action == ui->actionEnglish || action == ui->actionRussian;
        // Settings > Verify After Writing, Automatic Backups and Record in
        // Inventory: on unless turned off.
        const bool safeguard = action == ui->actionVerifyAfterWriting || action == ui->actionAutomaticBackups
                               || action == ui->actionRecordInInventory;
        QCOMPARE(action->isCheckable(), language || safeguard);
        // The language actions can be checked but start unchecked; only the three safeguards start
        // on.
        QCOMPARE(action->isChecked(), safeguard);
    }
}

void TestMainForm::tabOrder()
{
    // Names absent from this list, such as DTAD and WME1_EV, are passed over in the walk, so their
    // place in the focus order is not checked. The two connection buttons come last because the
    // walk starts at the tab widget and wraps around.
    const QStringList expected =
        QStringLiteral(
            "tabWidget radioModeModem APHN GCSD radioModeClient IPC1 PTC1 IPC2 PTC2 radioModeServer PTSR MPSZ "
            "TRDT SITT radioSIM1 radioSIM2 chkSIM1Enable chkROA1 txtAPN1 txtLOG1 txtPSW1 txtPIN1 NET1 "
            "chkSIM2Enable chkROA2 txtAPN2 txtLOG2 txtPSW2 txtPIN2 NET2 txtSIMSwapInterval txtRMNS PPNG ESCH "
            "SCH1_IP SCH1_PORT SCH2_IP SCH2_PORT EDNS EPNG1 IPP1 IPP2 MPRT_RS232 MPRT_RS485 MAPT BDRT BITS PRTY "
            "STOP DBEN DBMD_C DBIP DBPC DBMD_S DBPS DBAF DBPG RSIT RSHR RSDT DTHR DTMN GPHR NTPE NTPZ NTP1 "
            "NTP1_P NTP2 NTP2_P NTP3 NTP3_P WMMD WMWT_H WMWT_M WMTP WMON_H WMON_M WMTP_2 WME1_EN WME1_H WME1_M "
            "WME2_EN WME2_H WME2_M WME3_EN WME3_H WME3_M WME4_EN WME4_H WME4_M WME5_EN WME5_H WME5_M WMES WMGI "
            "WMIS WMGO WMSI WMSO btnConfiguration btnDisconnect")
            .split(QLatin1Char(' '));

    // Walk the focus chain once around from the tab widget and keep the
    // widgets of the list, in the order met.
    QStringList met;
    // The focus chain is a ring, so the loop has to handle the start before testing for it; a
    // plain while loop would end at once.
    QWidget *w = ui->tabWidget;
    do {
        // The ring also contains pages, labels and the inner edits of spin boxes, which this
        // filter drops. A listed widget missing from the ring makes the result shorter, and the
        // final comparison fails.
        if (expected.contains(w->objectName()) && !met.contains(w->objectName()))
            met << w->objectName();
        w = w->nextInFocusChain();
    } while (w != ui->tabWidget);
    QCOMPARE(met, expected);
}

// Radio buttons with the same parent exclude each other by default, so the grouping tested here
// rests on the parents listed in widgets_data.
void TestMainForm::exclusiveRadioGroups()
{
    ui->radioModeClient->setChecked(true);
    QVERIFY(!ui->radioModeModem->isChecked());
    ui->radioModeServer->setChecked(true);
    QVERIFY(!ui->radioModeClient->isChecked());

    // Setting the state from code works although the schedule box around these buttons starts
    // unchecked.
    ui->WMTP_2->setChecked(true);
    QVERIFY(!ui->WMTP->isChecked());

    // Separate groups do not affect each other.
    QVERIFY(ui->radioSIM1->isChecked());
    // This pair has groupBox_10 as its parent, so the changes on the mode and schedule pages must
    // not reach it.
    QVERIFY(ui->MPRT_RS232->isChecked());
    QVERIFY(ui->DBMD_S->isChecked());
}

void TestMainForm::retranslationResetsTextsAndKeepsItemOrder()
{
    // The fields get values unlike their start texts, so that a text put back can be told from one
    // left alone. txtAPN1 is the counterpart that must keep its value.
    ui->txtPIN1->setText(QStringLiteral("1234"));
    ui->IPP1->setText(QStringLiteral("one"));
    ui->IPP2->setText(QStringLiteral("two"));
    ui->WMSI->setText(QStringLiteral("wake"));
    ui->WMSO->setText(QStringLiteral("sleep"));
    ui->txtAPN1->setText(QStringLiteral("internet"));
    // Index 4 differs from the starting index 0, so a lost selection would show.
    ui->BDRT->setCurrentIndex(4);

    MarkingTranslator translator;
    // Installing changes no text already set on this plain window; the call below fetches the
    // texts again while the translator is active.
    QCoreApplication::installTranslator(&translator);
    retranslateMainForm(ui.get(), window_.get());
    // Removed before the first check, because a failing check returns at once and would leave Qt
    // with a pointer to a destroyed local object. The texts already set keep their marks.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(window_->windowTitle(), QStringLiteral("Brenox!"));
    QCOMPARE(ui->tabWidget->tabText(6), QStringLiteral("Restart/Time!"));
    // The mnemonic's ampersand goes through translation with the text, and the mark is added at
    // the end.
    QCOMPARE(ui->menuTools->title(), QStringLiteral("&Tools!"));
    QCOMPARE(ui->actionReset->text(), QStringLiteral("R&eset!"));
    QCOMPARE(ui->groupBox_8->title(), QStringLiteral("Allowed IP Adresses!"));
    QCOMPARE(ui->lblConnectionStatus->text(), QStringLiteral("Connection Status: Disconnected!"));
    // A language's own name is never translated.
    QCOMPARE(ui->actionRussian->text(), QStringLiteral("&Русский"));

    // The five start texts are put back; other fields keep what they hold.
    QCOMPARE(ui->txtPIN1->text(), QString());
    QCOMPARE(ui->IPP1->text(), QStringLiteral("dns.google!"));
    QCOMPARE(ui->IPP2->text(), QStringLiteral("one.one.one.one!"));
    QCOMPARE(ui->WMSI->text(), QStringLiteral("start!"));
    QCOMPARE(ui->WMSO->text(), QStringLiteral("stop!"));
    QCOMPARE(ui->txtAPN1->text(), QStringLiteral("internet"));

    // Same items in the same order, so an index means the same choice.
    QCOMPARE(ui->WME3_EV->count(), eventDays.size());
    // Each item must be the same day as before plus the mark, so item 0 becomes "Every Day!". A
    // re-sorted list would fail.
    for (int i = 0; i < eventDays.size(); ++i)
        QCOMPARE(ui->WME3_EV->itemText(i), eventDays.at(i) + QLatin1Char('!'));
    QCOMPARE(ui->BDRT->count(), 10);
    QCOMPARE(ui->BDRT->itemText(0), QStringLiteral("600!"));
    // Clearing and refilling the box would move the selection to another index; it must still
    // stand at the fifth speed.
    QCOMPARE(ui->BDRT->currentIndex(), 4);
}

// Every widget lies inside its parent, no two siblings that hold content
// overlap, and texts get the room they ask for.
void TestMainForm::nothingOverlapsOrIsCutOff()
{
    // Needed for real sizes: the tab widget gives its pages and tab bar their final geometry once
    // it is laid out for display.
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));

    // Boxes and the times frame hold further widgets. They get a pass of their own below and are
    // exempt from the overlap check.
    auto isContainer = [](const QWidget *w) {
        return qobject_cast<const QGroupBox *>(w) || w->objectName() == QLatin1String("frmTimes");
    };
    const QList<QWidget *> pages = {ui->groupConnection, ui->tabMode, ui->tab,   ui->tab_2, ui->tab_3,
                                    ui->tab_4,           ui->tab_5,   ui->tab_6, ui->tab_7};
    // Brings each page to the front once and lets pending events run, so hidden pages are laid out
    // too before they are measured.
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        ui->tabWidget->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    QVERIFY(ui->groupConnection->geometry().bottom() < window_->centralWidget()->height());
    QVERIFY(ui->tabWidget->geometry().bottom() < window_->centralWidget()->height());

    // A work queue: a page is taken from the front and the boxes found in it are added at the end,
    // so nested boxes such as groupBox_3 inside groupModeClient are reached as well.
    QList<QWidget *> parents = pages;
    while (!parents.isEmpty()) {
        QWidget *parent = parents.takeFirst();
        QList<QWidget *> children;
        for (QObject *object : parent->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            // Skips layouts and other objects that are not widgets, and separate windows, whose
            // geometry is not relative to the parent.
            if (!child || child->isWindow())
                continue;
            children << child;
            if (isContainer(child))
                parents << child;
        }
        for (QWidget *child : children) {
            const QString name = parent->objectName() + QLatin1Char('/') + child->objectName();
            // A child's geometry is given in its parent's coordinates, the same system as
            // parent->rect(), so the two compare directly.
            QVERIFY2(parent->rect().contains(child->geometry()), qPrintable(name + QStringLiteral(" outside")));
            const bool holdsText = qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child);
            // A label or button narrower than its size hint would lose part of its text. Only the
            // width is compared.
            if (holdsText)
                QVERIFY2(child->sizeHint().width() <= child->width(), qPrintable(name + QStringLiteral(" cut off")));
            // Switches such as radioModeModem are drawn on top of their sibling box on purpose, so
            // a box takes no part in the overlap check, here or as the other widget below.
            if (isContainer(child))
                continue;
            for (QWidget *other : children) {
                if (other == child || isContainer(other))
                    continue;
                // Rectangles that merely touch do not intersect, so widgets may stand edge to
                // edge.
                QVERIFY2(!child->geometry().intersects(other->geometry()),
                         qPrintable(name + QStringLiteral(" overlaps ") + other->objectName()));
            }
        }
    }

    // All eight tab titles fit without scrolling.
    QTabBar *bar = ui->tabWidget->tabBar();
    // When tabs need more room than the bar has, the last one ends beyond the bar's width, so
    // checking that one covers the others.
    QVERIFY(bar->tabRect(bar->count() - 1).right() <= bar->width());
}

// Supplies main() with the application object that widgets and setFont need. The class is defined
// in a source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
