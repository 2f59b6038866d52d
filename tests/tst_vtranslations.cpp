// Where the program looks for its catalogues: beside itself in a build,
// under share/brenox in an installed tree (bin/brenox next to
// share/brenox/translations).

#include "settings/vtranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TstVTranslations : public QObject
{
    Q_OBJECT

private slots:
    void directoryForLayout_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("plainFile");
        QTest::addColumn<QString>("expected");

        QTest::newRow("build tree") << QStringList{"bin/translations"} << QString() << "bin/translations";
        QTest::newRow("installed tree") << QStringList{"bin", "share/brenox/translations"} << QString()
                                        << "share/brenox/translations";
        QTest::newRow("both: the one beside the program wins")
            << QStringList{"bin/translations", "share/brenox/translations"} << QString()
            << "bin/translations";
        QTest::newRow("neither: beside the program") << QStringList{"bin"} << QString() << "bin/translations";
        QTest::newRow("a file of that name is no folder")
            << QStringList{"bin", "share/brenox"} << "share/brenox/translations" << "bin/translations";
    }

    void directoryForLayout()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, plainFile);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString &folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        if (!plainFile.isEmpty()) {
            QFile file(root.filePath(plainFile));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QCOMPARE(VTranslations::directoryFor(root.filePath(QStringLiteral("bin"))),
                 root.filePath(expected));
    }

    void runningProgramUsesItsOwnFolder()
    {
        // The build puts the catalogues beside every executable, tests too.
        QCOMPARE(VTranslations::directory(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
        QVERIFY(QFile::exists(VTranslations::directory() + QStringLiteral("/app_ru.qm")));
    }
};

QTEST_GUILESS_MAIN(TstVTranslations)
#include "tst_vtranslations.moc"
