/*
 * Checks that settings survive the way to a file and back, and that a file which cannot be taken
 * in whole is refused with a message saying why. Slots ending in _data fill a table, and Qt Test
 * runs the slot of the same stem once per row. The load and save tests lay out a real file through
 * prepare() and work on a VSettings store, while the parse test hands bytes straight to
 * VSettingsFile. A refused load must leave the store unchanged, a refused save the file. Messages
 * are compared word for word.
 */
#include "settings/vdefaultsettings.h"
#include "settings/vsettings.h"
#include "settings/vsettingsfile.h"
#include "settings/vsettingsview.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts how often the store asks a view to refresh. load() uses it to tell the single refresh
// that addView() causes from a second one caused by loading.
class CountingView : public VSettingsView
{
    Q_OBJECT

public:
    void refresh(VSettings *) override { ++refreshes; }
    int refreshes = 0;
};

QByteArray binaryBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 1024; ++i)
        bytes.append(char((i * 37 + 11) & 0xff));
    return bytes;
}

// A failed check in here ends this helper and not the test that called it, though the failure is
// recorded. The file is closed on return, before the code under test opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Returns the raw bytes without line-end conversion. A file that cannot be opened gives an empty
// array, the same as an empty file, so save() restores the permissions before it compares
// contents.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tells whether permission bits bind the current user. Opening for ReadWrite does not truncate,
// and it needs both rights, so one probe serves the unreadable and the read-only fixture. The file
// has to exist first, since ReadWrite would create it.
bool rootIgnoresPermissions(const QString &path)
{
    QFile probe(path);
    return probe.open(QIODevice::ReadWrite);
}

// How the file under test is laid out before the call.
enum class Fixture { Missing, Directory, Contents, Unreadable, ReadOnly };

struct Prepared
{
    QString path;
    // Handed back rather than acted on in prepare(), because QSKIP leaves just the function it
    // stands in; the tests call it themselves.
    bool skip = false;
};

// The name case.vcfg is fixed because expected messages in load_data() begin with it. contents is
// ignored for a missing file and for a directory. The path lies inside dir, which has to outlive
// its use.
Prepared prepare(const QTemporaryDir &dir, Fixture fixture, const QByteArray &contents)
{
    Prepared p{dir.filePath(QStringLiteral("case.vcfg"))};
    switch (fixture) {
    case Fixture::Missing:
        break;
    case Fixture::Directory:
        QDir(dir.path()).mkdir(QStringLiteral("case.vcfg"));
        break;
    case Fixture::Contents:
        writeFile(p.path, contents);
        break;
    case Fixture::Unreadable:
    case Fixture::ReadOnly:
        writeFile(p.path, contents);
        // The rights are taken away after writing, as the write would fail otherwise. An empty
        // Permissions() removes all of them; the read-only case keeps reading for owner and group.
        QFile::setPermissions(p.path, fixture == Fixture::Unreadable ? QFileDevice::Permissions()
                                                                     : QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        p.skip = rootIgnoresPermissions(p.path);
        break;
    }
    return p;
}

// QVariantMap is Qt's name for this same map type, so values keep their types. Comparing such maps
// does not settle those types, as QVariant may convert between number and text; load() checks them
// separately.
QVariantMap asVariantMap(const QMap<QString, QVariant> &map)
{
    return QVariantMap(map);
}

} // namespace

// Lets Fixture be a column type for addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fixture)

class TstSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // Saves the default store, checks the raw lines and reads the file into an empty store. The
    // table holds some values as numbers, but a loaded value is text, so the last comparison goes
    // through toString().
    void defaultsSaveAndLoadBackAsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.vcfg");
        QVERIFY(VSettings::defaults()->save(path));

        const QList<QByteArray> lines = readFile(path).trimmed().split('\n');
        // One heading and 101 settings. A setting added to or taken from the default table changes
        // this number.
        QCOMPARE(lines.size(), 1 + 101);
        QCOMPARE(lines.at(0), QByteArray("[General]"));
        QCOMPARE(lines.at(1), QByteArray("APHN=1"));
        QCOMPARE(lines.at(2), QByteArray("APN1="));
        QCOMPARE(lines.at(3), QByteArray("APN2="));
        QCOMPARE(lines.at(4), QByteArray("BDRT=4"));
        QStringList keys;
        // Starts at 1 to pass over the heading and cuts at the first equals sign, so BDRT=4 gives
        // BDRT. keys() of a QMap is sorted, which makes the comparison below a check of the order
        // in the file too.
        for (int i = 1; i < lines.size(); ++i)
            keys << QString::fromLatin1(lines.at(i).left(lines.at(i).indexOf('=')));
        QCOMPARE(keys, defaultSettingsTable().keys());

        VSettings loaded;
        QVERIFY(loaded.load(path));
        const QMap<QString, QVariant> table = defaultSettingsTable();
        QCOMPARE(loaded.map().keys(), table.keys());
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const QVariant value = loaded.value(it.key());
            QVERIFY2(value.userType() == QMetaType::QString, qPrintable(it.key()));
            QCOMPARE(value.toString(), it.value().toString());
        }
    }

    // Whole files: what loads, and what is refused with the file's name
    // (and the line) while the store stays as it was.
    void load_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<QString>("error");

        const QByteArray valid("[General]\nMODE=2\n");
        const QString notText = QStringLiteral("a control character (code %1): this is not a text file");
        // valid has 17 bytes. With the semicolon, the filler and the newline added in the row, the
        // file comes to 17 + 1 + (MaxSize - 19) + 1 = MaxSize, the largest size that still loads.
        // The semicolon makes the filler a comment.
        QByteArray padding(int(VSettingsFile::MaxSize) - valid.size() - 2, 'x');
        padding.prepend(';');
        QTest::newRow("missing") << Fixture::Missing << QByteArray() << QVariantMap() << "case.vcfg: no such file";
        QTest::newRow("directory") << Fixture::Directory << QByteArray() << QVariantMap() << "case.vcfg: not a file";
        QTest::newRow("unreadable") << Fixture::Unreadable << valid << QVariantMap() << "case.vcfg: Permission denied";
        QTest::newRow("binary garbage") << Fixture::Contents << binaryBytes() << QVariantMap()
                                        << "case.vcfg, line 1: " + notText.arg(11);
        // The length is given because a QByteArray built from a plain literal ends at the first
        // NUL. It is 17 bytes of heading and MODE line, the NUL and a newline, 19 in all.
        QTest::newRow("text with a NUL byte") << Fixture::Contents << QByteArray("[General]\nMODE=2\n\0\n", 19)
                                              << QVariantMap() << "case.vcfg, line 3: " + notText.arg(0);
        QTest::newRow("unterminated section heading")
            << Fixture::Contents << QByteArray("[General\nMODE=2\n") << QVariantMap()
            << "case.vcfg, line 1: the section heading has no \"]\"";

        QTest::newRow("heading and one key") << Fixture::Contents << valid << QVariantMap{{"MODE", "2"}} << QString();
        QTest::newRow("other sections")
            << Fixture::Contents << QByteArray("[General]\nMODE=2\n[Extra]\nMODE=5\nNOTE=x\n") << QVariantMap()
            << "case.vcfg, line 4: MODE lies in the section [Extra]; settings belong in [General]";
        QTest::newRow("unknown key") << Fixture::Contents << QByteArray("[General]\r\nMODE=1\r\nZZZZ=keep me\r\n")
                                     << QVariantMap{{"MODE", "1"}, {"ZZZZ", "keep me"}} << QString();
        // QSettings would read an unquoted comma as a list separator; here the value has to stay
        // one text.
        QTest::newRow("unquoted commas") << Fixture::Contents << QByteArray("[General]\nWMSI=wake,up\n")
                                         << QVariantMap{{"WMSI", "wake,up"}} << QString();
        QTest::newRow("no keys at all") << Fixture::Contents << QByteArray() << QVariantMap()
                                        << "case.vcfg: it holds no settings: this is not a settings file";
        QTest::newRow("comments only") << Fixture::Contents
                                       << QByteArray("; written by hand\n# nothing yet\n[General]\n") << QVariantMap()
                                       << "case.vcfg: it holds no settings: this is not a settings file";
        QTest::newRow("a letter")
            << Fixture::Contents << QByteArray("Dear modem,\n\nplease work.\n") << QVariantMap()
            << "case.vcfg, line 1: neither a setting (KEY=value), a section heading nor a comment";
        QTest::newRow("1 MiB") << Fixture::Contents << valid + padding + "\n"
                               << QVariantMap{{"MODE", "2"}} << QString();
        QTest::newRow("1 MiB and a byte")
            << Fixture::Contents << valid + padding + "x\n"
            << QVariantMap() << "case.vcfg: the file is larger than 1 MiB, which no settings file is";
    }

    // Loads into a store that already holds the defaults, so success must be seen to replace them:
    // the row with MODE alone ends with one key. On refusal the defaults are checked, and expected
    // is not looked at.
    void load()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QByteArray, contents);
        QFETCH(QVariantMap, expected);
        QFETCH(QString, error);

        QTemporaryDir dir;
        const Prepared target = prepare(dir, fixture, contents);
        if (target.skip)
            QSKIP("file permissions do not apply to this user");

        VSettings store;
        store.assign(*VSettings::defaults());
        CountingView a, b;
        store.addView(&a);
        store.addView(&b);

        QCOMPARE(store.load(target.path), error.isEmpty());
        QCOMPARE(store.errorText(), error);
        if (error.isEmpty()) {
            QCOMPARE(asVariantMap(store.map()), expected);
            for (const QVariant &value : store.map())
                QCOMPARE(value.userType(), int(QMetaType::QString));
            // One refresh from addView() and one from the load, however many keys the file sets.
            QCOMPARE(a.refreshes, 2);
            QCOMPARE(b.refreshes, 2);
        } else {
            QCOMPARE(store.map(), VSettings::defaults()->map());
            QCOMPARE(a.refreshes, 1);
            QCOMPARE(b.refreshes, 1);
        }
    }

    // The reader line by line: QSettings' syntax, and a refusal naming the
    // line wherever QSettings would lose or bend a setting without a word.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<QString>("error");

        const QString badKey = QStringLiteral("line 2: the key \"%1\" cannot be sent to the modem: "
                                              "a key holds only letters, digits and \"_\"");
        // The three bytes are the UTF-8 byte-order mark and must not end up in the first key.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFMODE=2\nAPN1=x\n")
                                         << QVariantMap{{"MODE", "2"}, {"APN1", "x"}} << QString();
        QTest::newRow("byte-order mark, heading")
            << QByteArray("\xEF\xBB\xBF[General]\nMODE=2\n") << QVariantMap{{"MODE", "2"}} << QString();
        QTest::newRow("no heading") << QByteArray("MODE=2") << QVariantMap{{"MODE", "2"}} << QString();
        QTest::newRow("CR line ends") << QByteArray("[General]\rMODE=2\rAPN1=x\r")
                                      << QVariantMap{{"MODE", "2"}, {"APN1", "x"}} << QString();
        QTest::newRow("blanks around") << QByteArray("[General]\n  MODE =\t 2  \n") << QVariantMap{{"MODE", "2"}}
                                       << QString();
        QTest::newRow("empty value") << QByteArray("PSW1=\n") << QVariantMap{{"PSW1", ""}} << QString();
        QTest::newRow("UTF-8 text") << QByteArray("WMSI=\xD0\x96\xC3\xA9\n")
                                    << QVariantMap{{"WMSI", QStringLiteral("\u0416\u00e9")}} << QString();
        // The byte E9 followed by a newline is not valid UTF-8, so the text is taken as Latin-1,
        // where E9 is U+00E9.
        QTest::newRow("Latin-1 text") << QByteArray("WMSI=caf\xE9\n")
                                      << QVariantMap{{"WMSI", QStringLiteral("caf\u00e9")}} << QString();
        QTest::newRow("quoted") << QByteArray("APN1=\" a;b=c, \"\n") << QVariantMap{{"APN1", " a;b=c, "}} << QString();
        // In the file, 41 hex and 101 octal are both 65, the letter A, so the result has nine
        // characters with the NUL and the final 1. The expected literal is split after the NUL
        // because C++ would otherwise take the digit 1 into the octal escape.
        QTest::newRow("escapes") << QByteArray("WMSI=a\\tb\\x41\\101\\\\\\\"\\0\\x31\n")
                                 << QVariantMap{{"WMSI", QString::fromLatin1("a\tbAA\\\"\0"
                                                                             "1",
                                                                             9)}}
                                 << QString();
        QTest::newRow("hex escape beyond Latin-1")
            << QByteArray("WMSI=\\x416x\n") << QVariantMap{{"WMSI", QStringLiteral("\u0416x")}} << QString();
        QTest::newRow("doubled @") << QByteArray("PSW1=@@at\n") << QVariantMap{{"PSW1", "@at"}} << QString();
        QTest::newRow("@String") << QByteArray("WMSI=@String(\\0\\x31)\n")
                                 << QVariantMap{{"WMSI", QString::fromLatin1("\0"
                                                                             "1",
                                                                             2)}}
                                 << QString();
        QTest::newRow("@Invalid") << QByteArray("WMSI=@Invalid()\n") << QVariantMap{{"WMSI", ""}} << QString();
        QTest::newRow("lone @") << QByteArray("WMSI=@home\n") << QVariantMap{{"WMSI", "@home"}} << QString();

        QTest::newRow("empty key") << QByteArray("[General]\n=x\n") << QVariantMap() << "line 2: no key before \"=\"";
        // QSettings writes unusual key characters as a percent sign and two hex digits: %2A stands
        // for an asterisk, %0D for a carriage return and %3D for an equals sign.
        QTest::newRow("key ending a packet")
            << QByteArray("[General]\n%2AZ=1\n") << QVariantMap() << badKey.arg("%2AZ");
        QTest::newRow("key with an escaped CR")
            << QByteArray("[General]\nC%0DDEF=1234\n") << QVariantMap() << badKey.arg("C%0DDEF");
        QTest::newRow("key with an escaped =")
            << QByteArray("[General]\nK%3DX=1\n") << QVariantMap() << badKey.arg("K%3DX");
        QTest::newRow("key with a blank") << QByteArray("[General]\nAP N1=x\n") << QVariantMap() << badKey.arg("AP N1");
        QTest::newRow("key with a backslash")
            << QByteArray("[General]\nA\\B=x\n") << QVariantMap() << badKey.arg("A\\B");
        QTest::newRow("semicolon in a value")
            << QByteArray("[General]\nWMSI=wake;up\n") << QVariantMap()
            << "line 2: the value of WMSI holds \";\" outside double quotes, where the value would end; "
               "put the value in double quotes if \";\" belongs to it";
        QTest::newRow("comment after a value")
            << QByteArray("[General]\nMODE=2 ; client\n") << QVariantMap()
            << "line 2: the value of MODE holds \";\" outside double quotes, where the value would end; "
               "put the value in double quotes if \";\" belongs to it";
        QTest::newRow("quote left open") << QByteArray("[General]\nAPN1=\"abc\nMODE=2\"\n") << QVariantMap()
                                         << "line 2: the value of APN1 opens a double quote and does not close it";
        QTest::newRow("backslash not an escape")
            << QByteArray("[General]\nDBIP=C:\\Users\n") << QVariantMap()
            << "line 2: the value of DBIP holds a backslash that starts no escape; write \"\\\\\" for a backslash";
        QTest::newRow("backslash at the end")
            << QByteArray("[General]\nWMSI=abc\\\nd\n") << QVariantMap() << "line 2: the value of WMSI ends in \"\\\"";
        // 12345 hex is 74565, more than the 65535 that one QChar can hold.
        QTest::newRow("escape beyond a character")
            << QByteArray("[General]\nWMSI=\\x12345\n") << QVariantMap()
            << "line 2: the value of WMSI holds an escape that is not a character";
        QTest::newRow("stored data") << QByteArray("[General]\nWMSI=@Variant(\\0\\0\\0\\x7f)\n") << QVariantMap()
                                     << "line 2: the value of WMSI is stored data of another kind, not text";
        QTest::newRow("key given twice") << QByteArray("[General]\nMODE=1\nAPN1=x\nMODE=2\n") << QVariantMap()
                                         << "line 4: MODE is given a second time (first on line 2)";
        QTest::newRow("text after a heading")
            << QByteArray("[General] x\nMODE=2\n") << QVariantMap() << "line 1: text after the section heading";
        QTest::newRow("tab and control") << QByteArray("\tMODE=1\n\x1b[0m\n") << QVariantMap()
                                         << "line 2: a control character (code 27): this is not a text file";
        QTest::newRow("only blank lines")
            << QByteArray("\n \r\n\t\n") << QVariantMap() << "it holds no settings: this is not a settings file";
        // Made of newlines alone, yet the message is about the size and not about missing
        // settings, so the size is checked first.
        QTest::newRow("over 1 MiB") << QByteArray(int(VSettingsFile::MaxSize) + 1, '\n') << QVariantMap()
                                    << "the file is larger than 1 MiB, which no settings file is";
    }

    // Works on bytes and knows no file name, so a message begins with the line, or with the reason
    // itself when it concerns the whole content.
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QVariantMap, expected);
        QFETCH(QString, error);

        const VSettingsFile::Result result = VSettingsFile::parse(bytes);
        QCOMPARE(result.error, error);
        QCOMPARE(result.ok, error.isEmpty());
        // Compared for refused rows too, where expected is empty: settings read before the faulty
        // line must not be handed out. For the key given twice, that means no MODE=1.
        QCOMPARE(asVariantMap(result.values), expected);
    }

    void save_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QVariantMap>("fileAfter");

        const QVariantMap stored{{"MODE", "2"}, {"APN1", "internet"}};
        QTest::newRow("new file") << Fixture::Missing << QByteArray() << true << stored;
        // Saving merges into a settings file that is there: MODE goes from 7 to 2, while XTRA,
        // which the store does not hold, stays.
        QTest::newRow("over a file with an extra key")
            << Fixture::Contents << QByteArray("[General]\nMODE=7\nXTRA=1\n") << true
            << QVariantMap{{"MODE", "2"}, {"APN1", "internet"}, {"XTRA", "1"}};
        // What cannot be loaded back is left as it is.
        QTest::newRow("over a file with another section")
            << Fixture::Contents << QByteArray("[Other]\nA=1\n") << false << QVariantMap();
        // An empty file is refused by a load but holds nothing to lose, so a save may fill it.
        QTest::newRow("over an empty file") << Fixture::Contents << QByteArray() << true << stored;
        QTest::newRow("into a directory") << Fixture::Directory << QByteArray() << false << QVariantMap();
        QTest::newRow("over a binary file") << Fixture::Contents << binaryBytes() << false << QVariantMap();
        QTest::newRow("over a broken settings file")
            << Fixture::Contents << QByteArray("[General\nMODE=7\n") << false << QVariantMap();
        QTest::newRow("over an unreadable file")
            << Fixture::Unreadable << QByteArray("[General]\nMODE=7\n") << false << QVariantMap();
        // The directory is still writable, so a new file could be moved over this one; the row
        // expects a refusal all the same.
        QTest::newRow("over a read-only file")
            << Fixture::ReadOnly << QByteArray("[General]\nMODE=7\n") << false << QVariantMap();
    }

    void save()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QByteArray, contents);
        QFETCH(bool, saves);
        QFETCH(QVariantMap, fileAfter);

        QTemporaryDir dir;
        const Prepared target = prepare(dir, fixture, contents);
        if (target.skip)
            QSKIP("file permissions do not apply to this user");

        VSettings store;
        store.setValue("MODE", 2);
        store.setValue("APN1", "internet");
        const QMap<QString, QVariant> before = store.map();

        QCOMPARE(store.save(target.path), saves);
        QCOMPARE(store.errorText().isEmpty(), saves);
        QCOMPARE(store.map(), before);
        if (saves) {
            VSettings reloaded;
            QVERIFY(reloaded.load(target.path));
            QCOMPARE(asVariantMap(reloaded.map()), fileAfter);
        } else if (fixture != Fixture::Missing && fixture != Fixture::Directory) {
            // The unreadable file needs its read right back, or readFile() would return an empty
            // array and the comparison would fail.
            QFile::setPermissions(target.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readFile(target.path), contents);
        }
    }

    // The copy is saved under a new name, so nothing in it can come from the source except by way
    // of the store.
    void everythingLoadedSurvivesASave()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("source.vcfg");
        writeFile(source, "[General]\n"
                          "MODE=1\n"
                          "ZZZZ=unknown to this tool\n"
                          "WMSI=wake,up\n"
                          "APN1=\" padded \"\n"
                          "PSW1=@at\n"
                          "DBIP=\"a;b=c\"\n"
                          "WMSO=caf\xE9 \\x41\n");
        VSettings first;
        QVERIFY(first.load(source));
        // Checked before saving, as the comparison of the two maps at the end would also pass if
        // both loads misread these values alike.
        QCOMPARE(first.value("APN1"), QVariant(" padded "));
        QCOMPARE(first.value("PSW1"), QVariant("@at"));

        const QString copy = dir.filePath("copy.vcfg");
        QVERIFY(first.save(copy));
        VSettings second;
        QVERIFY(second.load(copy));
        QCOMPARE(second.map(), first.map());
    }

    void controlCharactersInValuesRoundTrip()
    {
        // QSettings escapes them, so our own files always pass as text.
        QTemporaryDir dir;
        const QString path = dir.filePath("control.vcfg");
        VSettings store;
        const QString awkward = QStringLiteral("line\nbreak\ttab\x01\x1b end");
        store.setValue("WMSI", awkward);
        QVERIFY(store.save(path));
        VSettings loaded;
        QVERIFY(loaded.load(path));
        QCOMPARE(loaded.value("WMSI"), QVariant(awkward));
    }

    // Whatever QSettings writes for a value, the reader gives back.
    void savedValueReadsBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << QVariant(5);
        QTest::newRow("empty") << QVariant(QString());
        QTest::newRow("semicolon") << QVariant("a;b");
        QTest::newRow("comma") << QVariant("a,b");
        QTest::newRow("equals") << QVariant("a=b");
        QTest::newRow("blanks at the ends") << QVariant(" lead and trail ");
        QTest::newRow("quote and backslash") << QVariant("q\"x\\y");
        QTest::newRow("leading @") << QVariant("@at");
        // Has to come back as text, although the same characters unescaped would read as an empty
        // value, as the @Invalid row of parse_data() shows.
        QTest::newRow("@ form as text") << QVariant("@Invalid()");
        // The literal is split so that the 1 stays a character of its own. In the file it follows
        // an escape too, and must not be drawn into it.
        QTest::newRow("control characters") << QVariant(QStringLiteral("x\ny\x01"
                                                                       "1z\tw\r"));
        QTest::newRow("NUL then digits") << QVariant(QString::fromLatin1("\0"
                                                                         "12",
                                                                         3));
        QTest::newRow("Latin-1") << QVariant(QStringLiteral("\u00e9:80"));
        QTest::newRow("beyond Latin-1") << QVariant(QStringLiteral("\u0416x\u20ac1"));
        QTest::newRow("comment markers") << QVariant("#x*y;z");
    }

    void savedValueReadsBack()
    {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("value.vcfg");
        VSettings store;
        store.setValue("WMSI", value);
        QVERIFY(store.save(path));
        VSettings loaded;
        QVERIFY2(loaded.load(path), qPrintable(loaded.errorText()));
        QCOMPARE(loaded.value("WMSI"), QVariant(value.toString()));
    }

    // Reads the file with Python's configparser, a reader that shares no code with QSettings or
    // VSettingsFile, and gets the result back as JSON. Skipped where python3 is not found.
    void savedFileIsPlainIni()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not available");

        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.vcfg");
        QVERIFY(VSettings::defaults()->save(path));

        // Keys are case-sensitive and values raw, as the modem reads them.
        const QString script = QStringLiteral(
            "import configparser, json, sys\n"
            "p = configparser.ConfigParser(interpolation=None)\n"
            "p.optionxform = str\n"
            "p.read(sys.argv[1])\n"
            "print(json.dumps({'sections': p.sections(), 'General': dict(p['General'])}))\n");
        QProcess process;
        process.start(python, {QStringLiteral("-c"), script, path});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        const QJsonObject result = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(result.value("sections").toVariant().toStringList(), QStringList{"General"});
        const QVariantMap general = result.value("General").toObject().toVariantMap();
        const QMap<QString, QVariant> table = defaultSettingsTable();
        QCOMPARE(general.keys(), table.keys());
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            QCOMPARE(general.value(it.key()).toString(), it.value().toString());
    }
};

QTEST_GUILESS_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
