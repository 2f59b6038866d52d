#include "settings/vdefaultsettings.h"
#include "settings/vsettings.h"
#include "settings/vsettingsview.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool rootIgnoresPermissions(const QString &path)
{
    QFile probe(path);
    return probe.open(QIODevice::ReadWrite);
}

// How the file under test is laid out before the call.
enum class Fixture { Missing, Directory, Contents, Unreadable, ReadOnly };

struct Prepared {
    QString path;
    bool skip = false;
};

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
        QFile::setPermissions(p.path, fixture == Fixture::Unreadable
                                          ? QFileDevice::Permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        p.skip = rootIgnoresPermissions(p.path);
        break;
    }
    return p;
}

QVariantMap asVariantMap(const QMap<QString, QVariant> &map)
{
    return QVariantMap(map);
}

} // namespace

Q_DECLARE_METATYPE(Fixture)

class TstSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void defaultsSaveAndLoadBackAsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.vcfg");
        QVERIFY(VSettings::defaults()->save(path));

        const QList<QByteArray> lines = readFile(path).trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 101);
        QCOMPARE(lines.at(0), QByteArray("[General]"));
        QCOMPARE(lines.at(1), QByteArray("APHN=1"));
        QCOMPARE(lines.at(2), QByteArray("APN1="));
        QCOMPARE(lines.at(3), QByteArray("APN2="));
        QCOMPARE(lines.at(4), QByteArray("BDRT=4"));
        QStringList keys;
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

    void load_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QVariantMap>("expected");

        const QByteArray valid("[General]\nMODE=2\n");
        QTest::newRow("missing") << Fixture::Missing << QByteArray() << false << QVariantMap();
        QTest::newRow("directory") << Fixture::Directory << QByteArray() << false << QVariantMap();
        QTest::newRow("unreadable") << Fixture::Unreadable << valid << false << QVariantMap();
        QTest::newRow("binary garbage") << Fixture::Contents << binaryBytes() << false << QVariantMap();
        QTest::newRow("text with a NUL byte")
            << Fixture::Contents << QByteArray("[General]\nMODE=2\n\0\n", 19) << false << QVariantMap();
        QTest::newRow("unterminated section heading")
            << Fixture::Contents << QByteArray("[General\nMODE=2\n") << false << QVariantMap();

        QTest::newRow("heading and one key")
            << Fixture::Contents << valid << true << QVariantMap{{"MODE", "2"}};
        QTest::newRow("other sections")
            << Fixture::Contents << QByteArray("[General]\nMODE=2\n[Extra]\nMODE=5\nNOTE=x\n") << true
            << QVariantMap{{"MODE", "2"}, {"Extra/MODE", "5"}, {"Extra/NOTE", "x"}};
        QTest::newRow("unknown key")
            << Fixture::Contents << QByteArray("[General]\r\nMODE=1\r\nZZZZ=keep me\r\n") << true
            << QVariantMap{{"MODE", "1"}, {"ZZZZ", "keep me"}};
        QTest::newRow("unquoted commas")
            << Fixture::Contents << QByteArray("[General]\nWMSI=wake,up\n") << true
            << QVariantMap{{"WMSI", "wake,up"}};
        QTest::newRow("no keys at all") << Fixture::Contents << QByteArray() << true << QVariantMap();
    }

    void load()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QByteArray, contents);
        QFETCH(bool, loads);
        QFETCH(QVariantMap, expected);

        QTemporaryDir dir;
        const Prepared target = prepare(dir, fixture, contents);
        if (target.skip)
            QSKIP("file permissions do not apply to this user");

        VSettings store;
        store.assign(*VSettings::defaults());
        CountingView a, b;
        store.addView(&a);
        store.addView(&b);

        QCOMPARE(store.load(target.path), loads);
        if (loads) {
            QCOMPARE(asVariantMap(store.map()), expected);
            for (const QVariant &value : store.map())
                QCOMPARE(value.userType(), int(QMetaType::QString));
            QCOMPARE(a.refreshes, 2);
            QCOMPARE(b.refreshes, 2);
        } else {
            QCOMPARE(store.map(), VSettings::defaults()->map());
            QCOMPARE(a.refreshes, 1);
            QCOMPARE(b.refreshes, 1);
        }
    }

    void save_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QVariantMap>("fileAfter");

        const QVariantMap stored{{"MODE", "2"}, {"APN1", "internet"}};
        QTest::newRow("new file") << Fixture::Missing << QByteArray() << true << stored;
        QTest::newRow("over a file with an extra key")
            << Fixture::Contents << QByteArray("[General]\nMODE=7\nXTRA=1\n") << true
            << QVariantMap{{"MODE", "2"}, {"APN1", "internet"}, {"XTRA", "1"}};
        QTest::newRow("over a file with another section")
            << Fixture::Contents << QByteArray("[Other]\nA=1\n") << true
            << QVariantMap{{"MODE", "2"}, {"APN1", "internet"}, {"Other/A", "1"}};
        QTest::newRow("into a directory") << Fixture::Directory << QByteArray() << false << QVariantMap();
        QTest::newRow("over a binary file") << Fixture::Contents << binaryBytes() << false << QVariantMap();
        QTest::newRow("over a broken settings file")
            << Fixture::Contents << QByteArray("[General\nMODE=7\n") << false << QVariantMap();
        QTest::newRow("over an unreadable file")
            << Fixture::Unreadable << QByteArray("[General]\nMODE=7\n") << false << QVariantMap();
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
        QCOMPARE(store.map(), before);
        if (saves) {
            VSettings reloaded;
            QVERIFY(reloaded.load(target.path));
            QCOMPARE(asVariantMap(reloaded.map()), fileAfter);
        } else if (fixture != Fixture::Missing && fixture != Fixture::Directory) {
            QFile::setPermissions(target.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readFile(target.path), contents);
        }
    }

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
                          "DBIP=a;b=c\n"
                          "[Vendor]\n"
                          "NOTE=kept\n");
        VSettings first;
        QVERIFY(first.load(source));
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
