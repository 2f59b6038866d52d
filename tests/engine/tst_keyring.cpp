/*
 * Checks VKeyring by round trips through a live keyring: values are written, read back,
 * overwritten and removed, and judged by the returned Status, the string read and the error text.
 * Entries outlive the VKeyring objects, so the tests keep apart by service name and key. The case
 * without a keyring needs a different environment, so one test starts this same executable again
 * as a child that runs a single test function, and judges it by exit code and output.
 */
#include "settings/vkeyring.h"

#include <QProcess>
#include <QtTest>

Q_DECLARE_METATYPE(VKeyring::Status)

// Against the Secret Service of gnome-keyring in a D-Bus session of the
// test's own (support/keyring-session.sh).
class TstKeyring : public QObject
{
    Q_OBJECT

private slots:
    void writeReadAndRemove();
    void servicesAndKeysAreApart();
    void valueIsKeptAsGiven_data();
    void valueIsKeptAsGiven();
    void noKeyringIsAFailureWithinTheDeadline();
    void withoutAKeyring();
};

void TstKeyring::writeReadAndRemove()
{
    const VKeyring keyring(QStringLiteral("Brenox test"));
    QString error;
    QCOMPARE(keyring.write(QStringLiteral("site/Substation 14"), QStringLiteral("abcd5678"), &error),
             VKeyring::Status::Done);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString value;
    QCOMPARE(keyring.read(QStringLiteral("site/Substation 14"), &value, &error), VKeyring::Status::Done);
    QCOMPARE(value, QStringLiteral("abcd5678"));

    // Written again, the entry holds the new value.
    QCOMPARE(keyring.write(QStringLiteral("site/Substation 14"), QStringLiteral("Wq7x"), &error),
             VKeyring::Status::Done);
    QCOMPARE(keyring.read(QStringLiteral("site/Substation 14"), &value, &error), VKeyring::Status::Done);
    QCOMPARE(value, QStringLiteral("Wq7x"));

    QCOMPARE(keyring.remove(QStringLiteral("site/Substation 14"), &error), VKeyring::Status::Done);
    // value still holds "Wq7x" here, so the check for an empty string shows that a read which
    // finds nothing clears it.
    QCOMPARE(keyring.read(QStringLiteral("site/Substation 14"), &value, &error), VKeyring::Status::NotFound);
    QCOMPARE(value, QString());
    // Nothing left to remove is no failure.
    QVERIFY(keyring.remove(QStringLiteral("site/Substation 14"), &error) != VKeyring::Status::Failed);
}

void TstKeyring::servicesAndKeysAreApart()
{
    const VKeyring sites(QStringLiteral("Brenox test sites"));
    const VKeyring meters(QStringLiteral("Brenox test meters"));
    QCOMPARE(sites.write(QStringLiteral("a"), QStringLiteral("site a")), VKeyring::Status::Done);
    // The same key with a different value under each service, so a mix-up shows in the text read
    // and not just in the status.
    QCOMPARE(meters.write(QStringLiteral("a"), QStringLiteral("meter a")), VKeyring::Status::Done);
    QCOMPARE(sites.write(QStringLiteral("b"), QStringLiteral("site b")), VKeyring::Status::Done);
    QString value;
    QCOMPARE(sites.read(QStringLiteral("a"), &value), VKeyring::Status::Done);
    QCOMPARE(value, QStringLiteral("site a"));
    QCOMPARE(meters.read(QStringLiteral("a"), &value), VKeyring::Status::Done);
    QCOMPARE(value, QStringLiteral("meter a"));
    QCOMPARE(meters.read(QStringLiteral("b"), &value), VKeyring::Status::NotFound);
    QCOMPARE(sites.remove(QStringLiteral("a")), VKeyring::Status::Done);
    QCOMPARE(meters.read(QStringLiteral("a"), &value), VKeyring::Status::Done);
}

void TstKeyring::valueIsKeptAsGiven_data()
{
    QTest::addColumn<QString>("value");
    // A null QString compares equal to an empty one; the row requires that an empty value is still
    // found as an entry, with Done and not NotFound.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks and signs") << QStringLiteral(" a;b=c ");
    QTest::newRow("non-Latin") << QStringLiteral("пароль-€");
    QTest::newRow("long") << QString(4096, QLatin1Char('x'));
}

void TstKeyring::valueIsKeptAsGiven()
{
    QFETCH(QString, value);
    const VKeyring keyring(QStringLiteral("Brenox test values"));
    QCOMPARE(keyring.write(QStringLiteral("k"), value), VKeyring::Status::Done);
    // No row uses "?", so a read that reports Done without setting the string fails even for the
    // empty row.
    QString read = QStringLiteral("?");
    QCOMPARE(keyring.read(QStringLiteral("k"), &read), VKeyring::Status::Done);
    QCOMPARE(read, value);
}

// A session without a Secret Service: every call fails, saying so, within
// its deadline; nothing falls back to a file.
void TstKeyring::noKeyringIsAFailureWithinTheDeadline()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone; this process keeps its working session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    environment.insert(QStringLiteral("BRENOX_TEST_NO_KEYRING"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("withoutAKeyring")});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    // A skipped test also exits with 0, so the PASS line is needed to prove that the function
    // really ran.
    QVERIFY2(output.contains(QStringLiteral("PASS   : TstKeyring::withoutAKeyring()")), qPrintable(output));
}

void TstKeyring::withoutAKeyring()
{
    // In an ordinary run the variable is unset and a keyring answers, so the expected failures
    // would not occur.
    if (qEnvironmentVariableIsEmpty("BRENOX_TEST_NO_KEYRING"))
        QSKIP("run by noKeyringIsAFailureWithinTheDeadline");
    const VKeyring keyring(QStringLiteral("Brenox test"), 5000);
    QElapsedTimer timer;
    timer.start();
    QString error;
    QCOMPARE(keyring.write(QStringLiteral("k"), QStringLiteral("secret"), &error), VKeyring::Status::Failed);
    QVERIFY(!error.isEmpty());
    QString value;
    // The failed write left its text here; without clearing, the next check could pass on that old
    // message.
    error.clear();
    QCOMPARE(keyring.read(QStringLiteral("k"), &value, &error), VKeyring::Status::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(value, QString());
    // One limit of 15 seconds covers the write and the read together.
    QVERIFY(timer.elapsed() < 15000);
}

QTEST_GUILESS_MAIN(TstKeyring)
#include "tst_keyring.moc"
