// Where the program looks for its catalogues: beside itself in a build,
// under share/brenox in an installed tree (bin/brenox next to
// share/brenox/translations).

#include "settings/vtranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// The folder tests build small trees in a temporary directory, while the others use the catalogues
// that lie beside the test program itself.
class TstVTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Paths are relative to a root that directoryForLayout() creates; the program's folder is
    // always bin below it.
    void directoryForLayout_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("plainFile");
        QTest::addColumn<QString>("expected");

        QTest::newRow("build tree") << QStringList{"bin/translations"} << QString() << "bin/translations";
        QTest::newRow("installed tree") << QStringList{"bin", "share/brenox/translations"} << QString()
                                        << "share/brenox/translations";
        QTest::newRow("both: the one beside the program wins")
            << QStringList{"bin/translations", "share/brenox/translations"} << QString() << "bin/translations";
        // With no catalogue folder at all the answer is still a path, though nothing exists there.
        QTest::newRow("neither: beside the program") << QStringList{"bin"} << QString() << "bin/translations";
        // A plain file takes the place of the installed folder, so a check for mere existence
        // would wrongly choose it.
        QTest::newRow("a file of that name is no folder")
            << QStringList{"bin", "share/brenox"} << "share/brenox/translations"
            << "bin/translations";
    }

    // Creates the folders and the optional file of one row in a fresh root, then asks
    // directoryFor() about its bin.
    void directoryForLayout()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, plainFile);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString &folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        // The file comes after the folders, since opening it for writing does not create its
        // parent share/brenox.
        if (!plainFile.isEmpty()) {
            QFile file(root.filePath(plainFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QCOMPARE(VTranslations::directoryFor(root.filePath(QStringLiteral("bin"))), root.filePath(expected));
    }

    void runningProgramUsesItsOwnFolder()
    {
        // The build puts the catalogues beside every executable, tests too.
        QCOMPARE(VTranslations::directory(), QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
        // The path alone would pass with no catalogue built, so the files are checked as well.
        QVERIFY(QFile::exists(VTranslations::directory() + QStringLiteral("/app_ru.qm")));
        QVERIFY(QFile::exists(VTranslations::directory() + QStringLiteral("/app_en.qm")));
    }

    // English counts read as English: "1 setting", "3 settings", never
    // "setting(s)".
    void englishPlurals_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // The source text is the lookup key together with the context, so it must match the
        // program's string exactly, "(s)" included.
        const QString unshown = QStringLiteral("%n setting(s) cannot be shown by the form");
        QTest::newRow("one") << "MainWindow" << unshown << 1 << "1 setting cannot be shown by the form";
        QTest::newRow("three") << "MainWindow" << unshown << 3 << "3 settings cannot be shown by the form";
        QTest::newRow("compare, one") << "CompareDialog"
                                      << "%n setting(s) differ between the modem and the form." << 1
                                      << "1 setting differs between the modem and the form.";
        // English uses the plural for 0. The %1 stays in the result, as translate() fills in only
        // %n.
        QTest::newRow("readings, none") << "SignalMonitor"
                                        << "Exported %n reading(s) to %1." << 0 << "Exported 0 readings to %1.";
        QTest::newRow("readings, one") << "SignalMonitor"
                                       << "Exported %n reading(s) to %1." << 1 << "Exported 1 reading to %1.";
    }

    // Loads the English catalogue and looks up one text with its count, which selects the singular
    // or plural form.
    void englishPlurals()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QTranslator english;
        // QTranslator shortens the name at its underscores when a file is not found, so app_en_US
        // can also be met by app_en.qm.
        QVERIFY(english.load(VTranslations::directory() + QStringLiteral("/app_en_US")));
        QCoreApplication::installTranslator(&english);
        const QString shown = QCoreApplication::translate(qPrintable(context), qPrintable(source), nullptr, count);
        // Removed before the comparison, because a failing QCOMPARE returns from the function at
        // once.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(shown, expected);
    }
};

// No window is needed, but a QCoreApplication is: applicationDirPath() and the installed
// translators depend on it.
QTEST_GUILESS_MAIN(TstVTranslations)
#include "tst_vtranslations.moc"
