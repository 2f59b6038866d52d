#include "inventory/vinventorystatement.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlQuery>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QThreadStorage>

#include "inventory/vinventorynative.h"
#include "inventory/vsqlitedriver.h"

#ifdef BRENOX_HAVE_LIBPQ
#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif
#endif

namespace {

QAtomicInt cancelFlag{0};

QMutex deadlineMutex;
QHash<QString, int> &deadlines()
{
    static QHash<QString, int> values;
    return values;
}

// Prepared SQLite statements of this thread, by connection and text: a
// command's records are a few dozen statements of a dozen kinds, and
// preparing each anew was a good part of what recording cost.
// Kept by Qt's thread storage, not a C++ thread_local: with MinGW-w64 a
// thread_local that has a destructor goes through the compiler runtime's
// thread keys, whose removal while the runtime's DLL unloads was seen to
// wait for ever, so that a Windows program never ended. Never deleted: a
// writer thread left behind may still reach it while the program ends;
// each thread's cache goes with its thread (the main thread's with the
// application object).
using PreparedCache = QHash<QString, QSqlQuery>;
PreparedCache &prepared()
{
    static auto *const cache = new QThreadStorage<PreparedCache>;
    return cache->localData();
}

QString cacheKey(const QSqlDatabase &db, const QString &sql)
{
    return db.connectionName() + QLatin1Char('\n') + sql;
}

// Whether a statement is kept prepared for its next run: those with values
// to bind. PRAGMAs and the transaction's own words are run as they come.
bool keptPrepared(const QString &sql)
{
    return !sql.startsWith(QLatin1String("PRAGMA")) && sql.contains(QLatin1Char('?'));
}

QVariant storableValue(const QVariant &value)
{
    if (value.type() == QVariant::String && !value.isNull())
        return VInventoryStatement::storable(value.toString());
    return value;
}

} // namespace

VInventoryStatement::VInventoryStatement(QSqlDatabase db)
    : m_db(db)
    , m_query(db)
    , m_postgres(db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL)
    , m_libpq(m_postgres && boundOnPostgreSQL())
    , m_sqlite(VSqliteDriver::of(db))
{
}

VInventoryStatement::~VInventoryStatement()
{
    clearResult();
    releaseSqlite();
    // A cached statement is reset, so that it holds no read open.
    if (!m_postgres)
        m_query.finish();
}

void VInventoryStatement::releaseSqlite()
{
    if (!m_statement)
        return;
    // Reset, so that it holds no read open; a statement of its own goes.
    // (A kept one went with the connection if that was closed meanwhile.)
    if (m_ownStatement)
        m_sqlite->finalize(m_statement);
    else if (m_sqlite->isOpen())
        m_sqlite->reset(m_statement);
    m_statement = nullptr;
    m_ownStatement = false;
    m_rowWaiting = false;
    m_onRow = false;
}

bool VInventoryStatement::execSqlite(const QString &sql, const QVariantList &values, QString *error)
{
    releaseSqlite();
    m_affected = -1;
    const bool keep = keptPrepared(sql);
    m_statement = m_sqlite->statement(sql, keep, error);
    if (!m_statement)
        return false;
    m_ownStatement = !keep;
    QVariantList stored;
    stored.reserve(values.size());
    for (const QVariant &value : values)
        stored << storableValue(value);
    const VSqliteDriver::Step status = m_sqlite->run(m_statement, stored, error);
    if (status == VSqliteDriver::Step::Failed) {
        releaseSqlite();
        return false;
    }
    m_affected = m_sqlite->changes();
    m_rowWaiting = status == VSqliteDriver::Step::Row;
    if (!m_rowWaiting)
        m_sqlite->reset(m_statement);
    return true;
}

void VInventoryStatement::forget(const QString &connectionName)
{
    PreparedCache &cache = prepared();
    const QString prefix = connectionName + QLatin1Char('\n');
    for (auto it = cache.begin(); it != cache.end();) {
        if (it.key().startsWith(prefix))
            it = cache.erase(it);
        else
            ++it;
    }
}

bool VInventoryStatement::boundOnPostgreSQL()
{
#ifdef BRENOX_HAVE_LIBPQ
    return VInventoryNative::libpq() != nullptr;
#else
    return false;
#endif
}

QString VInventoryStatement::storable(const QString &text)
{
    if (!text.contains(QChar(0)))
        return text;
    QString result = text;
    result.replace(QChar(0), QChar(0xFFFD));
    return result;
}

void VInventoryStatement::setDeadlineMs(QSqlDatabase &db, int ms)
{
    QMutexLocker lock(&deadlineMutex);
    deadlines().insert(db.connectionName(), ms);
}

int VInventoryStatement::deadlineMs(const QSqlDatabase &db)
{
    QMutexLocker lock(&deadlineMutex);
    return deadlines().value(db.connectionName(), DefaultDeadlineMs);
}

void VInventoryStatement::cancelAll()
{
    cancelFlag.storeRelease(1);
}

void VInventoryStatement::resumeAll()
{
    cancelFlag.storeRelease(0);
}

bool VInventoryStatement::cancelled()
{
    return cancelFlag.loadAcquire() != 0;
}

void VInventoryStatement::setForwardOnly(bool forward)
{
    m_query.setForwardOnly(forward);
}

void VInventoryStatement::clearResult()
{
#ifdef BRENOX_HAVE_LIBPQ
    if (m_result)
        VInventoryNative::libpq()->clear(m_result);
#endif
    m_result = nullptr;
    m_row = -1;
    m_rows = 0;
    m_affected = -1;
}

void VInventoryStatement::finish()
{
    if (m_libpq)
        clearResult();
    else if (m_sqlite)
        releaseSqlite();
    else
        m_query.finish();
}

bool VInventoryStatement::exec(const QString &sql, const QVariantList &values, QString *error)
{
    if (cancelled()) {
        *error = tr("cancelled: the program is ending");
        return false;
    }
    if (m_postgres)
        return execPostgreSQL(sql, values, error);
    if (m_sqlite)
        return execSqlite(sql, values, error);
    m_query.finish();
    const bool forward = m_query.isForwardOnly();
    const QString key = cacheKey(m_db, sql);
    PreparedCache &cache = prepared();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd() && found.value().isForwardOnly() == forward) {
        m_query = found.value();
    } else {
        m_query = QSqlQuery(m_db);
        m_query.setForwardOnly(forward);
        if (!m_query.prepare(sql)) {
            *error = m_query.lastError().text();
            return false;
        }
        if (keptPrepared(sql))
            cache.insert(key, m_query);
    }
    for (const QVariant &value : values)
        m_query.addBindValue(storableValue(value));
    if (!m_query.exec()) {
        *error = m_query.lastError().text();
        return false;
    }
    return true;
}

bool VInventoryStatement::prepare(QSqlDatabase db, const QString &sql, QString *error)
{
    if (db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL)
        return true;
    // A statement that is not kept would be prepared again when it runs.
    if (VSqliteDriver *sqlite = VSqliteDriver::of(db))
        return !keptPrepared(sql) || sqlite->statement(sql, true, error) != nullptr;
    const QString key = cacheKey(db, sql);
    PreparedCache &cache = prepared();
    if (cache.contains(key))
        return true;
    // As exec() makes it (a query is not forward-only unless asked to).
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    cache.insert(key, query);
    return true;
}

bool VInventoryStatement::next()
{
    if (m_sqlite) {
        if (!m_statement)
            return false;
        if (m_rowWaiting) {
            m_rowWaiting = false;
            m_onRow = true;
            return true;
        }
        if (!m_onRow)
            return false;
        QString ignored;
        m_onRow = m_sqlite->step(m_statement, &ignored) == VSqliteDriver::Step::Row;
        if (!m_onRow)
            m_sqlite->reset(m_statement);
        return m_onRow;
    }
    if (!m_libpq)
        return m_query.next();
    if (m_row + 1 >= m_rows)
        return false;
    ++m_row;
    return true;
}

QVariant VInventoryStatement::value(int column) const
{
    if (m_sqlite)
        return m_onRow ? m_sqlite->value(m_statement, column) : QVariant();
    if (!m_libpq)
        return m_query.value(column);
#ifdef BRENOX_HAVE_LIBPQ
    const VInventoryNative::LibPq *pq = VInventoryNative::libpq();
    if (!m_result || m_row < 0 || m_row >= m_rows || column >= pq->nfields(m_result))
        return QVariant();
    if (pq->getisnull(m_result, m_row, column))
        return QVariant();
    return QString::fromUtf8(pq->getvalue(m_result, m_row, column), pq->getlength(m_result, m_row, column));
#else
    Q_UNUSED(column)
    return QVariant();
#endif
}

int VInventoryStatement::numRowsAffected() const
{
    return m_libpq || m_sqlite ? m_affected : m_query.numRowsAffected();
}

bool VInventoryStatement::execPostgreSQL(const QString &sql, const QVariantList &values, QString *error)
{
#ifdef BRENOX_HAVE_LIBPQ
    clearResult();
    const VInventoryNative::LibPq *pq = VInventoryNative::libpq();
    const QVariant handle = m_db.driver()->handle();
    PGconn *connection = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0)
        connection = *static_cast<PGconn *const *>(handle.data());
    if (!connection || pq->status(connection) != CONNECTION_OK) {
        *error = tr("the connection to the server is lost");
        return false;
    }
    // "?" becomes $1, $2, ... (the statements hold no ? inside a literal).
    QString text;
    text.reserve(sql.size() + 2 * values.size());
    int next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted && next < values.size()) {
            text += QLatin1Char('$') + QString::number(++next);
            continue;
        }
        text += c;
    }
    QVector<QByteArray> data(values.size());
    QVector<const char *> pointers(values.size(), nullptr);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        if (value.isNull())
            continue;
        if (value.type() == QVariant::Bool)
            data[i] = value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        else
            data[i] = storable(value.toString()).toUtf8();
        pointers[i] = data.at(i).constData();
    }
    if (!pq->sendQueryParams(connection, text.toUtf8().constData(), values.size(), nullptr, pointers.constData(),
                             nullptr, nullptr, 0)) {
        *error = QString::fromUtf8(pq->errorMessage(connection)).trimmed();
        return false;
    }
    QDeadlineTimer deadline(deadlineMs(m_db));
    bool ok = true;
    for (;;) {
        while (pq->isBusy(connection)) {
            if (cancelled() || deadline.hasExpired()) {
                *error = cancelled() ? tr("cancelled: the program is ending")
                                     : tr("the server did not answer within %1 s").arg(deadlineMs(m_db) / 1000.0);
                // The answer may still come: a connection in that state
                // serves nothing more.
                clearResult();
                m_db.close();
                return false;
            }
            const int waitMs = int(qBound<qint64>(1, deadline.remainingTime(), 100));
#ifdef Q_OS_WIN
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(static_cast<SOCKET>(pq->socket(connection)), &readable);
            timeval wait{0, waitMs * 1000};
            ::select(0, &readable, nullptr, nullptr, &wait);
#else
            pollfd wait{pq->socket(connection), POLLIN, 0};
            ::poll(&wait, 1, waitMs);
#endif
            if (!pq->consumeInput(connection)) {
                *error = QString::fromUtf8(pq->errorMessage(connection)).trimmed();
                clearResult();
                m_db.close();
                return false;
            }
        }
        PGresult *result = pq->getResult(connection);
        if (!result)
            break;
        const ExecStatusType status = pq->resultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            if (ok)
                *error = QString::fromUtf8(pq->resultErrorMessage(result)).trimmed();
            ok = false;
            pq->clear(result);
            continue;
        }
        if (m_result)
            pq->clear(m_result);
        m_result = result;
    }
    if (!ok) {
        clearResult();
        return false;
    }
    if (m_result) {
        m_rows = pq->ntuples(m_result);
        bool isNumber = false;
        m_affected = QByteArray(pq->cmdTuples(m_result)).toInt(&isNumber);
        if (!isNumber)
            m_affected = -1;
    }
    return true;
#else
    // Qt's driver makes each prepared statement three round trips (PREPARE,
    // EXECUTE with the values inlined, DEALLOCATE): the same statement,
    // quoted the same way, in one.
    QString text;
    int next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('?') && !quoted && next < values.size()) {
            const QVariant value = storableValue(values.at(next++));
            QSqlField field(QString(), value.type());
            field.setValue(value);
            text += m_db.driver()->formatValue(field);
            continue;
        }
        text += c;
    }
    if (!m_query.exec(text)) {
        *error = m_query.lastError().text();
        return false;
    }
    return true;
#endif
}
