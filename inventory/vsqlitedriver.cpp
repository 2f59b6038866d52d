#include "inventory/vsqlitedriver.h"

#include "inventory/vinventorynative.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringList>

#ifdef BRENOX_HAVE_SQLITE3
Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)
#endif

VSqliteDriver::VSqliteDriver(QObject *parent)
    : QSqlDriver(parent)
{
}

VSqliteDriver::~VSqliteDriver()
{
    close();
}

VSqliteDriver *VSqliteDriver::of(const QSqlDatabase &db)
{
    return qobject_cast<VSqliteDriver *>(db.driver());
}

namespace {

// A QSqlQuery's statement on this driver: forward only.
class SqliteResult : public QSqlResult
{
public:
    explicit SqliteResult(const VSqliteDriver *driver)
        : QSqlResult(driver)
        , m_driver(const_cast<VSqliteDriver *>(driver))
    {
        setForwardOnly(true);
    }
    ~SqliteResult() override { release(); }

protected:
    bool reset(const QString &sql) override { return prepare(sql) && exec(); }

    bool prepare(const QString &sql) override
    {
        release();
        QString error;
        m_statement = m_driver->statement(sql, false, &error);
        if (!m_statement) {
            setLastError(QSqlError(VSqliteDriver::tr("Unable to execute statement"), error,
                                   QSqlError::StatementError));
            return false;
        }
        return true;
    }

    bool exec() override
    {
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        m_rowWaiting = false;
        if (!m_statement) {
            setLastError(QSqlError(VSqliteDriver::tr("Unable to execute statement"), QString(),
                                   QSqlError::StatementError));
            return false;
        }
        QString error;
        const QVariantList values = boundValues().toList();
        const VSqliteDriver::Step status = m_driver->run(m_statement, values, &error);
        if (status == VSqliteDriver::Step::Failed) {
            setLastError(QSqlError(VSqliteDriver::tr("Unable to execute statement"), error,
                                   QSqlError::StatementError));
            return false;
        }
        m_affected = m_driver->changes();
        m_rowWaiting = status == VSqliteDriver::Step::Row;
        setSelect(m_driver->columnCount(m_statement) > 0);
        setActive(true);
        return true;
    }

    bool fetch(int index) override { return index == at() + 1 && fetchNext(); }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetchNext(); }
    bool fetchLast() override { return false; }

    bool fetchNext() override
    {
        if (!m_statement || !isActive())
            return false;
        if (m_rowWaiting) {
            m_rowWaiting = false;
        } else {
            if (at() == QSql::BeforeFirstRow || at() == QSql::AfterLastRow)
                return false;
            QString error;
            const VSqliteDriver::Step status = m_driver->step(m_statement, &error);
            if (status != VSqliteDriver::Step::Row) {
                if (status == VSqliteDriver::Step::Failed)
                    setLastError(QSqlError(VSqliteDriver::tr("Unable to fetch row"), error,
                                           QSqlError::StatementError));
                m_driver->reset(m_statement);
                setAt(QSql::AfterLastRow);
                return false;
            }
        }
        setAt(at() == QSql::BeforeFirstRow ? 0 : at() + 1);
        return true;
    }

    QVariant data(int column) override { return m_driver->value(m_statement, column); }
    bool isNull(int column) override { return data(column).isNull(); }
    int size() override { return -1; }
    int numRowsAffected() override { return m_affected; }

    QSqlRecord record() const override
    {
        QSqlRecord columns;
        if (!m_statement)
            return columns;
        for (int i = 0; i < m_driver->columnCount(m_statement); ++i)
            columns.append(QSqlField(m_driver->columnName(m_statement, i)));
        return columns;
    }

    void detachFromResultSet() override
    {
        if (m_statement)
            m_driver->reset(m_statement);
    }

private:
    void release()
    {
        if (m_statement)
            m_driver->finalize(m_statement);
        m_statement = nullptr;
        m_rowWaiting = false;
    }

    VSqliteDriver *m_driver;
    sqlite3_stmt *m_statement = nullptr;
    bool m_rowWaiting = false;
    int m_affected = -1;
};

} // namespace

QSqlResult *VSqliteDriver::createResult() const
{
    return new SqliteResult(this);
}

bool VSqliteDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
        return true;
    default:
        return false;
    }
}

#ifdef BRENOX_HAVE_SQLITE3

namespace {

const VInventoryNative::Sqlite *native()
{
    return VInventoryNative::sqlite();
}

QString textOf(const void *utf16, int bytes)
{
    return QString(static_cast<const QChar *>(utf16), bytes / int(sizeof(QChar)));
}

} // namespace

bool VSqliteDriver::available()
{
    return native() != nullptr;
}

bool VSqliteDriver::open(const QString &db, const QString &, const QString &, const QString &, int,
                         const QString &options)
{
    if (isOpen())
        close();
    if (!available()) {
        setLastError(QSqlError(tr("SQLite's library cannot be loaded"), QString(), QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    // As Qt's driver opens a file: read and write, made when missing, a
    // cache of the connection's own, the connection used by one thread.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    const int status = native()->openV2(db.toUtf8().constData(), &m_connection, flags, nullptr);
    if (status != SQLITE_OK) {
        setLastError(QSqlError(tr("Error opening database"), errorText(), QSqlError::ConnectionError,
                               QString::number(status)));
        setOpenError(true);
        native()->closeV2(m_connection);
        m_connection = nullptr;
        return false;
    }
    int busyMs = 5000;
    for (const QString &option : options.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = option.trimmed();
        if (trimmed.startsWith(QLatin1String("QSQLITE_BUSY_TIMEOUT=")))
            busyMs = trimmed.mid(trimmed.indexOf(QLatin1Char('=')) + 1).toInt();
    }
    native()->busyTimeout(m_connection, busyMs);
    setOpen(true);
    setOpenError(false);
    return true;
}

void VSqliteDriver::finalizeAll()
{
    for (sqlite3_stmt *statement : qAsConst(m_kept))
        native()->finalize(statement);
    m_kept.clear();
}

void VSqliteDriver::close()
{
    if (!m_connection)
        return;
    finalizeAll();
    // A statement still held by a caller keeps the connection until it is
    // finalized (v2), rather than the close failing.
    native()->closeV2(m_connection);
    m_connection = nullptr;
    setOpen(false);
    setOpenError(false);
}

QVariant VSqliteDriver::handle() const
{
    return QVariant::fromValue(m_connection);
}

QString VSqliteDriver::errorText() const
{
    if (!m_connection)
        return tr("the database is not open");
    return QString(static_cast<const QChar *>(native()->errmsg16(m_connection)));
}

sqlite3_stmt *VSqliteDriver::statement(const QString &sql, bool keep, QString *error)
{
    if (!m_connection) {
        *error = errorText();
        return nullptr;
    }
    if (keep) {
        if (sqlite3_stmt *kept = m_kept.value(sql))
            return kept;
    }
    sqlite3_stmt *statement = nullptr;
    const int status = native()->prepare16V2(m_connection, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                             &statement, nullptr);
    if (status != SQLITE_OK || !statement) {
        *error = status != SQLITE_OK ? errorText() : tr("the statement is empty");
        if (statement)
            native()->finalize(statement);
        return nullptr;
    }
    if (keep)
        m_kept.insert(sql, statement);
    return statement;
}

void VSqliteDriver::finalize(sqlite3_stmt *statement)
{
    if (statement)
        native()->finalize(statement);
}

void VSqliteDriver::reset(sqlite3_stmt *statement)
{
    if (statement)
        native()->reset(statement);
}

VSqliteDriver::Step VSqliteDriver::step(sqlite3_stmt *statement, QString *error)
{
    const int status = native()->step(statement);
    if (status == SQLITE_ROW)
        return Step::Row;
    if (status == SQLITE_DONE)
        return Step::Done;
    *error = errorText();
    // A failed step leaves the statement to be reset before it runs again
    // (and its locks go with it).
    native()->reset(statement);
    return Step::Failed;
}

VSqliteDriver::Step VSqliteDriver::run(sqlite3_stmt *statement, const QVariantList &values, QString *error)
{
    const VInventoryNative::Sqlite *functions = native();
    functions->reset(statement);
    const int expected = functions->bindParameterCount(statement);
    if (expected != values.size()) {
        *error = tr("Parameter count mismatch");
        return Step::Failed;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        const int at = i + 1;
        int status = SQLITE_OK;
        if (value.isNull()) {
            status = functions->bindNull(statement, at);
        } else {
            switch (value.userType()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                status = functions->bindInt64(statement, at, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                status = functions->bindDouble(statement, at, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                status = functions->bindBlob(statement, at, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = value.toString();
                status = functions->bindText16(statement, at, text.utf16(), int(text.size() * sizeof(QChar)),
                                               SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (status != SQLITE_OK) {
            *error = errorText();
            return Step::Failed;
        }
    }
    return step(statement, error);
}

QVariant VSqliteDriver::value(sqlite3_stmt *statement, int column) const
{
    const VInventoryNative::Sqlite *functions = native();
    if (!statement || column < 0 || column >= functions->columnCount(statement))
        return QVariant();
    switch (functions->columnType(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(functions->columnInt64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(functions->columnDouble(statement, column));
    case SQLITE_NULL:
        return QVariant(QVariant::String);
    case SQLITE_BLOB: {
        const void *data = functions->columnBlob(statement, column);
        return QByteArray(static_cast<const char *>(data), functions->columnBytes(statement, column));
    }
    default: {
        const void *text = functions->columnText16(statement, column);
        return textOf(text, functions->columnBytes16(statement, column));
    }
    }
}

int VSqliteDriver::changes() const
{
    return m_connection ? native()->changes(m_connection) : 0;
}

int VSqliteDriver::columnCount(sqlite3_stmt *statement) const
{
    return statement ? native()->columnCount(statement) : 0;
}

QString VSqliteDriver::columnName(sqlite3_stmt *statement, int column) const
{
    return QString(static_cast<const QChar *>(native()->columnName16(statement, column)));
}

bool VSqliteDriver::execute(const QString &sql, QSqlError::ErrorType type, const QString &what)
{
    QString error;
    sqlite3_stmt *statement = VSqliteDriver::statement(sql, false, &error);
    const Step status = statement ? step(statement, &error) : Step::Failed;
    if (statement)
        native()->finalize(statement);
    if (status != Step::Failed)
        return true;
    setLastError(QSqlError(what, error, type));
    return false;
}

bool VSqliteDriver::beginTransaction()
{
    return execute(QStringLiteral("BEGIN"), QSqlError::TransactionError, tr("Unable to begin transaction"));
}

bool VSqliteDriver::commitTransaction()
{
    return execute(QStringLiteral("COMMIT"), QSqlError::TransactionError, tr("Unable to commit transaction"));
}

bool VSqliteDriver::rollbackTransaction()
{
    return execute(QStringLiteral("ROLLBACK"), QSqlError::TransactionError, tr("Unable to rollback transaction"));
}

QStringList VSqliteDriver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!m_connection)
        return names;
    QString kinds;
    if (type & QSql::Tables)
        kinds += QStringLiteral("'table'");
    if (type & QSql::Views)
        kinds += QLatin1String(kinds.isEmpty() ? "" : ", ") + QStringLiteral("'view'");
    if (kinds.isEmpty() && !(type & QSql::SystemTables))
        return names;
    auto *self = const_cast<VSqliteDriver *>(this);
    QString error;
    if (!kinds.isEmpty()) {
        sqlite3_stmt *statement = self->statement(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type IN (%1) ORDER BY name").arg(kinds), false,
            &error);
        if (!statement)
            return names;
        while (self->step(statement, &error) == Step::Row)
            names << value(statement, 0).toString();
        native()->finalize(statement);
    }
    if (type & QSql::SystemTables)
        names << QStringLiteral("sqlite_master");
    return names;
}

#else

bool VSqliteDriver::available()
{
    return false;
}

bool VSqliteDriver::open(const QString &, const QString &, const QString &, const QString &, int, const QString &)
{
    setOpenError(true);
    return false;
}

void VSqliteDriver::close() {}
QVariant VSqliteDriver::handle() const { return QVariant(); }
QString VSqliteDriver::errorText() const { return QString(); }
sqlite3_stmt *VSqliteDriver::statement(const QString &, bool, QString *) { return nullptr; }
void VSqliteDriver::finalize(sqlite3_stmt *) {}
void VSqliteDriver::reset(sqlite3_stmt *) {}
VSqliteDriver::Step VSqliteDriver::step(sqlite3_stmt *, QString *) { return Step::Failed; }
VSqliteDriver::Step VSqliteDriver::run(sqlite3_stmt *, const QVariantList &, QString *) { return Step::Failed; }
QVariant VSqliteDriver::value(sqlite3_stmt *, int) const { return QVariant(); }
int VSqliteDriver::changes() const { return 0; }
int VSqliteDriver::columnCount(sqlite3_stmt *) const { return 0; }
QString VSqliteDriver::columnName(sqlite3_stmt *, int) const { return QString(); }
bool VSqliteDriver::execute(const QString &, QSqlError::ErrorType, const QString &) { return false; }
void VSqliteDriver::finalizeAll() {}
bool VSqliteDriver::beginTransaction() { return false; }
bool VSqliteDriver::commitTransaction() { return false; }
bool VSqliteDriver::rollbackTransaction() { return false; }
QStringList VSqliteDriver::tables(QSql::TableType) const { return QStringList(); }

#endif
