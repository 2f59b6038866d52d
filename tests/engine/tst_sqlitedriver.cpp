// The SQLite connection over SQLite's own library: it gives and takes
// values as Qt's own SQLite driver does (read back through both on the same
// file), runs QSqlQuery forward only, reports SQLite's reasons, and the
// inventory records without loading Qt's driver plugin.

#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "inventory/vinventorystatement.h"
#include "inventory/vsqlitedriver.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Each test opens its connections in an inner block and removes them by name after it, because Qt
// wants no QSqlDatabase or query left in use when a connection is removed. A connection's name is
// also the name of its file in the shared folder, so tests that must not see each other's tables
// need different names.
class TstSqliteDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Slots run in the order declared, so this one has to stay above valuesAsQtGivesThem, which
    // asks for "QSQLITE" and so brings the plugin into the process.
    void recordingLoadsNoDriverPlugin();
    void valuesAsQtGivesThem_data();
    void valuesAsQtGivesThem();
    void queriesRunForwardOnly();
    void failuresNameSqlitesReason();

private:
    QSqlDatabase open(const QString &name);

    // Shared by all tests and removed with the object. A database file in it outlives the
    // connection that made it, so each data row of valuesAsQtGivesThem finds the table of the row
    // before.
    QTemporaryDir m_folder;
};

// A skip here skips the whole class, so the tests need not ask again whether the library is there.
void TstSqliteDriver::initTestCase()
{
    QVERIFY(m_folder.isValid());
    if (!VSqliteDriver::available())
        QSKIP("SQLite's library is not at hand: Qt's driver serves");
}

QSqlDatabase TstSqliteDriver::open(const QString &name)
{
    // The connection takes ownership of the driver, so nobody deletes it here.
    QSqlDatabase db = QSqlDatabase::addDatabase(new VSqliteDriver, name);
    db.setDatabaseName(m_folder.filePath(name + QStringLiteral(".sqlite")));
    // QVERIFY2 leaves its function with a plain return, which a function with a result cannot
    // hold; hence the lambda. A failure marks the test as failed, but the caller still gets the
    // connection and runs on.
    [&] { QVERIFY2(db.open(), qPrintable(db.lastError().text())); }();
    return db;
}

// Run first: nothing in this process has asked Qt for its driver yet.
void TstSqliteDriver::recordingLoadsNoDriverPlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("the loaded libraries are read from /proc/self/maps");
#endif
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(m_folder.filePath(QStringLiteral("inventory.sqlite")), &location, &error));
    VInventory inventory;
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    // Writes a real record, so that the driver has prepared and run statements by the time the
    // loaded libraries are read.
    QVERIFY2(inventory.modemReached(QStringLiteral("356938035643809"), QStringLiteral("3C"),
                                    QStringLiteral("V2.17"), QStringLiteral("tcp:127.0.0.1:1"),
                                    QDateTime::currentDateTimeUtc(), &error),
             qPrintable(error));
    // Linux lists here each file mapped into the process. It is read while the inventory is still
    // open.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    // Shows that SQLite's library did come in. Without this, the check for the missing plugin
    // would also pass if nothing had been loaded.
    QVERIFY(loaded.contains("libsqlite3"));
    // Qt keeps its SQL plugins in a folder of this name, so a loaded one shows by its path.
    QVERIFY2(!loaded.contains("sqldrivers"), "Qt's SQLite driver plugin was loaded");
    inventory.close();
}

void TstSqliteDriver::valuesAsQtGivesThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("integer") << QVariant(42);
    // This is 2^53 + 1, the first whole number a double cannot hold. On a way through a double it
    // would come back as ...992.
    QTest::newRow("64-bit integer") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("negative") << QVariant(-7);
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("real") << QVariant(-71.25);
    // Cyrillic, the euro sign and a character that takes two UTF-16 units: two, three and four
    // bytes in UTF-8.
    QTest::newRow("text") << QVariant(QStringLiteral("Связь \u20ac \U0001F4F6"));
    // Empty text is not null. This row and the next keep the two apart, on the way in and on the
    // way out.
    QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
    QTest::newRow("null") << QVariant(QVariant::String);
    // The length is given because the first byte is zero; taken as a C string the data would be
    // empty.
    QTest::newRow("blob") << QVariant(QByteArray("\x00\x01\xff", 3));
}

// The expected value is not written down: it is whatever Qt's driver reads from the same file. The
// value goes in through this driver, is read back through both, and then once more through a
// QSqlQuery on this driver.
void TstSqliteDriver::valuesAsQtGivesThem()
{
    QFETCH(QVariant, value);
    const QString name = QStringLiteral("values");
    QString error;
    {
        QSqlDatabase ours = open(name);
        VInventoryStatement statement(ours);
        // The file is left over from the data row before, so the table may exist and is emptied
        // first. Its column has no type, so SQLite stores the value as it was bound and does not
        // convert it to suit the column.
        QVERIFY2(statement.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (v)"), &error), qPrintable(error));
        QVERIFY2(statement.exec(QStringLiteral("DELETE FROM t"), &error), qPrintable(error));
        QVERIFY2(statement.exec(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {value}, &error), qPrintable(error));
        QCOMPARE(statement.numRowsAffected(), 1);
        QVERIFY(statement.exec(QStringLiteral("SELECT v FROM t"), &error) && statement.next());
        const QVariant native = statement.value(0);
        statement.finish();

        // The same row through Qt's own driver.
        QSqlDatabase qt = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("qt"));
        qt.setDatabaseName(ours.databaseName());
        QVERIFY(qt.open());
        QSqlQuery query(qt);
        QVERIFY2(query.exec(QStringLiteral("SELECT v FROM t")) && query.next(), qPrintable(query.lastError().text()));
        const QVariant expected = query.value(0);
        query.finish();
        qt.close();

        // Type and null are compared on their own, because QVariant's == can convert between types
        // and call a 32-bit and a 64-bit 42 equal.
        QCOMPARE(native.userType(), expected.userType());
        QCOMPARE(native.isNull(), expected.isNull());
        QCOMPARE(native, expected);

        // And through a QSqlQuery on this driver, bound the way Qt binds.
        QSqlQuery bound(ours);
        // In SQL a comparison of null with "=" is never true, so "IS" is what finds the null row.
        // The two placeholders need the same value bound twice.
        QVERIFY(bound.prepare(QStringLiteral("SELECT v FROM t WHERE v IS ? OR v = ?")));
        bound.addBindValue(value);
        bound.addBindValue(value);
        QVERIFY2(bound.exec() && bound.next(), qPrintable(bound.lastError().text()));
        QCOMPARE(bound.value(0), expected);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("qt"));
    QSqlDatabase::removeDatabase(name);
}

void TstSqliteDriver::queriesRunForwardOnly()
{
    const QString name = QStringLiteral("rows");
    {
        QSqlDatabase db = open(name);
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE t (n INTEGER)")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO t (n) VALUES (1), (2), (3)")));
        QCOMPARE(query.numRowsAffected(), 3);
        QVERIFY(query.exec(QStringLiteral("SELECT n FROM t ORDER BY n")));
        QVERIFY(query.isSelect());
        QStringList read;
        while (query.next())
            read << query.value(0).toString();
        QCOMPARE(read, QStringList({"1", "2", "3"}));
        // Asking again after the end stays false and does not start over.
        QVERIFY(!query.next());
        // The same query object runs on after its last result was read to the end. A select
        // without rows is a success of exec; only next tells that nothing came.
        QVERIFY(query.exec(QStringLiteral("SELECT n FROM t WHERE n > 5")));
        QVERIFY(!query.next());
        QVERIFY(db.tables().contains(QStringLiteral("t")));
        // The DELETE goes through inside the transaction, and the count of 3 afterwards shows that
        // the rollback brought the rows back.
        QVERIFY(db.transaction());
        QVERIFY(query.exec(QStringLiteral("DELETE FROM t")));
        QVERIFY(db.rollback());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && query.next());
        QCOMPARE(query.value(0).toInt(), 3);
    }
    QSqlDatabase::removeDatabase(name);
}

void TstSqliteDriver::failuresNameSqlitesReason()
{
    const QString name = QStringLiteral("faults");
    {
        QSqlDatabase db = open(name);
        VInventoryStatement statement(db);
        QString error;
        QVERIFY(!statement.exec(QStringLiteral("SELECT * FROM missing"), &error));
        QVERIFY2(error.contains(QLatin1String("no such table: missing")), qPrintable(error));
        // One placeholder and two values. The words of the refusal are left open; there only have
        // to be some.
        QVERIFY(!statement.exec(QStringLiteral("SELECT ?"), {1, 2}, &error));
        QVERIFY2(!error.isEmpty(), "a wrong number of values is refused");
        QSqlQuery query(db);
        // The same fault through QSqlQuery, where the reason has to arrive in lastError instead of
        // the error string.
        QVERIFY(!query.exec(QStringLiteral("INSERT INTO missing VALUES (1)")));
        QVERIFY2(query.lastError().text().contains(QLatin1String("no such table")),
                 qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);

    // A file that is no database.
    QFile junk(m_folder.filePath(QStringLiteral("junk.sqlite")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The file must not be empty: SQLite takes an empty file for a new database, while these bytes
    // lack the header it expects.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(new VSqliteDriver, QStringLiteral("junk"));
        db.setDatabaseName(junk.fileName());
        QVERIFY(db.open()); // SQLite reads the file only when asked
        VInventoryStatement statement(db);
        QString error;
        // Reading the schema table forces SQLite to look at the first page, and that is where the
        // junk comes to light.
        QVERIFY(!statement.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), &error));
        QVERIFY2(error.contains(QLatin1String("not a database")), qPrintable(error));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("junk"));
}

QTEST_GUILESS_MAIN(TstSqliteDriver)
#include "tst_sqlitedriver.moc"
