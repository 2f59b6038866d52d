/*
 * Builds a fixed table that describes each modem setting: its kind, label, default, widgets and
 * limits, and checks values against it. formTable() fills a Table row by row in form order, and
 * the VSettingsSchema constructor indexes the finished rows by key. A query goes from the key
 * through that index to its row; problem() then hands row and value to the check for the row's
 * kind. The checks share one convention: an empty string means the value fits, anything else is a
 * translated message for the user. The schema is built once, on first use, and the methods here
 * only read it afterwards.
 */
#include "settings/vsettingsschema.h"

#include "settings/vhostaddress.h"

#include <QRegularExpression>

#include <initializer_list>
#include <limits>

namespace {

using Kind = VSettingDef::Kind;

// Also the upper limit of SITT and PPNG, which are intervals and not ports, so a change here moves
// their ranges too.
constexpr int MaxPort = 65535;
// The form's line edits for texts, hosts and addresses.
constexpr int FieldLength = 25;
// An upper limit and not a required length: pinProblem() accepts fewer digits as well.
constexpr int PinLength = 4;
// As the phone book's line edits hold them.
constexpr int PhoneLength = 15;
// The length of a GRP mask, one character per group. The fields that pick a single group (GCSD,
// DBPG, GPHR, WMGI, WMGO) write their range out as 0 to 9, so they have to change together with
// this.
constexpr int PhoneGroupCount = 10;
constexpr int MaxMinute = 59;
// The last hour for DTHR and the WME events. WMWT and WMON pass their own limit of 24.
constexpr int MaxEventHour = 23;

// Public services that answer from anywhere, so a modem set up with the
// defaults can check its connection and its clock out of the box.
const char SocketCheckHost[] = "dns.google";
const char PingHost1[] = "dns.google";
const char PingHost2[] = "one.one.one.one";
// formTable() reads this with n - 1 for n from 1 to 3, so it needs an entry for each NTP key.
const char *const NtpHosts[] = {"0.pool.ntp.org", "1.pool.ntp.org", "2.pool.ntp.org"};

// For texts the window itself uses. The context has to be the one named in the QT_TRANSLATE_NOOP
// around the source, and the source is the lookup key: changing a letter of it loses the
// translation.
VSettingText form(const char *source)
{
    return VSettingText::translated("MainWindow", source);
}

// For texts that the window does not have, marked under the context VSettingsSchema. The number
// goes with sources that hold a "%1", such as "PING check %1"; -1 stands for no number.
VSettingText own(const char *source, int number = -1)
{
    return VSettingText::translated("VSettingsSchema", source, number);
}

// Rows and groups are numbered in the window as they are here.
VSettingText numbered(int number)
{
    return VSettingText::plain(QString::number(number));
}

// One row of the table being written: the definition's further parts,
// set in turn. Used within one statement, while the row is the last.
class Row
{
public:
    explicit Row(VSettingDef &def)
        : m_def(def)
    {
    }
    // Takes numbers and text alike. NTPZ passes its default as text because the number 12 would
    // lose the plus sign.
    Row &byDefault(const QVariant &value)
    {
        m_def.defaultValue = value;
        return *this;
    }
    // The form's widgets, when they are not one named as the key.
    Row &shownIn(const QStringList &widgets)
    {
        m_def.widgets = widgets;
        return *this;
    }
    // The zero-based row inside a widget that several keys share, as the phone book's PHN and GRP
    // keys do.
    Row &inRow(int row)
    {
        m_def.row = row;
        return *this;
    }
    // Kept apart from the default because the two can differ: EPNG has the default 1 but the
    // fallback 0.
    Row &formFallback(const QVariant &value)
    {
        m_def.formFallback = value;
        return *this;
    }
    // The choice to show for a value outside the list. It does not make such a value valid:
    // choiceProblem() still reports it.
    Row &unlistedShownAs(int choice)
    {
        m_def.shownForUnlisted = choice;
        return *this;
    }
    // The port that goes with a value naming a host alone, which hostAndPortProblem() accepts.
    Row &usualPort(int port)
    {
        m_def.usualPort = port;
        return *this;
    }
    // Concerns writing only. When read, parseNumber() takes "12" and "+12" as the same number.
    Row &writesPlusSign()
    {
        m_def.writesPlusSign = true;
        return *this;
    }
    // Of the checks below, numberProblem() is the one that reads this, so setting it on a row of
    // another kind does not change how its value is judged.
    Row &mayBeEmpty()
    {
        m_def.mayBeEmpty = true;
        return *this;
    }
    Row &namePattern(const char *pattern)
    {
        m_def.namePattern = pattern;
        return *this;
    }
    // For parts that have no setter here. The reference, like the row itself, is good until the
    // next row is added.
    VSettingDef &def() { return m_def; }

private:
    // Refers to an element inside Table::defs. Appending another definition may move the elements
    // and leave this dangling, so a Row must not be kept across a call to Table::add().
    VSettingDef &m_def;
};

// The rows of the table below share their tab and group; the table keeps
// them while the rows are added in form order. A row's field is one widget
// named as its key unless the row says otherwise.
class Table
{
public:
    void tab(const VSettingText &title)
    {
        m_tab = title;
        // A group ends with its tab. Without this reset the Phone Book rows, which set no group,
        // would carry the title "Interface" from the tab before.
        m_box = VSettingText();
    }
    // Applies to the rows added from here on; rows already in the table keep the title they were
    // given. An empty text puts the following rows outside any group.
    void box(const VSettingText &title) { m_box = title; }

    // The other row methods go through here, so each row gets the current tab and group. Set both
    // before adding the row they belong to.
    Row add(const QString &key, Kind kind, const VSettingText &label, const VSettingText &qualifier = VSettingText())
    {
        VSettingDef def;
        def.key = key;
        def.kind = kind;
        def.label = label;
        def.qualifier = qualifier;
        def.tab = m_tab;
        def.box = m_box;
        // The usual case, a widget named as the key; shownIn() replaces the whole list, so it has
        // to name every widget of the field.
        def.widgets = QStringList{key};
        defs.append(def);
        // Refers to the copy inside defs, not to the local def, so that later setters change the
        // table itself.
        return Row(defs.last());
    }

    // Both limits are part of the range: with 1 and 1024, the values 1 and 1024 pass and 0 and
    // 1025 do not.
    Row number(const QString &key, const VSettingText &label, int minimum, int maximum,
               const VSettingText &qualifier = VSettingText())
    {
        Row row = add(key, Kind::Number, label, qualifier);
        row.def().bounded = true;
        row.def().minimum = minimum;
        row.def().maximum = maximum;
        return row;
    }

    // Sets no bounds; that the value must be 0 or 1 is checked in flagProblem().
    Row flag(const QString &key, const VSettingText &label, const VSettingText &qualifier = VSettingText())
    {
        return add(key, Kind::Flag, label, qualifier);
    }

    // The choices' values are their positions, as combo box indexes are.
    Row choice(const QString &key, const VSettingText &label, std::initializer_list<const char *> sources,
               const VSettingText &qualifier = VSettingText())
    {
        Row row = add(key, Kind::Choice, label, qualifier);
        // Counts up from 0 in the order of the sources. Inserting or reordering a source changes
        // what values already stored in settings files mean.
        int value = 0;
        for (const char *source : sources)
            row.def().choices.append({value++, form(source)});
        return row;
    }

    // The length is an upper limit that lengthProblem() tests; a limit of 0 would switch the test
    // off.
    Row text(const QString &key, Kind kind, const VSettingText &label, int maxLength,
             const VSettingText &qualifier = VSettingText())
    {
        Row row = add(key, kind, label, qualifier);
        row.def().maxLength = maxLength;
        return row;
    }

    Row hostAndPort(const QString &key, const VSettingText &label, const VSettingText &qualifier = VSettingText())
    {
        // The length limits the host alone, while the bounds set below apply to the port.
        // hostAndPortProblem() splits the value and tests each part by its own limit.
        Row row = text(key, Kind::HostAndPort, label, FieldLength, qualifier);
        row.def().bounded = true;
        row.def().minimum = 1;
        row.def().maximum = MaxPort;
        return row;
    }

    // The bounds hold the hour only; the minutes are checked against MaxMinute whatever the row.
    Row time(const QString &key, const VSettingText &label, int maxHour)
    {
        Row row = add(key, Kind::Time, label);
        row.def().bounded = true;
        row.def().minimum = 0;
        row.def().maximum = maxHour;
        return row;
    }

    // The order of the elements is the form order that VSettingsSchema::order() and keys() report,
    // so rows must be added in that order.
    QVector<VSettingDef> defs;

private:
    VSettingText m_tab;
    VSettingText m_box;
};

// The day selector of a schedule event: every day, the days of the week,
// the days of the month, the month's last day.
QVector<VSettingDef::Choice> eventDays()
{
    QVector<VSettingDef::Choice> days;
    // Gives the values 0 to 7: "Every Day" is 0, "Monday" 1 and "Sunday" 7. The size is read
    // before the append, so each value equals its position in the list.
    for (const char *source : {QT_TRANSLATE_NOOP("MainWindow", "Every Day"), QT_TRANSLATE_NOOP("MainWindow", "Monday"),
                               QT_TRANSLATE_NOOP("MainWindow", "Tuesday"), QT_TRANSLATE_NOOP("MainWindow", "Wednesday"),
                               QT_TRANSLATE_NOOP("MainWindow", "Thursday"), QT_TRANSLATE_NOOP("MainWindow", "Friday"),
                               QT_TRANSLATE_NOOP("MainWindow", "Saturday"), QT_TRANSLATE_NOOP("MainWindow", "Sunday")})
        days.append({days.size(), form(source)});
    // Continues the count, so the value is the day of the month plus 7: the 1st is 8 and the 31st
    // is 38.
    for (int day = 1; day <= 31; ++day)
        days.append({days.size(), numbered(day)});
    // Gets the value 39, the highest day an event can hold; eventProblem() refuses 40.
    days.append({days.size(), form(QT_TRANSLATE_NOOP("MainWindow", "Last Day of Month"))});
    return days;
}

// The order of the statements matters: tab() and box() change what later rows inherit, and each
// row takes its place in the form order from where it stands here. Keys must be unique, since the
// index holds one position per key.
QVector<VSettingDef> formTable()
{
    const QString none = QLatin1String("");
    Table t;

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "Mode")));
    // One key spread over three radio buttons, named in the order of the choices: value 0 goes
    // with radioModeModem and value 2 with radioModeServer.
    t.choice(QStringLiteral("MODE"), form(QT_TRANSLATE_NOOP("MainWindow", "Mode")),
             {QT_TRANSLATE_NOOP("MainWindow", "Modem Mode"), QT_TRANSLATE_NOOP("MainWindow", "Client Mode"),
              QT_TRANSLATE_NOOP("MainWindow", "Server Mode")})
        .byDefault(0)
        .shownIn(
            {QStringLiteral("radioModeModem"), QStringLiteral("radioModeClient"), QStringLiteral("radioModeServer")})
        .unlistedShownAs(0);
    // Serves as the group's title and as the qualifier of its rows. The label "Any Phone Number"
    // returns for DBAF under "CSD", and the qualifier tells the two apart.
    const VSettingText modemMode = form(QT_TRANSLATE_NOOP("MainWindow", "Modem Mode"));
    t.box(modemMode);
    t.flag(QStringLiteral("APHN"), form(QT_TRANSLATE_NOOP("MainWindow", "Any Phone Number")), modemMode).byDefault(1);
    t.number(QStringLiteral("GCSD"), form(QT_TRANSLATE_NOOP("MainWindow", "Phone Group")), 0, 9, modemMode)
        .byDefault(0);
    const VSettingText servers[] = {form(QT_TRANSLATE_NOOP("MainWindow", "Server 1")),
                                    form(QT_TRANSLATE_NOOP("MainWindow", "Server 2"))};
    // Keys count from 1 and the array from 0, hence n - 1. IPC1 and IPC2 have the same label, so
    // the server's name goes along as qualifier.
    for (int n = 1; n <= 2; ++n) {
        t.box(servers[n - 1]);
        t.text(QStringLiteral("IPC%1").arg(n), Kind::Host, form(QT_TRANSLATE_NOOP("MainWindow", "IP Address")),
               FieldLength, servers[n - 1])
            .byDefault(none);
        // The factory default is empty: no server; the spin box then shows
        // its lowest port.
        t.number(QStringLiteral("PTC%1").arg(n), form(QT_TRANSLATE_NOOP("MainWindow", "Port")), 1, MaxPort,
                 servers[n - 1])
            .mayBeEmpty()
            .byDefault(none)
            .formFallback(1);
    }
    t.box(form(QT_TRANSLATE_NOOP("MainWindow", "Server Mode")));
    t.number(QStringLiteral("PTSR"), form(QT_TRANSLATE_NOOP("MainWindow", "Tcp Listen port")), 1, MaxPort)
        .byDefault(9000);
    // The title is also the label of all four rows below; their number is what distinguishes them.
    t.box(form(QT_TRANSLATE_NOOP("MainWindow", "Allowed IP Adresses")));
    for (int n = 1; n <= 4; ++n)
        t.add(QStringLiteral("EIP%1").arg(n), Kind::IPv4Address,
              form(QT_TRANSLATE_NOOP("MainWindow", "Allowed IP Adresses")), numbered(n))
            .byDefault(none)
            .formFallback(QStringLiteral("0.0.0.0"));
    // Ends the group above, so the rows from MPSZ to DTAD belong to the tab alone.
    t.box(VSettingText());
    t.number(QStringLiteral("MPSZ"), form(QT_TRANSLATE_NOOP("MainWindow", "Maximun TCP Packet Size")), 1, 1024)
        .byDefault(1024);
    t.number(QStringLiteral("TRDT"), form(QT_TRANSLATE_NOOP("MainWindow", "Packet Data Timeout")), 1, 9999)
        .byDefault(300);
    t.number(QStringLiteral("SITT"), form(QT_TRANSLATE_NOOP("MainWindow", "Socket Reconnection Interval")), 1, MaxPort)
        .byDefault(600);
    // Zero is within the range here, unlike in the three rows above.
    t.number(QStringLiteral("DTAD"), form(QT_TRANSLATE_NOOP("MainWindow", "Disconnection Timeout on No Data")), 0, 99)
        .byDefault(1);

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "SIM Card")));
    // The value is one less than the number in the SIM keys: 0 selects SIM1, whose keys are APN1,
    // PIN1 and so on, and 1 selects SIM2.
    t.choice(QStringLiteral("TSIM"), form(QT_TRANSLATE_NOOP("MainWindow", "Main SIM card")),
             {QT_TRANSLATE_NOOP("MainWindow", "SIM1"), QT_TRANSLATE_NOOP("MainWindow", "SIM2")})
        .byDefault(0)
        .shownIn({QStringLiteral("radioSIM1"), QStringLiteral("radioSIM2")})
        .unlistedShownAs(1);
    const VSettingText sims[] = {form(QT_TRANSLATE_NOOP("MainWindow", "SIM1")),
                                 form(QT_TRANSLATE_NOOP("MainWindow", "SIM2"))};
    // Both cards get the same seven keys, told apart by the digit at the end of the key and by the
    // card's name as qualifier. A setting added here exists for both.
    for (int n = 1; n <= 2; ++n) {
        const VSettingText &sim = sims[n - 1];
        t.box(sim);
        const QString number = QString::number(n);
        // SIM1 is in use from the factory, SIM2 is not.
        t.flag(QStringLiteral("OFF%1").arg(n), form(QT_TRANSLATE_NOOP("MainWindow", "Enable SIM Card")), sim)
            .byDefault(n == 1 ? 1 : 0)
            .shownIn({QStringLiteral("chkSIM%1Enable").arg(n)});
        t.flag(QStringLiteral("ROA%1").arg(n), form(QT_TRANSLATE_NOOP("MainWindow", "Allow Rouming")), sim)
            .byDefault(1)
            .shownIn({QLatin1String("chkROA") + number});
        t.text(QStringLiteral("APN%1").arg(n), Kind::Text, form(QT_TRANSLATE_NOOP("MainWindow", "APN")), FieldLength,
               sim)
            .byDefault(none)
            .shownIn({QLatin1String("txtAPN") + number});
        t.text(QStringLiteral("LOG%1").arg(n), Kind::Text, form(QT_TRANSLATE_NOOP("MainWindow", "Login")), FieldLength,
               sim)
            .byDefault(none)
            .shownIn({QLatin1String("txtLOG") + number});
        // The assignment at the end of this statement stores the result of n == 1: true for PSW1,
        // false for PSW2. It goes through def() because Row has no setter for that part.
        t.text(QStringLiteral("PSW%1").arg(n), Kind::Password, form(QT_TRANSLATE_NOOP("MainWindow", "Password")),
               FieldLength, sim)
            .byDefault(none)
            .shownIn({QLatin1String("txtPSW") + number})
            .def()
            .fallsBackToPreferredApnPassword = n == 1;
        t.text(QStringLiteral("PIN%1").arg(n), Kind::Pin, form(QT_TRANSLATE_NOOP("MainWindow", "PIN code")), PinLength,
               sim)
            .byDefault(none)
            .shownIn({QLatin1String("txtPIN") + number});
        // No widget is named, so the field is the one called NET1 or NET2, as add() sets it.
        t.choice(QStringLiteral("NET%1").arg(n), form(QT_TRANSLATE_NOOP("MainWindow", "2G/3G Priority")),
                 {QT_TRANSLATE_NOOP("MainWindow", "Auto"), QT_TRANSLATE_NOOP("MainWindow", "2G"),
                  QT_TRANSLATE_NOOP("MainWindow", "3G")},
                 sim)
            .byDefault(0)
            .unlistedShownAs(0);
    }
    t.box(VSettingText());
    t.number(QStringLiteral("SWAP"), form(QT_TRANSLATE_NOOP("MainWindow", "SIM card change interval")), 5, 1440)
        .byDefault(10)
        .shownIn({QStringLiteral("txtSIMSwapInterval")});
    t.number(QStringLiteral("RMNS"), form(QT_TRANSLATE_NOOP("MainWindow", "Main SIM card return interval")), 5, 1440)
        .byDefault(10)
        .shownIn({QStringLiteral("txtRMNS")});

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "PING")));
    // The note beside it says 1..255; the spin box takes up to 65535.
    t.number(QStringLiteral("PPNG"), form(QT_TRANSLATE_NOOP("MainWindow", "Check Interval")), 1, MaxPort).byDefault(10);
    // One text is both the group's title and the label of its switch, ESCH; the same pattern
    // returns for EPNG and WMMD.
    const VSettingText socketCheck = form(QT_TRANSLATE_NOOP("MainWindow", "Enable TCP socket check"));
    t.box(socketCheck);
    t.flag(QStringLiteral("ESCH"), socketCheck).byDefault(0);
    // In the host:port form that hostAndPortProblem() expects: "dns.google:8080" splits into a
    // host of 10 characters, within the limit of 25, and a port within 1 to 65535.
    const QString socketChecks[] = {QString::fromLatin1(SocketCheckHost) + QLatin1String(":8080"),
                                    QStringLiteral("8.8.8.8:8080")};
    // The value is one string but the field is two widgets, the host's named first and the port's
    // second.
    for (int n = 1; n <= 2; ++n)
        t.hostAndPort(QStringLiteral("SCH%1").arg(n), form(QT_TRANSLATE_NOOP("MainWindow", "IP Address")),
                      own(QT_TRANSLATE_NOOP("VSettingsSchema", "TCP socket check %1"), n))
            .byDefault(socketChecks[n - 1])
            .shownIn({QStringLiteral("SCH%1_IP").arg(n), QStringLiteral("SCH%1_PORT").arg(n)})
            .usualPort(8080);
    // EDNS stands between the two groups and belongs to neither.
    t.box(VSettingText());
    t.flag(QStringLiteral("EDNS"), form(QT_TRANSLATE_NOOP("MainWindow", "Enable checking IP addresses of DNS servers")))
        .byDefault(1);
    const VSettingText pingCheck = form(QT_TRANSLATE_NOOP("MainWindow", "Enable PING check"));
    t.box(pingCheck);
    // A store without EPNG shows the check off, although it is on from the
    // factory.
    t.flag(QStringLiteral("EPNG"), pingCheck).byDefault(1).shownIn({QStringLiteral("EPNG1")}).formFallback(0);
    const char *const pingHosts[] = {PingHost1, PingHost2};
    for (int n = 1; n <= 2; ++n)
        t.text(QStringLiteral("IPP%1").arg(n), Kind::Host, form(QT_TRANSLATE_NOOP("MainWindow", "IP Address")),
               FieldLength, own(QT_TRANSLATE_NOOP("VSettingsSchema", "PING check %1"), n))
            .byDefault(QString::fromLatin1(pingHosts[n - 1]));

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "Interfaces")));
    t.box(form(QT_TRANSLATE_NOOP("MainWindow", "Interface")));
    // The widgets follow the order of the choices, and a value outside the list is shown as the
    // second one, RS485.
    t.choice(QStringLiteral("MPRT"), form(QT_TRANSLATE_NOOP("MainWindow", "Main Interface")),
             {QT_TRANSLATE_NOOP("MainWindow", "RS232"), QT_TRANSLATE_NOOP("MainWindow", "RS485(RS422)")})
        .byDefault(0)
        .shownIn({QStringLiteral("MPRT_RS232"), QStringLiteral("MPRT_RS485")})
        .unlistedShownAs(1);
    t.choice(QStringLiteral("MAPT"), form(QT_TRANSLATE_NOOP("MainWindow", "Interface Commutation")),
             {QT_TRANSLATE_NOOP("MainWindow", "Auxiliary Interface Off"),
              QT_TRANSLATE_NOOP("MainWindow", "Both Interfaces On"),
              QT_TRANSLATE_NOOP("MainWindow", "Bridge Mode Between Interfaces")})
        .byDefault(1);
    // The stored value is the position in this list, not the speed. The default 4 is 9600: 600 is
    // 0, 1200 is 1, 2400 is 2 and 4800 is 3. A file that gives 9600 itself fails choiceProblem().
    t.choice(QStringLiteral("BDRT"), form(QT_TRANSLATE_NOOP("MainWindow", "Port Speed, bit/sec")),
             {QT_TRANSLATE_NOOP("MainWindow", "600"), QT_TRANSLATE_NOOP("MainWindow", "1200"),
              QT_TRANSLATE_NOOP("MainWindow", "2400"), QT_TRANSLATE_NOOP("MainWindow", "4800"),
              QT_TRANSLATE_NOOP("MainWindow", "9600"), QT_TRANSLATE_NOOP("MainWindow", "14400"),
              QT_TRANSLATE_NOOP("MainWindow", "19200"), QT_TRANSLATE_NOOP("MainWindow", "38400"),
              QT_TRANSLATE_NOOP("MainWindow", "57600"), QT_TRANSLATE_NOOP("MainWindow", "115200")})
        .byDefault(4);
    // Positions again: 5 bit is 0, so the default 3 means 8 bit.
    t.choice(QStringLiteral("BITS"), form(QT_TRANSLATE_NOOP("MainWindow", "Bits")),
             {QT_TRANSLATE_NOOP("MainWindow", "5 bit"), QT_TRANSLATE_NOOP("MainWindow", "6 bit"),
              QT_TRANSLATE_NOOP("MainWindow", "7 bit"), QT_TRANSLATE_NOOP("MainWindow", "8 bit")})
        .byDefault(3);
    // The default 4 is the last entry, "No Parity".
    t.choice(QStringLiteral("PRTY"), form(QT_TRANSLATE_NOOP("MainWindow", "Parity")),
             {QT_TRANSLATE_NOOP("MainWindow", "Even"), QT_TRANSLATE_NOOP("MainWindow", "Odd"),
              QT_TRANSLATE_NOOP("MainWindow", "Space 0"), QT_TRANSLATE_NOOP("MainWindow", "Mark 1"),
              QT_TRANSLATE_NOOP("MainWindow", "No Parity")})
        .byDefault(4);
    // The form's combo box is STOP; the key is SSTB.
    t.choice(QStringLiteral("SSTB"), form(QT_TRANSLATE_NOOP("MainWindow", "Stop Bits")),
             {QT_TRANSLATE_NOOP("MainWindow", "1"), QT_TRANSLATE_NOOP("MainWindow", "1.5"),
              QT_TRANSLATE_NOOP("MainWindow", "2")})
        .byDefault(0)
        .shownIn({QStringLiteral("STOP")});

    // The window numbers the rows from 1; the keys count from 0.
    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "Phone Book")));
    // One widget holds them all, a row per number.
    const QStringList phoneBook{QStringLiteral("phoneBook")};
    // PHN0 and GRP0 share row 0 and are shown as number 1; PHN9 and GRP9 share row 9 and are shown
    // as number 10.
    for (int n = 0; n < 10; ++n) {
        t.text(QStringLiteral("PHN%1").arg(n), Kind::PhoneNumber, form(QT_TRANSLATE_NOOP("MainWindow", "Phone Number")),
               PhoneLength, numbered(n + 1))
            .byDefault(QStringLiteral("+7"))
            .shownIn(phoneBook)
            .inRow(n);
        // The default is one "0" per group, that is a phone number in no group. It is built from
        // PhoneGroupCount so that it keeps matching the mask in phoneGroupsProblem().
        t.add(QStringLiteral("GRP%1").arg(n), Kind::PhoneGroups, form(QT_TRANSLATE_NOOP("MainWindow", "Phone Group")),
              numbered(n + 1))
            .byDefault(QString(PhoneGroupCount, QLatin1Char('0')))
            .shownIn(phoneBook)
            .inRow(n);
    }

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "Access")));
    const VSettingText internet = form(QT_TRANSLATE_NOOP("MainWindow", "Internet"));
    const VSettingText client = form(QT_TRANSLATE_NOOP("MainWindow", "Client"));
    const VSettingText server = form(QT_TRANSLATE_NOOP("MainWindow", "Server"));
    t.box(internet);
    t.flag(QStringLiteral("DBEN"), internet).byDefault(1);
    // Has the same label as DBEN above, so the qualifier is needed to tell the switch from the
    // choice.
    t.choice(QStringLiteral("DBMD"), internet,
             {QT_TRANSLATE_NOOP("MainWindow", "Client"), QT_TRANSLATE_NOOP("MainWindow", "Server")},
             own(QT_TRANSLATE_NOOP("VSettingsSchema", "Client or server")))
        .byDefault(1)
        .shownIn({QStringLiteral("DBMD_C"), QStringLiteral("DBMD_S")})
        .unlistedShownAs(1);
    t.text(QStringLiteral("DBIP"), Kind::Host, form(QT_TRANSLATE_NOOP("MainWindow", "IP Address")), FieldLength, client)
        .byDefault(none);
    // DBPC and DBPS have the same label, range and default; the qualifier says whether the port is
    // the client's or the server's.
    t.number(QStringLiteral("DBPC"), form(QT_TRANSLATE_NOOP("MainWindow", "Port")), 1, MaxPort, client).byDefault(9001);
    t.number(QStringLiteral("DBPS"), form(QT_TRANSLATE_NOOP("MainWindow", "Port")), 1, MaxPort, server).byDefault(9001);
    const VSettingText csd = form(QT_TRANSLATE_NOOP("MainWindow", "CSD"));
    t.box(csd);
    t.flag(QStringLiteral("DBAF"), form(QT_TRANSLATE_NOOP("MainWindow", "Any Phone Number")), csd).byDefault(0);
    t.number(QStringLiteral("DBPG"), form(QT_TRANSLATE_NOOP("MainWindow", "Phone Group")), 0, 9, csd).byDefault(1);

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "Restart/Time")));
    const VSettingText intervalTimer = form(QT_TRANSLATE_NOOP("MainWindow", "Interval Timer"));
    t.box(intervalTimer);
    // "Enable" is the label of RSIT, RSDT and NTPE, so each passes its group's title as qualifier.
    t.flag(QStringLiteral("RSIT"), form(QT_TRANSLATE_NOOP("MainWindow", "Enable")), intervalTimer).byDefault(1);
    t.number(QStringLiteral("RSHR"), form(QT_TRANSLATE_NOOP("MainWindow", "Reset Period")), 1, 99).byDefault(24);
    const VSettingText dailyTimer = form(QT_TRANSLATE_NOOP("MainWindow", "Daily Timer"));
    t.box(dailyTimer);
    t.flag(QStringLiteral("RSDT"), form(QT_TRANSLATE_NOOP("MainWindow", "Enable")), dailyTimer).byDefault(1);
    // One label over two spin boxes; its own parentheses already hold "hh:mm".
    const VSettingText resetTime = form(
        QT_TRANSLATE_NOOP("MainWindow", "<html><head/><body><p align=\"center\">Reset Time (hh:mm)</p></body></html>"));
    // Puts the label in place of %1 and the qualifier, "hours" or "minutes", in place of %2. It is
    // marked for translation because the order or the comma may differ in another language.
    const char *const oneFieldOfLabel = QT_TRANSLATE_NOOP("VSettingsSchema", "%1, %2");
    t.number(QStringLiteral("DTHR"), resetTime, 0, MaxEventHour, own(QT_TRANSLATE_NOOP("VSettingsSchema", "hours")))
        .namePattern(oneFieldOfLabel)
        .byDefault(16);
    t.number(QStringLiteral("DTMN"), resetTime, 0, MaxMinute, own(QT_TRANSLATE_NOOP("VSettingsSchema", "minutes")))
        .namePattern(oneFieldOfLabel)
        .byDefault(30);
    const VSettingText phoneToReset = form(QT_TRANSLATE_NOOP("MainWindow", "Phone Number to Reset"));
    t.box(phoneToReset);
    t.number(QStringLiteral("GPHR"), form(QT_TRANSLATE_NOOP("MainWindow", "Group")), 0, 9, phoneToReset).byDefault(2);
    const VSettingText ntp = form(QT_TRANSLATE_NOOP("MainWindow", "NTP"));
    t.box(ntp);
    t.flag(QStringLiteral("NTPE"), form(QT_TRANSLATE_NOOP("MainWindow", "Enable")), ntp).byDefault(0);
    // The modem wants the sign of an eastern zone written out.
    t.number(QStringLiteral("NTPZ"), form(QT_TRANSLATE_NOOP("MainWindow", "Time Zone")), -47, 48)
        .byDefault(QStringLiteral("+12"))
        .writesPlusSign();
    // Each label already holds the server's number, so the rows need no qualifier.
    const char *const ntpServers[] = {QT_TRANSLATE_NOOP("MainWindow", "NTP Server1: IP Address"),
                                      QT_TRANSLATE_NOOP("MainWindow", "NTP Server2: IP Address"),
                                      QT_TRANSLATE_NOOP("MainWindow", "NTP Server3: IP Address")};
    // The host's widget has the same name as the key, but the list must still name it: shownIn()
    // replaces the name that add() put there.
    for (int n = 1; n <= 3; ++n)
        t.hostAndPort(QStringLiteral("NTP%1").arg(n), form(ntpServers[n - 1]))
            .byDefault(QString::fromLatin1(NtpHosts[n - 1]) + QLatin1String(":123"))
            .shownIn({QStringLiteral("NTP%1").arg(n), QStringLiteral("NTP%1_P").arg(n)})
            .usualPort(123);

    t.tab(form(QT_TRANSLATE_NOOP("MainWindow", "Schedule")));
    const VSettingText bySchedule = form(QT_TRANSLATE_NOOP("MainWindow", "Exit sleep mode by schedule"));
    t.box(bySchedule);
    t.flag(QStringLiteral("WMMD"), bySchedule).byDefault(0);
    // Hours up to 24 here; the event rows stop at 23.
    t.time(QStringLiteral("WMWT"), form(QT_TRANSLATE_NOOP("MainWindow", "Network operation period (hh:mm)")), 24)
        .byDefault(QStringLiteral("01:00"))
        .shownIn({QStringLiteral("WMWT_H"), QStringLiteral("WMWT_M")});
    // The kind of schedule is chosen with two radio buttons: value 0 goes with WMTP and value 1
    // with WMTP_2. The label is the schema's own text, as the choices' texts name the buttons and
    // not the setting.
    t.choice(QStringLiteral("WMTP"), own(QT_TRANSLATE_NOOP("VSettingsSchema", "Schedule kind")),
             {QT_TRANSLATE_NOOP("MainWindow", "Period (hh:mm)"),
              QT_TRANSLATE_NOOP("MainWindow", "Time (Enable Event hh:mm)")})
        .byDefault(0)
        .shownIn({QStringLiteral("WMTP"), QStringLiteral("WMTP_2")})
        .unlistedShownAs(1);
    t.time(QStringLiteral("WMON"), form(QT_TRANSLATE_NOOP("MainWindow", "Period (hh:mm)")), 24)
        .byDefault(QStringLiteral("06:00"))
        .shownIn({QStringLiteral("WMON_H"), QStringLiteral("WMON_M")});
    const char *const eventLabels[] = {QT_TRANSLATE_NOOP("MainWindow", "Time1"),
                                       QT_TRANSLATE_NOOP("MainWindow", "Time2"),
                                       QT_TRANSLATE_NOOP("MainWindow", "Time3"),
                                       QT_TRANSLATE_NOOP("MainWindow", "Time4"),
                                       QT_TRANSLATE_NOOP("MainWindow", "Time5")};
    // Built once for all five events, which offer the same days.
    const QVector<VSettingDef::Choice> days = eventDays();
    for (int n = 1; n <= 5; ++n) {
        // enabled flag : day index : hour : minute
        VSettingDef &event = t.add(QStringLiteral("WME%1").arg(n), Kind::ScheduleEvent, form(eventLabels[n - 1]))
                                 .byDefault(QStringLiteral("0:00:00:00"))
                                 .shownIn({QStringLiteral("WME%1_EN").arg(n), QStringLiteral("WME%1_EV").arg(n),
                                           QStringLiteral("WME%1_H").arg(n), QStringLiteral("WME%1_M").arg(n)})
                                 .def();
        // The bounds are the event's hours, as in Table::time(). The reference is still good at
        // this point because no row is added before the loop comes round again.
        event.bounded = true;
        event.minimum = 0;
        event.maximum = MaxEventHour;
        event.choices = days;
    }
    const VSettingText callsAndSms = form(QT_TRANSLATE_NOOP("MainWindow", "Calls / SMS"));
    t.box(callsAndSms);
    // Label of the WMES switch and qualifier of WMGI; the next text does the same for WMIS and
    // WMGO. The two group numbers would otherwise both be just "Phone group".
    const VSettingText exitByCall = form(QT_TRANSLATE_NOOP("MainWindow", "Exit from sleep mode by incoming call"));
    const VSettingText enterByCall = form(QT_TRANSLATE_NOOP("MainWindow", "Enter sleep mode by incoming call"));
    t.flag(QStringLiteral("WMES"), exitByCall).byDefault(0);
    t.number(QStringLiteral("WMGI"), form(QT_TRANSLATE_NOOP("MainWindow", "Phone group")), 0, 9, exitByCall)
        .byDefault(3);
    t.flag(QStringLiteral("WMIS"), enterByCall).byDefault(0);
    t.number(QStringLiteral("WMGO"), form(QT_TRANSLATE_NOOP("MainWindow", "Phone group")), 0, 9, enterByCall)
        .byDefault(4);
    t.text(QStringLiteral("WMSI"), Kind::Text, form(QT_TRANSLATE_NOOP("MainWindow", "SMS text for sleep mode exit")),
           FieldLength)
        .byDefault(QStringLiteral("start"));
    t.text(QStringLiteral("WMSO"), Kind::Text, form(QT_TRANSLATE_NOOP("MainWindow", "SMS text for sleep mode enter")),
           FieldLength)
        .byDefault(QStringLiteral("stop"));
    // Held, saved, loaded and sent like every key, but no field shows it and
    // nothing tells its bounds: any whole number, as its default is one.
    t.box(VSettingText());
    // Added with add() and not number(), which would demand a range. numberProblem() then tests
    // that the value is a whole number and nothing more.
    VSettingDef &hidden = t.add(QStringLiteral("WMIT"), Kind::Number, VSettingText::plain(QStringLiteral("WMIT")),
                                own(QT_TRANSLATE_NOOP("VSettingsSchema", "no field in the window")))
                              .byDefault(10)
                              .def();
    hidden.shownInWindow = false;
    // add() has entered the key as a widget name, and there is no such widget.
    hidden.widgets.clear();

    return t.defs;
}

// --- value checks --------------------------------------------------------------

// A value quoted in a finding: short, and without line breaks or other
// control characters that would garble the line it is shown in.
QString quoted(const QString &value)
{
    // Counts characters of the value before escaping, so a quote with control characters in it can
    // come out longer.
    constexpr int Shown = 24;
    QString text;
    // A tab, for example, becomes "\x09", while carriage return and line feed get their familiar
    // short forms. The code is padded to two digits.
    for (const QChar c : value.left(Shown)) {
        if (c == QLatin1Char('\r'))
            text += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            text += QLatin1String("\\n");
        else if (c.unicode() < 0x20)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    // Compares the whole value: 24 characters are shown complete, while 25 are cut to 24 and
    // followed by an ellipsis.
    if (value.size() > Shown)
        text += QChar(0x2026);
    return text;
}

// Whole numbers as the form writes them: digits with an optional sign. A
// number too long for 64 bits is out of every field's range, so it stands
// as the extreme of its sign.
bool parseNumber(const QString &text, qint64 *number)
{
    // Tested before the conversion so that a failed conversion below can mean one thing, a number
    // too large. The expression is static because it is compiled once and used for many values.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    *number = text.toLongLong(&ok);
    // With 20 nines the number becomes the largest qint64, so a bounded field reports it as out of
    // range and not as "not a whole number".
    if (!ok)
        *number = text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                    : std::numeric_limits<qint64>::max();
    return true;
}

QString notANumber(const QString &value)
{
    // These checks are free functions without a tr() of their own, so they borrow the schema's and
    // share its translation context.
    return VSettingsSchema::tr("\"%1\" is not a whole number").arg(quoted(value));
}

// For PTSR, bounded to 1 to 65535, "9000" passes, "70000" is out of range and "9000a" is not a
// whole number.
QString numberProblem(const VSettingDef &def, const QString &value)
{
    // Has to come before parsing, which refuses an empty text because it holds no digit.
    if (value.isEmpty() && def.mayBeEmpty)
        return QString();
    qint64 number = 0;
    if (!parseNumber(value, &number))
        return notANumber(value);
    // The message quotes the text as given and not the parsed number, which may be the extreme
    // that stands in for an overlong one.
    if (def.bounded && (number < def.minimum || number > def.maximum))
        return VSettingsSchema::tr("value %1 is out of range %2–%3")
            .arg(quoted(value))
            .arg(def.minimum)
            .arg(def.maximum);
    return QString();
}

QString flagProblem(const QString &value)
{
    qint64 number = 0;
    if (!parseNumber(value, &number))
        return notANumber(value);
    // The number is compared, not the text, so "01" and "+1" count as 1.
    if (number != 0 && number != 1)
        return VSettingsSchema::tr("flag %1 is neither 0 nor 1").arg(quoted(value));
    return QString();
}

QString choiceProblem(const VSettingDef &def, const QString &value)
{
    qint64 number = 0;
    if (!parseNumber(value, &number))
        return notANumber(value);
    // The range test must stand before the cast. 4294967296 would typically become 0 as an int and
    // so pass as the first choice.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()
        || !def.listsChoice(int(number)))
        return VSettingsSchema::tr("choice %1 is not one the form lists").arg(quoted(value));
    return QString();
}

// The message gives the two lengths and not the value, because passwords are checked here too. The
// length is in UTF-16 units, so a character beyond the basic plane counts as two.
QString lengthProblem(const VSettingDef &def, const QString &value)
{
    if (def.maxLength > 0 && value.size() > def.maxLength)
        return VSettingsSchema::tr("%1 characters, more than the %2 the field holds")
            .arg(value.size())
            .arg(def.maxLength);
    return QString();
}

QString pinProblem(const VSettingDef &def, const QString &value)
{
    const QString tooLong = lengthProblem(def, value);
    if (!tooLong.isEmpty())
        return tooLong;
    // The field takes digits only; the value itself is never quoted.
    for (const QChar c : value) {
        // Compares with the ASCII digits because QChar::isDigit() would also let digits of other
        // scripts through.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return VSettingsSchema::tr("a PIN code holds digits only");
    }
    return QString();
}

QString hostProblem(const VSettingDef &def, const QString &value)
{
    // Length goes first: an overlong text gets the message about its length, whether or not it
    // would pass as a host.
    const QString tooLong = lengthProblem(def, value);
    if (!tooLong.isEmpty())
        return tooLong;
    // Empty is no server; anything else the modem must be able to reach.
    if (!value.isEmpty() && !VHostAddress::isHost(value))
        return VSettingsSchema::tr("\"%1\" is not an IP address or a host name").arg(quoted(value));
    return QString();
}

QString hostAndPortProblem(const VSettingDef &def, const QString &value)
{
    // The form writes "" (no host) and ":" (no host, no port) itself.
    if (value.isEmpty() || value == QLatin1String(":"))
        return QString();
    // Empty parts are kept so that "host:" yields two parts and its missing port is reported
    // below; dropping them would make it look like a host without a port.
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // This also turns away IPv6 addresses, since their colons cannot be told from the one before
    // the port.
    if (parts.size() > 2)
        return VSettingsSchema::tr("\"%1\" holds more than one \":\"; the form keeps a host and a port only")
            .arg(quoted(value));
    const QString &host = parts.at(0);
    // Measured on the host alone, so the port's digits do not count towards the limit. That is why
    // lengthProblem(), which measures the whole value, is not used here.
    if (def.maxLength > 0 && host.size() > def.maxLength)
        return VSettingsSchema::tr("the host has %1 characters, more than the %2 the field holds")
            .arg(host.size())
            .arg(def.maxLength);
    // An empty host with a port, such as ":8080", is let through and goes on to the port check.
    if (!host.isEmpty() && !VHostAddress::isHost(host))
        return VSettingsSchema::tr("\"%1\" is not an IP address or a host name").arg(quoted(host));
    if (parts.size() < 2)
        return QString(); // the form shows the service's usual port
    qint64 port = 0;
    if (!parseNumber(parts.at(1), &port))
        return VSettingsSchema::tr("port \"%1\" is not a whole number").arg(quoted(parts.at(1)));
    // The bounds are the ones hostAndPort() set: "dns.google:0" is refused because the lowest port
    // is 1.
    if (port < def.minimum || port > def.maximum)
        return VSettingsSchema::tr("port %1 is out of range %2–%3")
            .arg(quoted(parts.at(1)))
            .arg(def.minimum)
            .arg(def.maximum);
    return QString();
}

QString ipv4Problem(const QString &value)
{
    if (value.isEmpty())
        return QString();
    // The address editor shows an octet as written as long as it is a
    // number up to 255, leading zeros included.
    static const QRegularExpression octets(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = octets.match(value);
    bool fits = match.hasMatch();
    for (int i = 1; fits && i <= 4; ++i)
        fits = match.captured(i).toInt() <= 255;
    if (!fits)
        return VSettingsSchema::tr("\"%1\" is not an IPv4 address").arg(quoted(value));
    return QString();
}

QString phoneGroupsProblem(const QString &value)
{
    // The count is put into the pattern, giving "^[01]{10}$", so the mask's length follows
    // PhoneGroupCount.
    static const QRegularExpression mask(QStringLiteral("^[01]{%1}$").arg(PhoneGroupCount));
    if (!mask.match(value).hasMatch())
        return VSettingsSchema::tr("\"%1\" is not %2 characters of 0 and 1").arg(quoted(value)).arg(PhoneGroupCount);
    return QString();
}

// Tests the upper end only: callers pass what a pattern of one or two digits captured, which
// cannot be negative.
QString hourProblem(int hour, int maxHour)
{
    if (hour > maxHour)
        return VSettingsSchema::tr("hour %1 is out of range %2–%3").arg(hour).arg(0).arg(maxHour);
    return QString();
}

QString minuteProblem(int minute)
{
    if (minute > MaxMinute)
        return VSettingsSchema::tr("minute %1 is out of range %2–%3").arg(minute).arg(0).arg(MaxMinute);
    return QString();
}

QString timeProblem(const VSettingDef &def, const QString &value)
{
    // A value without minutes means whole hours.
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = time.match(value);
    if (!match.hasMatch())
        return VSettingsSchema::tr("\"%1\" is not a time hh:mm").arg(quoted(value));
    // The hour is checked first, so a value wrong in both parts gets the message about the hour.
    const QString hours = hourProblem(match.captured(1).toInt(), def.maximum);
    if (!hours.isEmpty())
        return hours;
    // When the minutes are left out, the second group is empty and toInt() gives 0, so "6" is
    // checked as 6:00.
    return minuteProblem(match.captured(2).toInt());
}

QString eventProblem(const VSettingDef &def, const QString &value)
{
    // Example: "1:08:06:30" is an enabled event on day choice 8, the 1st of the month, at 06:30.
    // All four parts are required, unlike in timeProblem().
    static const QRegularExpression event(QStringLiteral("^([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})$"));
    const QRegularExpressionMatch match = event.match(value);
    if (!match.hasMatch())
        return VSettingsSchema::tr("\"%1\" is not an event time enabled:day:hh:mm").arg(quoted(value));
    const int enabled = match.captured(1).toInt();
    if (enabled != 0 && enabled != 1)
        return VSettingsSchema::tr("flag %1 is neither 0 nor 1").arg(enabled);
    // A position in the list from eventDays(), not a day of the month: 0 to 39 are listed.
    const int day = match.captured(2).toInt();
    if (!def.listsChoice(day))
        return VSettingsSchema::tr("day %1 is not one the form lists").arg(day);
    const QString hour = hourProblem(match.captured(3).toInt(), def.maximum);
    if (!hour.isEmpty())
        return hour;
    return minuteProblem(match.captured(4).toInt());
}

// The one place where a kind is tied to its check. A new kind needs a case here; without one its
// values would fall through to the end and count as fitting.
QString valueProblem(const VSettingDef &def, const QString &value)
{
    switch (def.kind) {
    case Kind::Number:
        return numberProblem(def, value);
    case Kind::Flag:
        return flagProblem(value);
    case Kind::Choice:
        return choiceProblem(def, value);
    case Kind::Text:
    case Kind::Password:
    case Kind::PhoneNumber:
        // Phone numbers and plain texts are held to their length alone; which characters they
        // contain is not examined.
        return lengthProblem(def, value);
    case Kind::Host:
        return hostProblem(def, value);
    case Kind::Pin:
        return pinProblem(def, value);
    case Kind::HostAndPort:
        return hostAndPortProblem(def, value);
    case Kind::IPv4Address:
        return ipv4Problem(value);
    case Kind::PhoneGroups:
        return phoneGroupsProblem(value);
    case Kind::Time:
        return timeProblem(def, value);
    case Kind::ScheduleEvent:
        return eventProblem(def, value);
    }
    return QString();
}

} // namespace

VSettingsSchema::VSettingsSchema()
    : m_defs(formTable())
{
    // Relies on m_defs being complete and staying in order, since the index stores positions. If a
    // key stood in the table twice, the later row would replace the earlier one in the index.
    for (int i = 0; i < m_defs.size(); ++i)
        m_index.insert(m_defs.at(i).key, i);
}

const VSettingsSchema &VSettingsSchema::instance()
{
    // Created on the first call; C++ guarantees that this happens once even if several threads
    // arrive together.
    static const VSettingsSchema schema;
    return schema;
}

// Returns a pointer into the schema's own table, which the caller must not delete, or null for an
// unknown key. Callers have to test for null, as displayName() and problem() do.
const VSettingDef *VSettingsSchema::find(const QString &key) const
{
    const int i = order(key);
    return i < 0 ? nullptr : &m_defs.at(i);
}

// In form order, with WMIT, which has no field, at the end.
QStringList VSettingsSchema::keys() const
{
    QStringList keys;
    keys.reserve(m_defs.size());
    for (const VSettingDef &def : m_defs)
        keys << def.key;
    return keys;
}

int VSettingsSchema::order(const QString &key) const
{
    // -1 marks an unknown key. Code that sorts by this number has to treat it separately, or
    // unknown keys come before the first row.
    return m_index.value(key, -1);
}

QString VSettingsSchema::displayName(const QString &key) const
{
    const VSettingDef *def = find(key);
    // Falls back to the key itself so that a message about an unknown setting still names
    // something.
    return def ? def->name() : key;
}

QString VSettingsSchema::problem(const QString &key, const QString &value) const
{
    const VSettingDef *def = find(key);
    // An unknown key is itself a problem, whatever its value. WMIT is in the table, so it goes on
    // to the value check.
    if (!def)
        return tr("no field in the window shows this key");
    return valueProblem(*def, value);
}

bool VSettingsSchema::formCanShow(const QString &key, const QString &value) const
{
    // Yes or no from the same check that writes the message, so the two cannot disagree.
    return problem(key, value).isEmpty();
}

QMap<QString, QString> VSettingsSchema::textValues(const QMap<QString, QVariant> &values)
{
    QMap<QString, QString> texts;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}
