#pragma once

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <memory>

struct pg_result;
struct sqlite3_stmt;
class VSqliteDriver;

// One statement of the inventory with its values bound, the same on both
// back ends: "?" stands for each value.
//
// SQLite: SQLite's own prepared statement, kept by the connection's driver
// (VSqliteDriver), or a prepared Qt query where SQLite's library is not at
// hand (Qt's driver then serves). PostgreSQL: libpq's PQsendQueryParams on the
// connection Qt opened, so that the values travel apart from the statement
// text (a statement the server logs, e.g. one that ran into a lock
// time-out, never carries an access point password) and each statement is
// one round trip. The answer is awaited up to the connection's deadline
// and given up at once when cancel() is called (from any thread): a server
// that stops answering cannot hold the program.
//
// A NUL cannot stand in PostgreSQL's text, and the two back ends keep the
// same data: a NUL in a text value is stored as U+FFFD on both (the
// settings' canonical text escapes it as \0 before, so contents keep it).
class VInventoryStatement
{
    Q_DECLARE_TR_FUNCTIONS(VInventoryStatement)

public:
    explicit VInventoryStatement(QSqlDatabase db);
    ~VInventoryStatement();
    VInventoryStatement(const VInventoryStatement &) = delete;
    VInventoryStatement &operator=(const VInventoryStatement &) = delete;

    bool exec(const QString &sql, const QVariantList &values, QString *error);
    bool exec(const QString &sql, QString *error) { return exec(sql, {}, error); }
    bool next();
    QVariant value(int column) const;
    int numRowsAffected() const;
    void setForwardOnly(bool forward);
    void finish();

    // How long a PostgreSQL statement may wait for its answer.
    static void setDeadlineMs(QSqlDatabase &db, int ms);
    static int deadlineMs(const QSqlDatabase &db);
    static constexpr int DefaultDeadlineMs = 15000;

    // Every statement waiting in any thread gives up (with an error) now,
    // and every later one at once until resumed: what a program that was
    // told to end does to a database that does not answer.
    static void cancelAll();
    static void resumeAll();
    static bool cancelled();

    // Whether PostgreSQL statements go through libpq itself (built with
    // libpq) or through Qt's driver.
    static bool boundOnPostgreSQL();

    // SQLite: prepares sql on this thread's connection db and keeps it for
    // exec(), so that the first exec() of it costs no preparing (a writer
    // readies a command's statements while the modem is talked to). True
    // on PostgreSQL, where nothing is prepared.
    static bool prepare(QSqlDatabase db, const QString &sql, QString *error);

    // Drops this thread's prepared statements of a connection (before it
    // is closed).
    static void forget(const QString &connectionName);

    // A text as both back ends store it (NUL as U+FFFD).
    static QString storable(const QString &text);

private:
    bool execPostgreSQL(const QString &sql, const QVariantList &values, QString *error);
    bool execSqlite(const QString &sql, const QVariantList &values, QString *error);
    void clearResult();
    void releaseSqlite();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    bool m_postgres = false;
    bool m_libpq = false;
    pg_result *m_result = nullptr;
    VSqliteDriver *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_ownStatement = false; // not kept by the driver: finalized here
    bool m_rowWaiting = false; // exec() stepped onto the first row
    bool m_onRow = false;
    int m_row = -1;
    int m_rows = 0;
    int m_affected = -1;
};
