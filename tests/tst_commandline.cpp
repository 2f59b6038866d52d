/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its two
 * output streams and the preferences file it writes. start() gives the child a fresh preferences
 * file and a redirected environment, so initTestCase() must first have found the program and made
 * the folders. Runs that end by themselves are waited for and then read. Runs that open the window
 * are polled until the expected text appears, and stop() then ends them. One temporary folder
 * serves the whole class, so a test depends on start() to drop what an earlier one left there.
 */
#include "settings/vsettings.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The program itself, started as a user starts it.
class TstCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsBeforeTheWindow_data();
    void endsBeforeTheWindow();
    void fileOpensInTheWindow();
    void missingFileIsNamed();

private:
    // Started with its own preferences folder and no display.
    void start(QProcess &process, const QStringList &arguments);
    // The preferences the program wrote, as text.
    QByteArray preferences() const;
    // Ends a run that reached its window. It first checks that the process is still running, so a
    // program that quit early fails the test here.
    void stop(QProcess &process);

    // Full path of the program, set once by initTestCase() and read by start().
    QString m_program;
    QTemporaryDir m_dir;
};

void TstCommandLine::initTestCase()
{
    // The program is looked for beside the test executable, so both must be built into the same
    // folder.
    m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/brenox");
#ifdef Q_OS_WIN
    m_program += QStringLiteral(".exe");
#endif
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("runtime")));
    // Qt warns on standard error when the runtime folder is open to others, and these tests
    // compare that stream with an empty text.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TstCommandLine::start(QProcess &process, const QStringList &arguments)
{
    // English whatever the machine's locale, and nothing else remembered.
    const QString preferencesFile = m_dir.filePath(QStringLiteral("config/Velkora/Ostrelund.conf"));
    // A recent file left by an earlier run would otherwise satisfy, or spoil, a later search of
    // the preferences.
    QFile::remove(preferencesFile);
    {
        // The inner block matters: QSettings writes its values when it is destroyed, so the file
        // is on disk before the child starts.
        QSettings english(preferencesFile, QSettings::IniFormat);
        english.setValue(QStringLiteral("Language"), QStringLiteral("en"));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    // Qt on Unix looks for organisation and application files below this folder, which makes the
    // child use the file prepared above.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    process.setProcessEnvironment(environment);
    process.start(m_program, arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
}

QByteArray TstCommandLine::preferences() const
{
    // A file that cannot be opened yet reads as empty, so a polling test simply tries again.
    QFile file(m_dir.filePath(QStringLiteral("config/Velkora/Ostrelund.conf")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TstCommandLine::stop(QProcess &process)
{
    // The window would stay up until closed.
    QCOMPARE(process.state(), QProcess::Running);
    // A killed process gets no chance to save on exit, so what the tests read from the preferences
    // was written while it ran.
    process.kill();
    QVERIFY(process.waitForFinished());
}

void TstCommandLine::endsBeforeTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // A single entry ending in a newline is compared as the whole output; other entries are
    // fragments that must occur somewhere in it.
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{"brenox 1.0.4\n"} << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringList{"[FILE]", "--version", "--help", ".vcfg"} << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << QStringList() << "frobnicate";
    QTest::newRow("two files") << QStringList{"a.vcfg", "b.vcfg"} << 1 << QStringList() << "only one settings file";
}

void TstCommandLine::endsBeforeTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, output);
    QFETCH(QString, errors);

    QProcess process;
    start(process, arguments);
    QVERIFY(process.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QString err = QString::fromLocal8Bit(process.readAllStandardError());
#ifdef Q_OS_WIN
    // A Windows program's lines end in CR LF.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    err.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    if (output.size() == 1 && output.first().endsWith(QLatin1Char('\n')))
        QCOMPARE(out, output.first());
    else
        for (const QString &part : output)
            QVERIFY2(out.contains(part), qPrintable(out));
    // An empty expectation is strict: even a stray library warning on standard error fails the
    // row.
    if (errors.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.contains(errors), qPrintable(err));
}

// A loaded file becomes the first of the recent files, which the program
// keeps in its preferences: that is how the test sees it from outside.
void TstCommandLine::fileOpensInTheWindow()
{
#ifdef Q_OS_WIN
    QSKIP("the program keeps its recent files in the registry, which this test process sees only through "
          "its own private key");
#endif
    const QString path = m_dir.filePath(QStringLiteral("given.vcfg"));
    VSettings store;
    store.assign(*VSettings::defaults());
    QVERIFY(store.save(path));

    QProcess process;
    start(process, {path});
    // The expression is evaluated again and again while events are processed, for up to 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(preferences().contains(path.toUtf8()), 20000);
    stop(process);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

void TstCommandLine::missingFileIsNamed()
{
    const QString path = m_dir.filePath(QStringLiteral("missing.vcfg"));

    QProcess process;
    start(process, {path});
    QByteArray errors;
    // Reading empties the stream's buffer, so the pieces are joined until the name is complete.
    // The name ends the path, so the text before it has arrived by then too.
    QTRY_VERIFY_WITH_TIMEOUT((errors += process.readAllStandardError()).contains("missing.vcfg"), 20000);
    // The program names the file as the system writes paths.
    QVERIFY2(errors.contains("cannot load the settings file " + QDir::toNativeSeparators(path).toUtf8()),
             errors.constData());
    // The check inside stop() also shows that a failed load leaves the program running.
    stop(process);
    QVERIFY(!preferences().contains("missing.vcfg"));
}

QTEST_MAIN(TstCommandLine)
#include "tst_commandline.moc"
