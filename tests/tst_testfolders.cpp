#include "settings/vpreferences.h"
#include "support/testfolders.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>

// Test programs run side by side under `ctest -j`: each must keep its
// preferences and files to itself, or one test's choices leak into another's
// expectations.

namespace {

const char *const ProbeArgument = "--probe";
const char *const MarkerKey = "Probe/Marker";

QSettings preferences()
{
    return QSettings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
}

// What a second test program started by this one saw of its folders.
struct ProbeReport
{
    QString root;
    QString preferencesFile;
    QString markerSeen;
};

// Run as a probe the program reports where its preferences live and what
// marker it finds there, then leaves one of its own.
int runProbe(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QSettings settings = preferences();
    std::printf("root=%s\npreferences=%s\nseen=%s\n", qPrintable(TestFolders::root()), qPrintable(settings.fileName()),
                qPrintable(settings.value(QLatin1String(MarkerKey)).toString()));
    settings.setValue(QLatin1String(MarkerKey), QStringLiteral("probe %1").arg(app.applicationPid()));
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

ProbeReport parseReport(const QByteArray &output)
{
    ProbeReport report;
    for (const QString &line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("root=")))
            report.root = value;
        else if (line.startsWith(QLatin1String("preferences=")))
            report.preferencesFile = value;
        else if (line.startsWith(QLatin1String("seen=")))
            report.markerSeen = value;
    }
    return report;
}

bool liesUnder(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

class TstTestFolders : public QObject
{
    Q_OBJECT

private slots:
    void locationsLieInThePrivateFolder_data()
    {
        QTest::addColumn<QStandardPaths::StandardLocation>("location");
        QTest::addColumn<bool>("testMode");
        const QList<QPair<const char *, QStandardPaths::StandardLocation>> locations = {
            {"home", QStandardPaths::HomeLocation},
            {"config", QStandardPaths::ConfigLocation},
            {"generic config", QStandardPaths::GenericConfigLocation},
            {"app data", QStandardPaths::AppDataLocation},
            {"generic data", QStandardPaths::GenericDataLocation},
            {"cache", QStandardPaths::CacheLocation},
        };
        // Several tests turn on QStandardPaths' test mode, which moves the
        // folders under ~/.qttest, shared by every process of the user.
        for (const auto &location : locations) {
            QTest::addRow("%s", location.first) << location.second << false;
            QTest::addRow("%s, test mode", location.first) << location.second << true;
        }
    }

    void locationsLieInThePrivateFolder()
    {
        QFETCH(QStandardPaths::StandardLocation, location);
        QFETCH(bool, testMode);
        QStandardPaths::setTestModeEnabled(testMode);
        const QString path = QStandardPaths::writableLocation(location);
        QStandardPaths::setTestModeEnabled(false);
        QVERIFY2(liesUnder(path, TestFolders::root()), qPrintable(path));
    }

    void privateFolderIsTheOwnersOnly()
    {
        const QFileInfo root(TestFolders::root());
        QVERIFY(root.isDir());
        QVERIFY(liesUnder(root.absoluteFilePath(), QDir::tempPath()));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(root.permissions() & others, QFile::Permissions());
    }

    void preferencesLieInThePrivateFolder()
    {
        const QString file = preferences().fileName();
        QVERIFY2(liesUnder(file, TestFolders::root()), qPrintable(file));
    }

    // Two more test programs at once, as ctest -j starts them, each started
    // from this one and so inheriting its HOME and XDG_* variables: none sees
    // another's preferences, and each folder is gone when its program ends.
    void testProgramsDoNotShareThePreferences()
    {
        QSettings mine = preferences();
        mine.setValue(QLatin1String(MarkerKey), QStringLiteral("parent"));
        mine.sync();
        QCOMPARE(mine.status(), QSettings::NoError);

        QProcess first;
        QProcess second;
        for (QProcess *probe : {&first, &second}) {
            probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            probe->start(QCoreApplication::applicationFilePath(), {QLatin1String(ProbeArgument)});
        }
        QList<ProbeReport> reports;
        for (QProcess *probe : {&first, &second}) {
            QVERIFY(probe->waitForFinished(60000));
            QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe->exitCode(), 0);
            reports << parseReport(probe->readAllStandardOutput());
        }

        QVERIFY(reports[0].root != reports[1].root);
        for (const ProbeReport &report : qAsConst(reports)) {
            QVERIFY(!report.root.isEmpty());
            QVERIFY(report.root != TestFolders::root());
            QVERIFY2(liesUnder(report.preferencesFile, report.root), qPrintable(report.preferencesFile));
            QCOMPARE(report.markerSeen, QString());
            QVERIFY2(!QFileInfo::exists(report.root), qPrintable(report.root));
        }
        QCOMPARE(preferences().value(QLatin1String(MarkerKey)).toString(), QStringLiteral("parent"));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ProbeArgument) == 0)
        return runProbe(argc, argv);
    QCoreApplication app(argc, argv);
    TstTestFolders tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_testfolders.moc"
