#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite connection through SQLite's own interface, standing where Qt's
// QSQLITE driver would: a named QSqlDatabase, opened, closed and given its
// transactions by Qt SQL. The inventory's statements run through
// VInventoryStatement, which takes them from here (prepared once per
// connection); a QSqlQuery works too, forward only (each row once, as
// next() reads them). Loading Qt's driver plugin, and the work its queries
// do on every value, cost a command that records more than all its
// statements together.
//
// The values are Qt SQL's for SQLite: an integer comes as a qlonglong, a
// real as a double, a text as a QString, a blob as a QByteArray and NULL as
// a null QString variant; a value is bound the same way (a bool or an
// integer as an integer, a byte array as a blob, anything else as text).
//
// A connection is used by one thread at a time (VInventory gives each
// thread its own), as SQLite's multi-thread mode requires.
class VSqliteDriver : public QSqlDriver
{
    Q_OBJECT

public:
    explicit VSqliteDriver(QObject *parent = nullptr);
    ~VSqliteDriver() override;

    // SQLite's library is there (it is loaded on the first call): without
    // it, Qt's own driver serves.
    static bool available();
    // The driver of a connection when it is this one, else null.
    static VSqliteDriver *of(const QSqlDatabase &db);

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
              const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;
    QStringList tables(QSql::TableType type) const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QVariant handle() const override;

    // The prepared statement of sql on this connection. Kept for the next
    // call when keep is true (its user resets it, and the driver finalizes
    // it when it closes), else the caller's to finalize(). Null with
    // SQLite's reason.
    sqlite3_stmt *statement(const QString &sql, bool keep, QString *error);
    void finalize(sqlite3_stmt *statement);
    enum class Step { Row, Done, Failed };
    // Binds values to a statement (reset first) and steps it once: onto a
    // row, to its end, or failed with the reason in *error.
    Step run(sqlite3_stmt *statement, const QVariantList &values, QString *error);
    Step step(sqlite3_stmt *statement, QString *error);
    void reset(sqlite3_stmt *statement);
    QVariant value(sqlite3_stmt *statement, int column) const;
    int columnCount(sqlite3_stmt *statement) const;
    QString columnName(sqlite3_stmt *statement, int column) const;
    int changes() const;
    QString errorText() const;

private:
    bool execute(const QString &sql, QSqlError::ErrorType type, const QString &what);
    void finalizeAll();

    sqlite3 *m_connection = nullptr;
    QHash<QString, sqlite3_stmt *> m_kept;
};
