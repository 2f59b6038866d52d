// The settings schema: every key the defaults hold, the names the window
// gives them in both languages, the values the form can show, and the diff
// and offline check built on it. The schema against the form itself is
// tst_settingsschemaform's.

#include "settings/vdefaultsettings.h"
#include "settings/vsettings.h"
#include "settings/vsettingscheck.h"
#include "settings/vsettingsdiff.h"
#include "settings/vsettingsschema.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Tests the settings schema against the table of defaults, then the diff and the check that build
// on it. Most tests are table-driven: a slot ending in _data fills rows, and Qt Test runs the slot
// of the same name once for each row, which fetches its columns. Names and findings are compared
// with the English source texts, so the Russian catalogue is installed only inside the one test
// that needs it. The diff and check tests feed in plain key-to-text maps first and then real
// stores, where the type of a value and the line in a file matter too.
QStringList defaultKeys()
{
    return defaultSettingsTable().keys();
}

// "KEY=value" pairs; a value may hold "=".
QMap<QString, QString> valueMap(const QStringList &pairs)
{
    // A map keeps one value for each key in ascending key order, so a key given twice keeps its
    // last value and the order of the pairs in a test row is lost. Any order seen in the results
    // therefore comes from the code under test.
    QMap<QString, QString> values;
    for (const QString &pair : pairs) {
        // Only the first "=" splits the pair. "BBBB=" gives the key BBBB with an empty value,
        // which is not the same as leaving the key out.
        const int eq = pair.indexOf(QLatin1Char('='));
        values.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return values;
}

// Installs the Russian catalogue for the life of the object.
class Russian
{
public:
    Russian()
    {
        // The catalogue is looked up beside the test's executable, so the build has to put it in
        // that translations folder.
        const QString qm = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/app_ru.qm");
        // The && keeps a translator that failed to load from being installed. Either failure
        // leaves loaded false.
        loaded = translator.load(qm) && QCoreApplication::installTranslator(&translator);
    }
    // Later lookups go back to the source texts. This body runs before the translator member is
    // destroyed, so the application is not left with a pointer to a dead object.
    ~Russian() { QCoreApplication::removeTranslator(&translator); }

    // A constructor cannot return a result, so the test has to look at this before it compares any
    // text.
    bool loaded = false;

private:
    // installTranslator() does not take ownership, so the translator has to live as long as it is
    // installed; being a member ties the two together.
    QTranslator translator;
};

} // namespace

// Each private slot is run by Qt Test, apart from the data functions and initTestCase(), which it
// calls itself at the right time. A failed QVERIFY or QCOMPARE returns from the current slot, so a
// check can guard the lines after it, such as an index or a pointer use.
class TstSettingsSchema : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and a failure here stops the tests from
    // running at all.
    void initTestCase()
    {
        // Preferences of this test's own (the form's SIM1 password fallback
        // reads them).
        QVERIFY(preferencesDir.isValid());
        // setPath() affects only QSettings objects made afterwards, so it has to come before
        // anything that reads preferences.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencesDir.path());
    }

    void coversExactlyTheDefaultKeys()
    {
        const VSettingsSchema &schema = VSettingsSchema::instance();
        QStringList keys = schema.keys();
        // One key for each definition, and on the next line no key twice. With both settled, a
        // mismatch in the sorted lists below means a key that is missing or extra.
        QCOMPARE(keys.size(), schema.definitions().size());
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // The schema lists its keys in its own order. Only this side is sorted, so the comparison
        // relies on the defaults table giving its keys in ascending order, as a QMap does.
        keys.sort();
        QCOMPARE(keys, defaultKeys());
        for (const QString &key : defaultKeys())
            QVERIFY2(schema.find(key), qPrintable(key));
    }

    void defaultsAreValuesTheFormCanShow()
    {
        // The schema judges values as text, while the table may hold numbers as ints, so the
        // defaults are converted first.
        const QMap<QString, QString> defaults = VSettingsSchema::textValues(defaultSettingsTable());
        const VSettingsSchema &schema = VSettingsSchema::instance();
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            QVERIFY2(schema.formCanShow(it.key(), it.value()),
                     qPrintable(it.key() + QLatin1String(": ") + schema.problem(it.key(), it.value())));
    }

    void namesAreDistinct()
    {
        // Names seen so far. A diff entry carries such a name, so two keys sharing one could not
        // be told apart by it.
        QSet<QString> names;
        for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
            const QString name = def.name();
            QVERIFY2(!names.contains(name), qPrintable(def.key + QLatin1String(": ") + name));
            // Some labels in the form are rich text, as in the DTHR row of names_data(). A "<"
            // here would mean markup has leaked into a plain name.
            QVERIFY2(!name.contains(QLatin1Char('<')), qPrintable(name));
            names << name;
        }
    }

    // The name is the label, followed where needed by a qualifier in parentheses that tells apart
    // keys with the same label. The group is the place in the window, its levels joined by ": ".
    void names_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::newRow("plain label") << "MPSZ"
                                     << "Maximun TCP Packet Size"
                                     << "Mode";
        QTest::newRow("second SIM") << "APN2"
                                    << "APN (SIM2)"
                                    << "SIM Card: SIM2";
        QTest::newRow("client server") << "PTC1"
                                       << "Port (Server 1)"
                                       << "Mode: Server 1";
        // Phone book keys count from 0 but their names count from 1, so PHN0 is entry 1 and GRP9
        // below is entry 10. The address keys count from 1 already: EIP3 is address 3.
        QTest::newRow("phone book row 1") << "PHN0"
                                          << "Phone Number (1)"
                                          << "Phone Book";
        QTest::newRow("phone book row 10") << "GRP9"
                                           << "Phone Group (10)"
                                           << "Phone Book";
        QTest::newRow("allowed address") << "EIP3"
                                         << "Allowed IP Adresses (3)"
                                         << "Mode: Allowed IP Adresses";
        QTest::newRow("rich text label") << "DTHR"
                                         << "Reset Time (hh:mm), hours"
                                         << "Restart/Time: Daily Timer";
        QTest::newRow("socket check") << "SCH2"
                                      << "IP Address (TCP socket check 2)"
                                      << "PING: Enable TCP socket check";
        QTest::newRow("radio pair") << "DBMD"
                                    << "Internet (Client or server)"
                                    << "Access: Internet";
        QTest::newRow("combo under other key") << "SSTB"
                                               << "Stop Bits"
                                               << "Interfaces: Interface";
        // A key the schema defines although the form has no field for it. It still has a group,
        // and its name is the key with a note.
        QTest::newRow("no field") << "WMIT"
                                  << "WMIT (no field in the window)"
                                  << "Schedule";
        // A key outside the schema is named by the key itself, so a caller can print displayName()
        // without looking the key up first.
        QTest::newRow("unknown key") << "ABCD"
                                     << "ABCD"
                                     << "";
    }

    void names()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, group);
        const VSettingsSchema &schema = VSettingsSchema::instance();
        QCOMPARE(schema.displayName(key), name);
        const VSettingDef *def = schema.find(key);
        // find() gives null for the unknown key of the last row, which stands for an empty group
        // here.
        QCOMPARE(def ? def->groupName() : QString(), group);
    }

    void russianNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain label") << "MPSZ"
                                     << "Макс. размер пакета TCP";
        QTest::newRow("second SIM") << "PSW2"
                                    << "Пароль (SIM2)";
        QTest::newRow("two labels") << "DBPS"
                                    << "Порт (Сервер)";
        QTest::newRow("radio as qualifier") << "GCSD"
                                            << "Группа номеров (Режим модема)";
        QTest::newRow("phone book row") << "PHN0"
                                        << "Номер телефона (1)";
        QTest::newRow("host and port") << "NTP2"
                                       << "NTP-сервер 2: IP-адрес";
    }

    void russianNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        // Being a local object, it takes the translator out again at the end of each row, even
        // when a check below fails and returns early. Otherwise the later English comparisons
        // would see Russian text.
        Russian russian;
        // Without this check a missing catalogue would look like a wrong name in the schema.
        QVERIFY(russian.loaded);
        // In a full run this same instance has already given English names, so names have to be
        // translated when they are asked for and not stored once when the schema is built.
        const VSettingsSchema &schema = VSettingsSchema::instance();
        QCOMPARE(schema.displayName(key), name);
        // Choices and groups follow the language as well.
        QCOMPARE(schema.find(QStringLiteral("PRTY"))->choiceLabel(4), QStringLiteral("Нет"));
        QCOMPARE(schema.find(QStringLiteral("WME1"))->choiceLabel(0), QStringLiteral("Каждый день"));
        QCOMPARE(schema.find(QStringLiteral("APN1"))->groupName(), QStringLiteral("SIM: SIM1"));
    }

    void choices_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("first speed") << "BDRT" << 0 << "600";
        QTest::newRow("last speed") << "BDRT" << 9 << "115200";
        // The stored value is an index into the list. The ten speeds take 0 to 9, so 10 is the
        // first index past the end, and its label is empty.
        QTest::newRow("past the speeds") << "BDRT" << 10 << "";
        QTest::newRow("radio mode") << "MODE" << 2 << "Server Mode";
        // The value is again an index: 1 stands for one and a half stop bits, not for one.
        QTest::newRow("stop bits") << "SSTB" << 1 << "1.5";
        QTest::newRow("weekday") << "WME2" << 7 << "Sunday";
        // The day of an event is one list of 40 choices: 0 is every day, the weekdays end with
        // Sunday at 7, and the days of the month start at 8. That leaves 8 to 38 for the 31 dates
        // and 39 for the last day of the month.
        QTest::newRow("day of month") << "WME2" << 8 << "1";
        QTest::newRow("month's end") << "WME5" << 39 << "Last Day of Month";
    }

    void choices()
    {
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, label);
        const VSettingDef *def = VSettingsSchema::instance().find(key);
        QVERIFY(def);
        QCOMPARE(def->choiceLabel(value), label);
        // An empty label and an unlisted choice have to go together, so the two methods cannot
        // drift apart.
        QCOMPARE(def->listsChoice(value), !label.isEmpty());
    }

    void kinds()
    {
        const VSettingsSchema &schema = VSettingsSchema::instance();
        QStringList secrets;
        // The secret keys are collected from the whole schema and compared as a complete list. A
        // key that becomes secret by mistake fails the test just as one that stops being secret
        // does, and a new secret key has to be added below.
        for (const VSettingDef &def : schema.definitions()) {
            if (def.isSecret())
                secrets << def.key;
        }
        secrets.sort();
        QCOMPARE(secrets, QStringList({"PIN1", "PIN2", "PSW1", "PSW2"}));
        QCOMPARE(schema.find(QStringLiteral("EIP1"))->kind, VSettingDef::Kind::IPv4Address);
        QCOMPARE(schema.find(QStringLiteral("NTP1"))->kind, VSettingDef::Kind::HostAndPort);
        QCOMPARE(schema.find(QStringLiteral("PHN4"))->kind, VSettingDef::Kind::PhoneNumber);
        QCOMPARE(schema.find(QStringLiteral("WMON"))->kind, VSettingDef::Kind::Time);
        QCOMPARE(schema.find(QStringLiteral("APHN"))->kind, VSettingDef::Kind::Flag);
        QCOMPARE(schema.find(QStringLiteral("NET2"))->choices.size(), 3);
        QCOMPARE(schema.find(QStringLiteral("WME3"))->choices.size(), 40);
        QCOMPARE(schema.find(QStringLiteral("APN1"))->maxLength, 25);
        QCOMPARE(schema.find(QStringLiteral("PHN0"))->maxLength, 15);
    }

    // An empty finding: the form shows the value as it stands.
    void problems_data()
    {
        // Except where a row expects no finding, the third column may be just a part of the text;
        // problems() looks for it inside the finding.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("finding");

        QTest::newRow("number at top") << "MPSZ"
                                       << "1024"
                                       << "";
        QTest::newRow("number above") << "MPSZ"
                                      << "1500"
                                      << "value 1500 is out of range 1–1024";
        QTest::newRow("number below") << "SWAP"
                                      << "4"
                                      << "value 4 is out of range 5–1440";
        QTest::newRow("number as text") << "MPSZ"
                                        << "abc"
                                        << "\"abc\" is not a whole number";
        QTest::newRow("number empty") << "MPSZ"
                                      << ""
                                      << "\"\" is not a whole number";
        // Twenty nines do not fit even a 64-bit integer, yet the finding has to speak of the
        // range. An overflow while parsing must not be reported as text that is not a number.
        QTest::newRow("number huge") << "SITT"
                                     << "99999999999999999999"
                                     << "is out of range 1–65535";
        // Whether a value may be empty depends on the key: this port may be, while the empty MPSZ
        // above is a finding.
        QTest::newRow("empty port by default") << "PTC1"
                                               << ""
                                               << "";
        QTest::newRow("port zero") << "PTC1"
                                   << "0"
                                   << "value 0 is out of range 1–65535";
        // A leading plus is accepted as part of a whole number.
        QTest::newRow("zone with sign") << "NTPZ"
                                        << "+12"
                                        << "";
        QTest::newRow("zone lowest") << "NTPZ"
                                     << "-47"
                                     << "";
        QTest::newRow("zone too low") << "NTPZ"
                                      << "-48"
                                      << "value -48 is out of range -47–48";
        // The finding spells the carriage return and line feed as the visible characters \r and
        // \n, which keeps it on one line.
        QTest::newRow("control characters") << "MPSZ"
                                            << "1\r\n"
                                            << "\"1\\r\\n\" is not a whole number";

        QTest::newRow("combo listed") << "BDRT"
                                      << "9"
                                      << "";
        QTest::newRow("combo past list") << "BDRT"
                                         << "12"
                                         << "choice 12 is not one the form lists";
        QTest::newRow("combo none") << "BDRT"
                                    << "-1"
                                    << "choice -1 is not one the form lists";
        QTest::newRow("priority shown as Auto") << "NET1"
                                                << "5"
                                                << "choice 5 is not one the form lists";
        QTest::newRow("mode shown as modem") << "MODE"
                                             << "7"
                                             << "choice 7 is not one the form lists";
        QTest::newRow("radio pair") << "DBMD"
                                    << "1"
                                    << "";
        QTest::newRow("flag") << "APHN"
                              << "1"
                              << "";
        QTest::newRow("flag two") << "APHN"
                                  << "2"
                                  << "flag 2 is neither 0 nor 1";

        // Exactly as long as the APN1 field allows, so one character more, 26 in all, is the
        // shortest text that is too long.
        const QString full(25, QLatin1Char('a'));
        QTest::newRow("text full") << "APN1" << full << "";
        QTest::newRow("text too long") << "APN1" << full + "a"
                                       << "26 characters, more than the 25 the field holds";
        // The plus sign counts towards the length: with 16 digits it makes 17 characters.
        QTest::newRow("phone too long") << "PHN3"
                                        << "+7123456789012345"
                                        << "17 characters, more than the 15";
        // 25 characters and the 6 of "secret" make 31. The value is a password, so the finding may
        // give its length but not its text.
        QTest::newRow("password too long") << "PSW1" << full + "secret"
                                           << "31 characters, more than the 25";
        QTest::newRow("pin") << "PIN1"
                             << "0123"
                             << "";
        QTest::newRow("pin too long") << "PIN2"
                                      << "12345"
                                      << "5 characters, more than the 4";
        QTest::newRow("pin letters") << "PIN1"
                                     << "12a4"
                                     << "a PIN code holds digits only";

        QTest::newRow("address none") << "EIP1"
                                      << ""
                                      << "";
        QTest::newRow("address") << "EIP1"
                                 << "192.168.1.10"
                                 << "";
        QTest::newRow("address octet") << "EIP2"
                                       << "256.1.1.1"
                                       << "\"256.1.1.1\" is not an IPv4 address";
        QTest::newRow("address short") << "EIP2"
                                       << "10.0.1"
                                       << "is not an IPv4 address";
        QTest::newRow("address name") << "EIP4"
                                      << "host.example"
                                      << "is not an IPv4 address";

        QTest::newRow("host and port") << "SCH1"
                                       << "dns.google:8080"
                                       << "";
        QTest::newRow("host without port") << "SCH1"
                                           << "dns.google"
                                           << "";
        // Either half of the pair may be missing, and the next row leaves out both. A port that is
        // given still has to be a number from 1 to 65535.
        QTest::newRow("port without host") << "SCH2"
                                           << ":8080"
                                           << "";
        QTest::newRow("neither") << "NTP1"
                                 << ":"
                                 << "";
        QTest::newRow("port zero in pair") << "NTP2"
                                           << "pool:0"
                                           << "port 0 is out of range 1–65535";
        QTest::newRow("port not number") << "NTP2"
                                         << "pool:ntp"
                                         << "port \"ntp\" is not a whole number";
        // With two colons there is no telling where the host ends, so the value is refused as a
        // whole and not split at one of them.
        QTest::newRow("two colons") << "SCH1"
                                    << "fe80::1"
                                    << "holds more than one \":\"";
        // The limit applies to the host alone. The whole value has 30 characters, but the finding
        // counts the 26 before the colon.
        QTest::newRow("host too long") << "NTP3" << QString(26, QLatin1Char('h')) + ":123"
                                       << "the host has 26 characters, more than the 25";

        QTest::newRow("groups") << "GRP0"
                                << "0100000001"
                                << "";
        QTest::newRow("groups short") << "GRP0"
                                      << "01"
                                      << "\"01\" is not 10 characters of 0 and 1";
        QTest::newRow("groups digit") << "GRP9"
                                      << "0000000002"
                                      << "is not 10 characters of 0 and 1";

        // Hour and minute are checked separately, the hour from 0 to 24 and the minute from 0 to
        // 59, so 24:59 passes.
        QTest::newRow("time") << "WMWT"
                              << "24:59"
                              << "";
        // Hours alone are accepted, without a colon or minutes.
        QTest::newRow("time whole hours") << "WMON"
                                          << "6"
                                          << "";
        QTest::newRow("time hour") << "WMWT"
                                   << "25:00"
                                   << "hour 25 is out of range 0–24";
        QTest::newRow("time minute") << "WMON"
                                     << "06:60"
                                     << "minute 60 is out of range 0–59";
        QTest::newRow("time text") << "WMON"
                                   << "noon"
                                   << "\"noon\" is not a time hh:mm";

        // The parts are flag, day, hour and minute. Here the flag is on, day 39 is the last entry
        // of the day list, and the time is 23:59, so each part is at its top.
        QTest::newRow("event") << "WME1"
                               << "1:39:23:59"
                               << "";
        QTest::newRow("event day") << "WME1"
                                   << "1:40:00:00"
                                   << "day 40 is not one the form lists";
        // The hour of an event ends at 23, unlike the plain times above, where 24 is allowed.
        QTest::newRow("event hour") << "WME2"
                                    << "1:00:24:00"
                                    << "hour 24 is out of range 0–23";
        QTest::newRow("event flag") << "WME3"
                                    << "2:00:00:00"
                                    << "flag 2 is neither 0 nor 1";
        QTest::newRow("event short") << "WME4"
                                     << "1:00"
                                     << "\"1:00\" is not an event time";

        // Having no field does not exempt a key from checking: its value still has to be a whole
        // number.
        QTest::newRow("no field, whole number") << "WMIT"
                                                << "10"
                                                << "";
        QTest::newRow("no field, text") << "WMIT"
                                        << "x"
                                        << "\"x\" is not a whole number";
        QTest::newRow("unknown key") << "ABCD"
                                     << "1"
                                     << "no field in the window shows this key";
    }

    void problems()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, finding);
        const VSettingsSchema &schema = VSettingsSchema::instance();
        const QString problem = schema.problem(key, value);
        if (finding.isEmpty())
            QCOMPARE(problem, QString());
        else
            QVERIFY2(problem.contains(finding), qPrintable(problem));
        // Both methods have to give the same verdict: a value can be shown exactly when there is
        // no finding.
        QCOMPARE(schema.formCanShow(key, value), finding.isEmpty());
        // A finding is one line and never repeats a secret.
        QVERIFY(!problem.contains(QLatin1Char('\n')) && !problem.contains(QLatin1Char('\r')));
        // Empty values are left out because every string contains the empty string, so the check
        // below would fail for them. The first condition covers the key that find() does not know.
        if (schema.find(key) && schema.find(key)->isSecret() && !value.isEmpty())
            QVERIFY2(!problem.contains(value), qPrintable(problem));
    }

    // Differences in form order, then unknown keys alphabetically; a key on
    // one side only is a difference, an equal key is none.
    void diff()
    {
        // APN1 and WMIT are the same on both sides and must drop out. MODE, MPSZ and PIN1 differ
        // in value, ZZZZ and AAAA are only on the left, and PHN0 and BBBB only on the right, which
        // leaves seven entries.
        const QMap<QString, QString> left = valueMap(
            {"ZZZZ=1", "MPSZ=1024", "APN1=internet", "AAAA=1", "WMIT=10", "PIN1=1234", "MODE=0"});
        const QMap<QString, QString> right = valueMap(
            {"MPSZ=512", "APN1=internet", "BBBB=", "WMIT=10", "PIN1=", "MODE=1", "PHN0=+7"});
        const QVector<VSettingsDiff::Entry> entries = VSettingsDiff::compare(left, right);
        QStringList keys;
        for (const VSettingsDiff::Entry &e : entries)
            keys << e.key;
        // PIN1 ahead of PHN0 shows that the known keys follow the form, since the alphabet would
        // put them the other way round. The fixed indexes used below rely on this comparison
        // having passed.
        QCOMPARE(keys, QStringList({"MODE", "MPSZ", "PIN1", "PHN0", "AAAA", "BBBB", "ZZZZ"}));

        const VSettingsDiff::Entry &mode = entries.at(0);
        QCOMPARE(mode.name, QStringLiteral("Mode"));
        QCOMPARE(mode.left, QStringLiteral("0"));
        QCOMPARE(mode.right, QStringLiteral("1"));
        QVERIFY(mode.inLeft && mode.inRight && !mode.secret);

        const VSettingsDiff::Entry &pin = entries.at(2);
        // A PIN that was emptied is still a difference, and the entry is marked so that whoever
        // shows it knows the value is secret.
        QVERIFY(pin.secret);
        QVERIFY(pin.inRight);
        QCOMPARE(pin.right, QString());

        const VSettingsDiff::Entry &phone = entries.at(3);
        QVERIFY(!phone.inLeft && phone.inRight);
        QCOMPARE(phone.left, QString());
        QCOMPARE(phone.name, QStringLiteral("Phone Number (1)"));

        // An empty value is there; an absent key is not.
        const VSettingsDiff::Entry &emptyRight = entries.at(5);
        QVERIFY(!emptyRight.inLeft && emptyRight.inRight);
        QCOMPARE(emptyRight.name, QStringLiteral("BBBB"));
        QVERIFY(entries.at(6).inLeft && !entries.at(6).inRight);
        // Both an absent key and an empty value have empty text in the entry, so showing them
        // apart takes a text of its own, which must not be empty.
        QVERIFY(!VSettingsDiff::absentText().isEmpty());
    }

    // Stores hold numbers as ints and text from files; 1 and "1" are equal.
    void diffOfStores()
    {
        VSettings left;
        left.assign(*VSettings::defaults());
        VSettings right;
        // Right starts as a copy of left, so the two calls of setValue() below are the only
        // possible source of differences.
        right.assign(left);
        QVERIFY(VSettingsDiff::compare(left, right).isEmpty());
        // This is the default speed again, written as text. If the comparison looked at types, it
        // would count as a second difference and the size check below would fail.
        right.setValue(QStringLiteral("BDRT"), QStringLiteral("4"));
        right.setValue(QStringLiteral("SWAP"), QStringLiteral("15"));
        const QVector<VSettingsDiff::Entry> entries = VSettingsDiff::compare(left, right);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().key, QStringLiteral("SWAP"));
        QCOMPARE(entries.first().left, QStringLiteral("10"));
        QCOMPARE(entries.first().name, QStringLiteral("SIM card change interval"));
    }

    // Each expected finding: "KEY|words of its text", in the order reported.
    void check_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("nothing") << QStringList() << QStringList();
        QTest::newRow("fine") << QStringList({"MPSZ=512", "APN1=internet"}) << QStringList();
        QTest::newRow("out of range") << QStringList({"MPSZ=1500"}) << QStringList({"MPSZ|out of range 1–1024"});
        QTest::newRow("not listed") << QStringList({"PRTY=7"})
                                    << QStringList({"PRTY|choice 7 is not one the form lists"});
        QTest::newRow("unknown") << QStringList({"ZZZZ=1"}) << QStringList({"ZZZZ|unknown key"});
        // A malformed key gets this one finding and not "unknown key" as well, because check()
        // also compares the number of findings.
        QTest::newRow("key characters") << QStringList({"General/APN1=x"})
                                        << QStringList({"General/APN1|Latin letters, digits and \"_\""});
        QTest::newRow("semicolon") << QStringList({"APN1=inter;net"})
                                   << QStringList({"APN1|cannot be sent to the modem"});
        QTest::newRow("line break") << QStringList({"WMSI=a\nb"}) << QStringList({"WMSI|cannot be sent to the modem"});
        QTest::newRow("beyond Latin-1") << QStringList({"WMSO=сон"})
                                        << QStringList({"WMSO|cannot be sent to the modem"});
        // The accented letter is part of Latin-1, so it can be sent, unlike the Cyrillic text in
        // the row above.
        QTest::newRow("Latin-1") << QStringList({"WMSO=café"}) << QStringList();
        // The rule about what can be sent holds for unknown keys too, so one entry may yield two
        // findings. The one about the key comes first.
        QTest::newRow("unknown, uncarried")
            << QStringList({"ABC_1=x;y"}) << QStringList({"ABC_1|unknown key", "ABC_1|cannot be sent to the modem"});
        // The semicolon breaks two rules at once: the value is no number, and it cannot be sent.
        // The finding about the form's value comes before the one about sending.
        QTest::newRow("both findings") << QStringList({"MPSZ=1;"})
                                       << QStringList({"MPSZ|is not a whole number", "MPSZ|cannot be sent"});
        QTest::newRow("form order, then unknown")
            << QStringList({"ZZZZ=1", "AAAA=1", "MPSZ=0", "APHN=2", "WMGO=10"})
            << QStringList({"APHN|flag 2", "MPSZ|value 0", "WMGO|value 10", "AAAA|unknown", "ZZZZ|unknown"});
    }

    void check()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, findings);
        const QVector<VSettingsCheck::Finding> found = VSettingsCheck::check(valueMap(values));
        QStringList got;
        for (const VSettingsCheck::Finding &f : found)
            got << f.key + QLatin1Char('|') + f.text;
        // Comparing the counts first catches surplus findings and keeps the at(i) calls below
        // within range.
        QCOMPARE(found.size(), findings.size());
        for (int i = 0; i < findings.size(); ++i) {
            // Only the first two parts are used, so the words expected in a row must not contain
            // "|" themselves.
            const QStringList expected = findings.at(i).split(QLatin1Char('|'));
            QCOMPARE(found.at(i).key, expected.at(0));
            QVERIFY2(found.at(i).text.contains(expected.at(1)), qPrintable(got.join(QLatin1Char('\n'))));
            // No line map was passed in, and 0 stands for a finding without a line.
            QCOMPARE(found.at(i).line, 0);
        }
    }

    // This goes further than defaultsAreValuesTheFormCanShow(), since the check also covers the
    // keys themselves and whether a value can be sent to the modem.
    void checkOfDefaultsFindsNothing() { QVERIFY(VSettingsCheck::check(*VSettings::defaults()).isEmpty()); }

    // A settings file read by the store: findings name the lines their keys
    // stand on and come in line order.
    void checkNamesFileLines()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("odd.vcfg"));
        {
            // The braces around this block destroy the file object, which flushes and closes it,
            // before the store reads the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\n"
                       "; written by hand\n"
                       "WMGO=13\n"
                       "APN1=internet\n"
                       "\n"
                       "MPSZ=2048\n"
                       "MYKEY=1\n");
        }
        VSettings store;
        QVERIFY(store.load(path));
        // The lines come from a second reading of the file, separate from the store's, so the file
        // must not change between the two.
        const QHash<QString, int> lines = VSettingsCheck::keyLines(path);
        QCOMPARE(lines.value(QStringLiteral("APN1")), 4);
        const QVector<VSettingsCheck::Finding> found = VSettingsCheck::check(VSettingsSchema::textValues(store.map()),
                                                                             lines);
        QStringList got;
        for (const VSettingsCheck::Finding &f : found)
            got << QStringLiteral("%1 %2").arg(f.line).arg(f.key);
        // With lines given, they decide the order: WMGO comes before MPSZ here, though form order
        // puts it after, as the last row of check_data() shows. APN1 is fine and does not appear.
        QCOMPARE(got, QStringList({"3 WMGO", "6 MPSZ", "7 MYKEY"}));
        // The trailing space makes sure the number ends there, so that 130, say, would not match.
        QVERIFY(found.at(0).text.contains(QLatin1String("value 13 ")));
        // A file that cannot be found gives an empty map and no error.
        QVERIFY(VSettingsCheck::keyLines(dir.filePath(QStringLiteral("missing.vcfg"))).isEmpty());
    }

private:
    // A member, so the folder lasts as long as the test object and is removed together with it.
    QTemporaryDir preferencesDir;
};

// The macro also creates the application object, which the translator and the lookup of the
// executable's folder need. The moc file has to be included below because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TstSettingsSchema)
#include "tst_settingsschema.moc"
