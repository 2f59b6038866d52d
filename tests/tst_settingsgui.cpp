/*
 * Checks the settings form in both directions: values put into a store must appear in the right
 * widgets, and changes to widgets must reach the store under the right key, with the right value
 * and type. Form bundles a main window form, a store and a VSettingsGUI; it logs the view's
 * updated signals in reports, so tests can check what was sent and in which order. Tests of
 * display go through assign() and shown(), tests of edits change widgets and read the store.
 * Widgets are looked up by object name, which may differ from the key.
 */
#include "app/mainformtexts.h"
#include "app/vsettingsformbinding.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettingsschema.h"
#include "settings/vdefaultsettings.h"
#include "settings/vpreferences.h"
#include "settings/vsettings.h"
#include "app/vsettingsgui.h"
#include "ui_mainwindow.h"

#include <QtTest>

namespace {

using Report = QPair<QString, QVariant>;

// The form on a plain window with the view attached to a store at the
// defaults, as the main window sets it up.
struct Form
{
    // The signal is connected before the view is attached, so a report sent by the very first
    // refresh would be in the log; startUpShowsTheDefaults() relies on that. The store is filled
    // first, so that attaching shows the defaults at once.
    Form()
    {
        ui.setupUi(&window);
        view = new VSettingsGUI(&ui, &window);
        // The lambda keeps a pointer to this Form, which therefore must stay where it was built.
        // With the view as context, the connection ends when the view goes.
        QObject::connect(view, &VSettingsView::updated, view,
                         [this](VSettingsView *, const QString &key, const QVariant &value) {
                             reports << Report(key, value);
                         });
        store.assign(*VSettings::defaults());
        store.addView(view);
    }

    // Searches the whole widget tree by object name. A name the form lacks aborts the test
    // program, so a misspelt name in a row cannot pass on a null pointer.
    QWidget *widget(const QString &name) const
    {
        auto *w = window.findChild<QWidget *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }

    // What a widget shows, whatever its kind.
    QVariant shown(const QString &name) const
    {
        // The type of the result follows the widget: text for a line edit or an address, int for a
        // spin box or a list index, bool for something that can be checked. Expected values in the
        // rows are given in that type.
        QWidget *w = widget(name);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *spin = qobject_cast<QSpinBox *>(w))
            return spin->value();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->currentIndex();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->isChecked();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            return group->isChecked();
        if (auto *address = qobject_cast<IPCtrl *>(w))
            return address->text();
        qFatal("cannot read %s", qPrintable(name));
    }

    // Changes a widget as the user would; "name=value".
    void edit(const QString &action)
    {
        // Splits at the first equals sign: SCH1_IP= gives an empty text and clears the field, and
        // a value may hold further equals signs.
        const int eq = action.indexOf(QLatin1Char('='));
        const QString name = action.left(eq);
        const QString value = action.mid(eq + 1);
        QWidget *w = widget(name);
        // These setters send the change signals that also fire for changes made in code; setText,
        // for one, emits textChanged but not textEdited. Setting a value the widget already shows
        // sends nothing.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(value);
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            spin->setValue(value.toInt());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(value.toInt());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setChecked(value.toInt() != 0);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            group->setChecked(value.toInt() != 0);
        else
            qFatal("cannot edit %s", qPrintable(name));
    }

    // Puts the store at the defaults changed by values (an invalid value
    // removes the key), the way Read Settings or Load Settings do.
    void assign(const QVariantMap &values)
    {
        QMap<QString, QVariant> map = defaultSettingsTable();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().isValid())
                map.insert(it.key(), it.value());
            else
                map.remove(it.key());
        }
        VSettings source;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            source.setValue(it.key(), it.value());
        // Cleared just before the store changes, so whatever is in the log afterwards was sent
        // during the refresh.
        reports.clear();
        store.assign(source);
    }

    // The widget's own enabled flag, whatever its parents say.
    bool ownEnabled(const QString &name) const { return !widget(name)->testAttribute(Qt::WA_ForceDisabled); }

    QMainWindow window;
    Ui::MainWindow ui;
    VSettings store;
    VSettingsGUI *view = nullptr;
    QList<Report> reports;
};

} // namespace

class TstSettingsGui : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Preferences of this test's own, apart from the user's and from
        // other tests running at the same time.
        QVERIFY(preferencesDir.isValid());
        // setPath affects QSettings objects made after it, so it has to run before the first Form;
        // initTestCase runs ahead of the test slots.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencesDir.path());
    }

    // One row per definition of the table of settings: its widgets are in
    // the form and of the class its kind needs, a fresh form shows its
    // default, it is secret exactly when the secret list masks it, and
    // every one of its widgets, changed as the user would, reports its key.
    void everyDefinitionMatchesTheForm_data()
    {
        QTest::addColumn<QString>("key");
        for (const VSettingDef &def : VSettingsSchema::instance().definitions())
            QTest::newRow(qPrintable(def.key)) << def.key;
    }

    void everyDefinitionMatchesTheForm()
    {
        QFETCH(QString, key);
        const VSettingDef &def = *VSettingsSchema::instance().find(key);
        Form form;
        const VSettingsFormBinding binding(&form.window);
        const QList<QWidget *> widgets = binding.widgets(def);
        // The checks below index widgets by position, so the order of the names in a definition is
        // part of its meaning: host before port, hours before minutes.
        QCOMPARE(widgets.size(), def.widgets.size());
        QCOMPARE(widgets.isEmpty(), !def.shownInWindow);

        using Kind = VSettingDef::Kind;
        const auto is = [&](int n, const char *className) { return widgets.at(n)->inherits(className); };
        // A group box counts as a flag only when it is checkable, for then its title carries a
        // tick.
        const auto checkable = [&](int n) {
            const auto *group = qobject_cast<QGroupBox *>(widgets.at(n));
            return is(n, "QCheckBox") || (group && group->isCheckable());
        };
        switch (def.kind) {
        case Kind::Number:
            QVERIFY(widgets.isEmpty() || (widgets.size() == 1 && is(0, "QSpinBox")));
            break;
        case Kind::Flag:
            QVERIFY(widgets.size() == 1 && checkable(0));
            break;
        case Kind::Choice:
            // A choice is either one list with an entry per value or a set of radio buttons, one
            // per value. The position is the value stored: TSIM 1 stands for the second button.
            if (widgets.size() == 1) {
                QVERIFY(is(0, "QComboBox"));
                QCOMPARE(qobject_cast<QComboBox *>(widgets.at(0))->count(), def.choices.size());
            } else {
                QCOMPARE(widgets.size(), def.choices.size());
                for (int n = 0; n < widgets.size(); ++n)
                    QVERIFY(is(n, "QRadioButton"));
            }
            break;
        case Kind::Text:
        case Kind::Password:
        case Kind::Pin:
        case Kind::Host:
            QVERIFY(widgets.size() == 1 && is(0, "QLineEdit"));
            break;
        case Kind::PhoneNumber:
        case Kind::PhoneGroups:
            QVERIFY(widgets.size() == 1 && is(0, "PhoneBook"));
            QVERIFY(def.row >= 0 && def.row < PhoneBook::RowCount);
            break;
        case Kind::IPv4Address:
            QVERIFY(widgets.size() == 1 && is(0, "IPCtrl"));
            break;
        case Kind::HostAndPort:
            QVERIFY(widgets.size() == 2 && is(0, "QLineEdit") && is(1, "QSpinBox"));
            QVERIFY(def.usualPort > 0);
            break;
        case Kind::Time:
            QVERIFY(widgets.size() == 2 && is(0, "QSpinBox") && is(1, "QSpinBox"));
            break;
        case Kind::ScheduleEvent:
            // The order is flag, event, hours, minutes, the same as the parts of a stored value
            // such as 1:39:23:59.
            QVERIFY(widgets.size() == 4 && checkable(0) && is(1, "QComboBox") && is(2, "QSpinBox")
                    && is(3, "QSpinBox"));
            QCOMPARE(qobject_cast<QComboBox *>(widgets.at(1))->count(), def.choices.size());
            break;
        }

        // Numbers, flags and list indexes are held as numbers; an empty
        // port and a signed time zone as text.
        const bool numeric = def.kind == Kind::Number || def.kind == Kind::Flag || def.kind == Kind::Choice;
        QCOMPARE(def.defaultValue.type() == QVariant::Int, numeric && !def.mayBeEmpty && !def.writesPlusSign);
        QCOMPARE(defaultSettingsTable().value(key), def.defaultValue);
        // A setting whose default is empty is left out when it may be empty, because a spin box
        // has no number for that: refreshConverts_data() has an empty PTC1 shown as 1.
        if (def.shownInWindow && !(def.mayBeEmpty && def.defaultValue.toString().isEmpty()))
            QCOMPARE(binding.value(def).toString(), def.defaultValue.toString());

        QCOMPARE(VSecretKeys::contains(key), def.kind == Kind::Password || def.kind == Kind::Pin);
        QCOMPARE(VSecretKeys::contains(key.toLatin1()), VSecretKeys::contains(key));

        // The widgets are changed one after another on the same form, with the log emptied before
        // each, so a report counts for the widget just changed.
        for (QWidget *w : widgets) {
            form.reports.clear();
            // The new value has to differ from the shown one, or Qt sends no change signal: a spin
            // box at its minimum jumps to its maximum, a line edit showing 1 gets 2.
            if (auto *spin = qobject_cast<QSpinBox *>(w))
                spin->setValue(spin->value() == spin->minimum() ? spin->maximum() : spin->minimum());
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
            else if (auto *radio = qobject_cast<QRadioButton *>(w))
                radio->setChecked(true);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                button->setChecked(!button->isChecked());
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                group->setChecked(!group->isChecked());
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setText(edit->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
            else if (auto *address = qobject_cast<IPCtrl *>(w))
                address->setText(QStringLiteral("10.0.0.1"));
            else if (auto *book = qobject_cast<PhoneBook *>(w))
                def.kind == Kind::PhoneNumber ? book->setPhone(QStringLiteral("+71"), def.row)
                                              : book->setPhoneGroup(QStringLiteral("1"), def.row);
            // A radio button already checked changes nothing.
            const bool unchanged = qobject_cast<QRadioButton *>(w) && form.reports.isEmpty()
                                   && def.widgets.indexOf(w->objectName()) == def.defaultValue.toInt();
            // Starting from unchanged excuses just the radio button that stands for the default
            // and is already checked. The loop then looks through the whole log, since one change
            // may report other keys as well, as switching a SIM card off does.
            bool reported = unchanged;
            for (const Report &report : qAsConst(form.reports))
                reported = reported || report.first == key;
            QVERIFY2(reported, qPrintable(w->objectName()));
        }
    }

    void startUpShowsTheDefaults()
    {
        Form form;
        const QMap<QString, QVariant> defaults = defaultSettingsTable();
        QCOMPARE(form.store.map().keys(), defaults.keys());
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            QCOMPARE(form.store.value(it.key()).toString(), it.value().toString());

        QCOMPARE(form.shown("BDRT"), QVariant(4));
        QCOMPARE(form.shown("NTPZ"), QVariant(12));
        // SCH2 is one stored text; the form splits it at the colon into this host and the port on
        // the next line.
        QCOMPARE(form.shown("SCH2_IP"), QVariant("8.8.8.8"));
        QCOMPARE(form.shown("SCH2_PORT"), QVariant(8080));
        QCOMPARE(form.shown("PTC1"), QVariant(1));
        QCOMPARE(form.shown("DBMD_S"), QVariant(true));
        QCOMPARE(form.shown("EIP1"), QVariant("0.0.0.0"));
        // The form leaves EDNS unticked; the first refresh ticks it, which
        // disables the PING group; a refresh reports nothing.
        QCOMPARE(form.shown("EDNS"), QVariant(true));
        // ownEnabled() reads the widget's own flag. isEnabled() would also be false if just a
        // parent were disabled, and so would not show which rule acted.
        QVERIFY(!form.ownEnabled("EPNG1"));
        QVERIFY(form.reports.isEmpty());
        // No widget shows WMIT; the store keeps it as it was.
        QCOMPARE(form.store.value("WMIT"), QVariant(10));
    }

    // Each row puts one value into the store and reads the widgets and the
    // store back. An invalid value stands for a key the store lacks.
    void refreshConverts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariantMap>("widgets");
        QTest::addColumn<QVariant>("stored");

        const QVariant absent;
        // The fallback is for display only; showing it must not add the key to the store.
        QTest::newRow("PSW1 absent: fallback shown, not stored")
            << "PSW1" << absent << QVariantMap{{"txtPSW1", "pelvo"}} << absent;
        QTest::newRow("PSW2 absent: empty") << "PSW2" << absent << QVariantMap{{"txtPSW2", ""}} << absent;
        // The field cuts the text to four characters, while the store keeps all six, so the
        // display loses no data.
        QTest::newRow("PIN1 cut to four, kept")
            << "PIN1" << QVariant("123456") << QVariantMap{{"txtPIN1", "1234"}} << QVariant("123456");
        QTest::newRow("TSIM 1") << "TSIM" << QVariant("1") << QVariantMap{{"radioSIM2", true}, {"radioSIM1", false}}
                                << QVariant(1);
        // 2 is below the spin box's minimum, so 5 is shown. The store keeps the 2 it was given, as
        // in the other rows marked kept.
        QTest::newRow("SWAP clamped, kept")
            << "SWAP" << QVariant("2") << QVariantMap{{"txtSIMSwapInterval", 5}} << QVariant("2");
        QTest::newRow("ROA1 0") << "ROA1" << QVariant("0") << QVariantMap{{"chkROA1", false}} << QVariant(0);
        QTest::newRow("NET1 2") << "NET1" << QVariant("2") << QVariantMap{{"NET1", 2}} << QVariant(2);
        // An index outside this list falls back to the first entry, unlike BDRT further down,
        // where 12 leaves the list with nothing selected, index -1.
        QTest::newRow("NET1 5 shows Auto") << "NET1" << QVariant("5") << QVariantMap{{"NET1", 0}} << QVariant("5");
        QTest::newRow("NET2 -1 shows Auto") << "NET2" << QVariant(-1) << QVariantMap{{"NET2", 0}} << QVariant(-1);
        QTest::newRow("MODE 2") << "MODE" << QVariant("2")
                                << QVariantMap{{"radioModeServer", true}, {"radioModeModem", false}} << QVariant(2);
        // A mode that no button stands for checks the first one, and so does text that is not a
        // number.
        QTest::newRow("MODE 7 is modem") << "MODE" << QVariant("7") << QVariantMap{{"radioModeModem", true}}
                                         << QVariant("7");
        QTest::newRow("MODE text is modem")
            << "MODE" << QVariant("x") << QVariantMap{{"radioModeModem", true}} << QVariant("x");
        QTest::newRow("APHN 0") << "APHN" << QVariant("0") << QVariantMap{{"APHN", false}} << QVariant(0);
        QTest::newRow("IPC1 zeros") << "IPC1" << QVariant("0.0.0.0") << QVariantMap{{"IPC1", "0.0.0.0"}}
                                    << QVariant("0.0.0.0");
        QTest::newRow("PTC1 empty shows 1") << "PTC1" << QVariant("") << QVariantMap{{"PTC1", 1}} << QVariant("");
        QTest::newRow("PTC1 absent") << "PTC1" << absent << QVariantMap{{"PTC1", 1}} << absent;
        QTest::newRow("PTC2 clamped, kept")
            << "PTC2" << QVariant("70000") << QVariantMap{{"PTC2", 65535}} << QVariant("70000");
        QTest::newRow("EIP1 empty") << "EIP1" << QVariant("") << QVariantMap{{"EIP1", "0.0.0.0"}} << QVariant("");
        QTest::newRow("EIP2 absent") << "EIP2" << absent << QVariantMap{{"EIP2", "0.0.0.0"}} << absent;
        QTest::newRow("EIP3 address") << "EIP3" << QVariant("10.0.0.7") << QVariantMap{{"EIP3", "10.0.0.7"}}
                                      << QVariant("10.0.0.7");
        QTest::newRow("MPSZ") << "MPSZ" << QVariant("512") << QVariantMap{{"MPSZ", 512}} << QVariant(512);
        QTest::newRow("ESCH 1") << "ESCH" << QVariant("1") << QVariantMap{{"ESCH", true}} << QVariant(1);
        // A value without a colon is a host; the port box then shows 8080, and that port is not
        // written into the store.
        QTest::newRow("SCH1 host only") << "SCH1" << QVariant("probe.example")
                                        << QVariantMap{{"SCH1_IP", "probe.example"}, {"SCH1_PORT", 8080}}
                                        << QVariant("probe.example");
        QTest::newRow("SCH1 empty") << "SCH1" << QVariant("") << QVariantMap{{"SCH1_IP", ""}, {"SCH1_PORT", 8080}}
                                    << QVariant("");
        QTest::newRow("SCH2 host and port")
            << "SCH2" << QVariant("10.1.1.1:99") << QVariantMap{{"SCH2_IP", "10.1.1.1"}, {"SCH2_PORT", 99}}
            << QVariant("10.1.1.1:99");
        QTest::newRow("SCH2 three parts, kept")
            << "SCH2" << QVariant("a:81:x") << QVariantMap{{"SCH2_IP", "a"}, {"SCH2_PORT", 81}} << QVariant("a:81:x");
        QTest::newRow("EPNG absent is off") << "EPNG" << absent << QVariantMap{{"EPNG1", false}} << absent;
        QTest::newRow("EDNS 0") << "EDNS" << QVariant("0") << QVariantMap{{"EDNS", false}} << QVariant(0);
        QTest::newRow("MPRT 1") << "MPRT" << QVariant("1") << QVariantMap{{"MPRT_RS485", true}} << QVariant(1);
        QTest::newRow("BDRT 12 unselected, kept")
            << "BDRT" << QVariant("12") << QVariantMap{{"BDRT", -1}} << QVariant("12");
        QTest::newRow("BITS 0") << "BITS" << QVariant("0") << QVariantMap{{"BITS", 0}} << QVariant(0);
        QTest::newRow("SSTB on STOP") << "SSTB" << QVariant("2") << QVariantMap{{"STOP", 2}} << QVariant(2);
        QTest::newRow("DBMD 0") << "DBMD" << QVariant("0") << QVariantMap{{"DBMD_C", true}, {"DBMD_S", false}}
                                << QVariant(0);
        QTest::newRow("DBPG absent") << "DBPG" << absent << QVariantMap{{"DBPG", 1}} << absent;
        QTest::newRow("DTHR clamped, kept") << "DTHR" << QVariant("30") << QVariantMap{{"DTHR", 23}} << QVariant("30");
        QTest::newRow("NTP2 host only") << "NTP2" << QVariant("t.example")
                                        << QVariantMap{{"NTP2", "t.example"}, {"NTP2_P", 123}} << QVariant("t.example");
        QTest::newRow("NTP3 empty") << "NTP3" << QVariant("") << QVariantMap{{"NTP3", ""}, {"NTP3_P", 123}}
                                    << QVariant("");
        QTest::newRow("NTPZ +12") << "NTPZ" << QVariant("+12") << QVariantMap{{"NTPZ", 12}} << QVariant("+12");
        QTest::newRow("NTPZ -5") << "NTPZ" << QVariant("-5") << QVariantMap{{"NTPZ", -5}} << QVariant("-5");
        QTest::newRow("NTPZ 0") << "NTPZ" << QVariant("0") << QVariantMap{{"NTPZ", 0}} << QVariant("0");
        QTest::newRow("NTPZ clamped, kept")
            << "NTPZ" << QVariant("-90") << QVariantMap{{"NTPZ", -47}} << QVariant("-90");
        QTest::newRow("WMTP 1") << "WMTP" << QVariant("1") << QVariantMap{{"WMTP_2", true}} << QVariant(1);
        QTest::newRow("WMWT hours only") << "WMWT" << QVariant("7") << QVariantMap{{"WMWT_H", 7}, {"WMWT_M", 0}}
                                         << QVariant("7");
        // A single digit for the minutes is understood here, though an edit writes two, as the
        // WMWT row of editsReport_data() shows.
        QTest::newRow("WMON") << "WMON" << QVariant("12:5") << QVariantMap{{"WMON_H", 12}, {"WMON_M", 5}}
                              << QVariant("12:5");
        // Flag 1, event 39, 23 hours, 59 minutes. 39 is still in the event list, while 45 in the
        // WME5 row below is not and gives index -1.
        QTest::newRow("WME3 last day") << "WME3" << QVariant("1:39:23:59")
                                       << QVariantMap{{"WME3_EN", true},
                                                      {"WME3_EV", 39},
                                                      {"WME3_H", 23},
                                                      {"WME3_M", 59}}
                                       << QVariant("1:39:23:59");
        QTest::newRow("WME1 flag only") << "WME1" << QVariant("1")
                                        << QVariantMap{{"WME1_EN", true}, {"WME1_EV", 0}, {"WME1_H", 0}, {"WME1_M", 0}}
                                        << QVariant("1");
        QTest::newRow("WME5 day out of range")
            << "WME5" << QVariant("0:45:01:02")
            << QVariantMap{{"WME5_EN", false}, {"WME5_EV", -1}, {"WME5_H", 1}, {"WME5_M", 2}} << QVariant("0:45:01:02");
        QTest::newRow("WMGO") << "WMGO" << QVariant("7") << QVariantMap{{"WMGO", 7}} << QVariant(7);
        QTest::newRow("WMSI absent") << "WMSI" << absent << QVariantMap{{"WMSI", "start"}} << absent;
    }

    // Puts one value into a store otherwise at the defaults, then looks at the widgets and at the
    // store. Rows whose value the form cannot show expect the original back, which proves that a
    // refresh does not write the clamped or cut value into the store.
    void refreshConverts()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariantMap, widgets);
        QFETCH(QVariant, stored);

        Form form;
        form.assign({{key, value}});
        for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
            QCOMPARE(form.shown(it.key()), it.value());
        // An absent key must still be absent; the text comparison below would not tell it from a
        // key holding an empty text.
        QCOMPARE(form.store.map().contains(key), stored.isValid());
        // Compared as text, so a 1 held as text or as a number passes; types are the business of
        // editsReport().
        QCOMPARE(form.store.value(key).toString(), stored.toString());
    }

    // Each row edits widgets as the user would and checks the value the
    // store receives, and its kind.
    void editsReport_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");

        QTest::newRow("text") << QStringList{"txtAPN2=internet"} << "APN2" << QVariant("internet");
        QTest::newRow("number") << QStringList{"GPHR=7"} << "GPHR" << QVariant(7);
        QTest::newRow("flag off") << QStringList{"RSIT=0"} << "RSIT" << QVariant(0);
        QTest::newRow("group box flag") << QStringList{"WMMD=1"} << "WMMD" << QVariant(1);
        QTest::newRow("index") << QStringList{"PRTY=1"} << "PRTY" << QVariant(1);
        QTest::newRow("stop bits key") << QStringList{"STOP=1"} << "SSTB" << QVariant(1);
        QTest::newRow("IPC1 zeros") << QStringList{"IPC1=0.0.0.0"} << "IPC1" << QVariant("");
        QTest::newRow("MPRT RS485") << QStringList{"MPRT_RS485=1"} << "MPRT" << QVariant(1);
        QTest::newRow("DBMD client") << QStringList{"DBMD_C=1"} << "DBMD" << QVariant(0);
        QTest::newRow("WMTP time") << QStringList{"WMTP_2=1"} << "WMTP" << QVariant(1);
        // A time zone is reported as text with a plus sign above zero, so 3 becomes +3, 0 stays 0
        // and -5 needs nothing added.
        QTest::newRow("NTPZ 3") << QStringList{"NTPZ=3"} << "NTPZ" << QVariant("+3");
        QTest::newRow("NTPZ 0") << QStringList{"NTPZ=0"} << "NTPZ" << QVariant("0");
        QTest::newRow("NTPZ -5") << QStringList{"NTPZ=-5"} << "NTPZ" << QVariant("-5");
        // The port was not touched; its box still shows 8080 and is added to the host.
        QTest::newRow("SCH1 host") << QStringList{"SCH1_IP=probe.example"} << "SCH1" << QVariant("probe.example:8080");
        // With the host empty and the port left at 8080 the whole value is empty, but a changed
        // port is kept, as :99 in the next row. NTP2 differs: clearing its host gives a lone
        // colon.
        QTest::newRow("SCH1 host cleared") << QStringList{"SCH1_IP="} << "SCH1" << QVariant("");
        QTest::newRow("SCH1 port without host") << QStringList{"SCH1_IP=", "SCH1_PORT=99"} << "SCH1" << QVariant(":99");
        QTest::newRow("NTP2 host cleared") << QStringList{"NTP2="} << "NTP2" << QVariant(":");
        QTest::newRow("NTP2 host") << QStringList{"NTP2=time.example"} << "NTP2" << QVariant("time.example:123");
        QTest::newRow("NTP1 port") << QStringList{"NTP1=t1.example", "NTP1_P=1123"} << "NTP1"
                                   << QVariant("t1.example:1123");
        // Guards the way the text is put together. If the host were filled in with QString::arg
        // and the port with a second call, the port would replace the %1 in the host and give
        // a123b:%2.
        QTest::newRow("NTP3 host with a percent sign") << QStringList{"NTP3=a%1b"} << "NTP3" << QVariant("a%1b:123");
        QTest::newRow("WMWT minutes") << QStringList{"WMWT_H=7", "WMWT_M=5"} << "WMWT" << QVariant("07:05");
        QTest::newRow("WMON hours") << QStringList{"WMON_H=24"} << "WMON" << QVariant("24:00");
        QTest::newRow("WME2 Friday 07:30")
            << QStringList{"WME2_EN=1", "WME2_EV=5", "WME2_H=7", "WME2_M=30"} << "WME2" << QVariant("1:05:07:30");
        // Switching the event off changes the flag alone; event 39 stays in the value.
        QTest::newRow("WME4 disabled again")
            << QStringList{"WME4_EN=1", "WME4_EV=39", "WME4_EN=0"} << "WME4" << QVariant("0:39:00:00");
    }

    void editsReport()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);

        Form form;
        for (const QString &edit : edits)
            form.edit(edit);
        const QVariant value = form.store.value(key);
        // Checked apart from the value, as QVariant may treat the number 1 and the text 1 as
        // equal.
        QCOMPARE(value.userType(), stored.userType());
        QCOMPARE(value, stored);
    }

    void phoneBookReportsEntries()
    {
        Form form;
        // Row 2 of the phone book belongs to PHN2 and GRP2, the number and the group reporting
        // under keys of their own.
        form.ui.phoneBook->setPhone("+79991234567", 2);
        form.ui.phoneBook->setPhoneGroup("0010000001", 2);
        QCOMPARE(form.store.value("PHN2"), QVariant("+79991234567"));
        QCOMPARE(form.store.value("GRP2"), QVariant("0010000001"));
        // A refresh shows the entries and reports nothing.
        form.assign({{"PHN9", "+7123"}, {"GRP9", "1000000000"}});
        QVERIFY(form.reports.isEmpty());
        QCOMPARE(form.store.value("PHN9"), QVariant("+7123"));
        QCOMPARE(form.store.value("GRP9"), QVariant("1000000000"));
    }

    // Checking a radio button first unchecks the old one, and each of the two reports the value it
    // stands for. The store takes both in turn and ends right because the new mode comes last; the
    // reverse order would leave 0.
    void selectingAModeReportsOldThenNew()
    {
        Form form;
        form.reports.clear();
        form.ui.radioModeClient->setChecked(true);
        QCOMPARE(form.reports, (QList<Report>{{"MODE", 0}, {"MODE", 1}}));
        QCOMPARE(form.store.value("MODE"), QVariant(1));
        QVERIFY(form.ownEnabled("groupModeClient"));
        QVERIFY(!form.ownEnabled("groupModeModem"));
        QVERIFY(!form.ownEnabled("groupModeServer"));
    }

    void enablingRules_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");

        // APHN works against these two widgets: they are enabled while it is off.
        QTest::newRow("APHN off") << "APHN=0" << QStringList{"GCSD", "lblModeModemPhoneGroup"} << QStringList();
        // APHN is 1 by default, so this edit changes nothing and the row checks the state the
        // first refresh left.
        QTest::newRow("APHN on") << "APHN=1" << QStringList() << QStringList{"GCSD", "lblModeModemPhoneGroup"};
        QTest::newRow("EDNS off") << "EDNS=0" << QStringList{"EPNG1"} << QStringList();
        QTest::newRow("DBMD client") << "DBMD_C=1" << QStringList{"DBIP", "DBPC"} << QStringList{"DBPS"};
        QTest::newRow("DBMD server") << "DBMD_S=1" << QStringList{"DBPS"} << QStringList{"DBIP", "DBPC"};
        QTest::newRow("DBAF on") << "DBAF=1" << QStringList() << QStringList{"DBPG"};
        QTest::newRow("RSIT off") << "RSIT=0" << QStringList() << QStringList{"lblRSHR", "lblRSHR_2", "RSHR"};
        QTest::newRow("RSDT off") << "RSDT=0" << QStringList() << QStringList{"lblDTHR", "DTHR", "DTMN"};
        QTest::newRow("NTPE on") << "NTPE=1" << QStringList{"groupNTP"} << QStringList();
        QTest::newRow("WMTP time") << "WMTP_2=1" << QStringList{"frmTimes"} << QStringList{"WMON_H", "WMON_M"};
        QTest::newRow("WME2 on") << "WME2_EN=1" << QStringList{"WME2_EV", "WME2_H", "WME2_M"}
                                 << QStringList{"WME1_EV", "WME3_H"};
        // The pairs are crossed: WMES enables WMGI and WMIS enables WMGO.
        QTest::newRow("WMES on") << "WMES=1" << QStringList{"WMGI"} << QStringList{"WMGO"};
        QTest::newRow("WMIS on") << "WMIS=1" << QStringList{"WMGO"} << QStringList{"WMGI"};
        QTest::newRow("server mode") << "radioModeServer=1" << QStringList{"groupModeServer"}
                                     << QStringList{"groupModeModem", "groupModeClient"};
    }

    void enablingRules()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);

        Form form;
        form.edit(edit);
        for (const QString &name : enabled)
            QVERIFY2(form.ownEnabled(name), qPrintable(name));
        for (const QString &name : disabled)
            QVERIFY2(!form.ownEnabled(name), qPrintable(name));
    }

    // One card has to stay in use. Switching off the card in use selects the other one, and
    // enables it if it was off.
    void disablingTheMainSimSwitchesToTheOther()
    {
        Form form;
        QVERIFY(!form.ui.chkSIM2Enable->isChecked());
        form.reports.clear();
        form.ui.chkSIM1Enable->setChecked(false);
        // The order keeps the store usable after each report. It starts with OFF1 at 1 and OFF2 at
        // 0; TSIM moves to the second card, OFF2 goes to 1, and OFF1 drops to 0 last, so the two
        // are not both 0 at any point.
        QCOMPARE(form.reports, (QList<Report>{{"TSIM", 1}, {"OFF2", 1}, {"OFF1", 0}}));
        QVERIFY(form.ui.radioSIM2->isChecked());
        QVERIFY(form.ui.chkSIM2Enable->isChecked());
        QVERIFY(form.ownEnabled("groupSIM2") && form.ownEnabled("radioSIM2"));
        QVERIFY(!form.ownEnabled("groupSIM1") && !form.ownEnabled("radioSIM1"));

        // Back on: only its own group and button come back.
        form.reports.clear();
        form.ui.chkSIM1Enable->setChecked(true);
        // TSIM is not reported: the second card stays in use although the first is available
        // again.
        QCOMPARE(form.reports, (QList<Report>{{"OFF1", 1}}));
        QVERIFY(form.ownEnabled("groupSIM1") && form.ownEnabled("radioSIM1"));
        QVERIFY(form.ui.radioSIM2->isChecked());

        // The mirror image, with SIM1 already in use.
        form.reports.clear();
        form.ui.chkSIM2Enable->setChecked(false);
        // Two reports instead of three, because OFF1 is already 1.
        QCOMPARE(form.reports, (QList<Report>{{"TSIM", 0}, {"OFF2", 0}}));
        QVERIFY(form.ui.radioSIM1->isChecked());
        QCOMPARE(form.store.value("TSIM"), QVariant(0));
        QCOMPARE(form.store.value("OFF1"), QVariant(1));
        QCOMPARE(form.store.value("OFF2"), QVariant(0));
    }

    // The form shows one card in use; the store keeps what it was given
    // and the field that shows otherwise is marked.
    void storeWithNoSimInUseGetsOne()
    {
        Form form;
        form.assign({{"OFF1", "0"}, {"OFF2", "0"}, {"TSIM", "0"}});
        // Which card the form picks is left open; the test asks that exactly one is enabled and
        // that the radio button agrees with it.
        const bool first = form.ui.chkSIM1Enable->isChecked();
        QVERIFY(first != form.ui.chkSIM2Enable->isChecked());
        QCOMPARE(form.ui.radioSIM1->isChecked(), first);
        QCOMPARE(form.store.value("OFF1").toInt(), 0);
        QCOMPARE(form.store.value("OFF2").toInt(), 0);
        QCOMPARE(form.store.value("TSIM").toInt(), 0);
        QVERIFY(form.reports.isEmpty());
        QCOMPARE(form.view->unshownKeys(), QStringList{first ? "OFF1" : "OFF2"});
    }

    // The store does not refresh the view that reported, so an edit ends
    // with the store; a change made elsewhere refreshes the view once.
    void noFeedbackLoop()
    {
        // Counts refreshes and still does the real work through the base class, so the form
        // behaves as usual. A local class cannot carry Q_OBJECT; overriding the virtual refresh()
        // is enough here.
        struct CountingGui : VSettingsGUI
        {
            using VSettingsGUI::VSettingsGUI;
            void refresh(VSettings *settings) override
            {
                ++refreshes;
                VSettingsGUI::refresh(settings);
            }
            int refreshes = 0;
        };

        QMainWindow window;
        Ui::MainWindow ui;
        ui.setupUi(&window);
        VSettings store;
        store.assign(*VSettings::defaults());
        CountingGui view(&ui, &window);
        store.addView(&view);
        QCOMPARE(view.refreshes, 1);

        // Real key events this time, where edit() sets the text from code. Three letters are
        // typed, and the count below is still 1.
        QTest::keyClicks(ui.txtAPN1, "apn");
        QCOMPARE(store.value("APN1"), QVariant("apn"));
        ui.BDRT->setCurrentIndex(9);
        QCOMPARE(store.value("BDRT"), QVariant(9));
        QCOMPARE(view.refreshes, 1);

        // Values the form cannot show are kept as given, without another
        // refresh.
        VSettings read;
        // read holds these two keys and no others, so after assign() the remaining settings are
        // absent from the store. unshownKeys() is expected to leave those out and to name the two
        // values that are there but cannot be shown.
        read.setValue("BDRT", "12");
        read.setValue("PIN1", "123456");
        store.assign(read);
        QCOMPARE(view.refreshes, 2);
        QCOMPARE(store.value("BDRT"), QVariant("12"));
        QCOMPARE(store.value("PIN1"), QVariant("123456"));
        QCOMPARE(view.unshownKeys(), (QStringList{"PIN1", "BDRT"}));
    }

    // Retranslating the form writes texts into its widgets again, which can send change signals.
    // The store is locked meanwhile and must stay as it was; refreshViews(), still under the lock,
    // puts the stored values back into the widgets before the lock is lifted.
    void languageSwitchReportsNothing()
    {
        Form form;
        form.assign({{"BDRT", "7"}, {"IPP1", "ping.example"}, {"WMSI", "wake"}, {"PIN1", "4321"}});
        const QMap<QString, QVariant> before = form.store.map();

        form.store.locked = true;
        retranslateMainForm(&form.ui, &form.window);
        QCOMPARE(form.store.map(), before);
        form.store.refreshViews();
        form.store.locked = false;

        QCOMPARE(form.store.map(), before);
        QCOMPARE(form.shown("BDRT"), QVariant(7));
        QCOMPARE(form.shown("IPP1"), QVariant("ping.example"));
        QCOMPARE(form.shown("WMSI"), QVariant("wake"));
        QCOMPARE(form.shown("txtPIN1"), QVariant("4321"));
    }

    void apnPasswordFallbackComesFromPreferences()
    {
        // Written before the Form is made, through a temporary whose destructor hands the value to
        // the storage set up in initTestCase().
        QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
            .setValue(QLatin1String(VPreferences::ApnPasswordKey), "sitepass");
        Form form;
        form.assign({{"PSW1", QVariant()}});
        QCOMPARE(form.shown("txtPSW1"), QVariant("sitepass"));
        // Cleared because refreshConverts() expects the built-in fallback for an absent PSW1 and
        // would find this one if it ran later.
        QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).clear();
    }

private:
    // Owned by the test object, so the directory is there for the whole run and is removed with
    // it.
    QTemporaryDir preferencesDir;
};

QTEST_MAIN(TstSettingsGui)
#include "tst_settingsgui.moc"
