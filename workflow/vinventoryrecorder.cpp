#include "workflow/vinventoryrecorder.h"

#include "inventory/vinventoryspool.h"
#include "inventory/vinventorystatement.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <functional>

Q_LOGGING_CATEGORY(lcRecorder, "brenox.recorder", QtInfoMsg)

namespace {

QAtomicInt abandonedWriters{0};

// The writer thread started ahead (startWriterAhead()), until a recorder
// takes it. Made once and never destroyed (the thread may outlive
// everything else in a program that ends without tearing down).
struct WriterAhead
{
    QMutex mutex;
    QWaitCondition handedOver;
    QThread *thread = nullptr;
    std::shared_ptr<VInventoryRecorderState> state;
    bool taken = false;
    bool cancelled = false;
};

WriterAhead &writerAhead()
{
    static WriterAhead *const ahead = new WriterAhead;
    return *ahead;
}

// A program that ends in full and made no recorder ends the waiting thread.
void endWriterAhead()
{
    WriterAhead &ahead = writerAhead();
    QThread *thread = nullptr;
    {
        QMutexLocker lock(&ahead.mutex);
        if (ahead.taken || !ahead.thread)
            return;
        ahead.cancelled = true;
        ahead.handedOver.wakeAll();
        thread = ahead.thread;
        ahead.thread = nullptr;
    }
    thread->wait();
    delete thread;
}

// While the database fails, each new try waits this long at most (an
// SQLite lock held by another program would cost the full busy time-out
// on every try).
constexpr int RetryWaitLimitMs = 1000;

} // namespace

// What the recorder and its writer thread share. The writer holds it too,
// so that a writer left behind in a call that does not return still finds
// it when the call does.
struct VInventoryRecorderState
{
    VInventoryLocation location;
    QMutex mutex;
    QWaitCondition wake; // the writer: records are waiting, or stop
    QWaitCondition drained; // flush(): more records were handled
    QVector<QJsonObject> queue;
    QVector<QJsonObject> inFlight; // taken by the writer, not yet handled
    quint64 queued = 0; // records ever queued
    quint64 handled = 0; // records written, spooled or lost
    bool stopping = false;
    bool interrupted = false;
    bool abandoned = false;
    int written = 0;
    int spooled = 0;
    int lost = 0;
    bool warned = false;
    QString warning;

    QMutex emitMutex; // held while the warning is given and while it goes
    std::function<void(const QString &)> emitWarning;

    void warnOnce(const QString &text)
    {
        {
            QMutexLocker lock(&mutex);
            if (warned)
                return;
            warned = true;
            warning = text;
        }
        QMutexLocker lock(&emitMutex);
        if (emitWarning)
            emitWarning(text);
    }

    void writerLoop();
};

void VInventoryRecorderState::writerLoop()
{
    // The inventory lives in this thread alone: its connection is made,
    // used and removed here.
    VInventory inventory;
    VInventorySpool spool(location);
    bool opened = false;
    bool spoolWaits = spool.count() > 0;
    QDeadlineTimer retryAt(0);
    QString lastError;
    const auto open = [&]() {
        if (opened)
            return true;
        opened = inventory.open(location, &lastError);
        return opened;
    };
    // Opened at once where that creates nothing (an SQLite file that is
    // there, a server), so that the records of a command find it open;
    // a run that reaches no modem leaves no database behind.
    // Its statements are prepared (and a long WAL written into the file)
    // then too, while the modem is still being talked to: the records of
    // the end of a command are written without that on the way.
    if (location.kind == VInventoryLocation::Kind::PostgreSQL || QFileInfo::exists(location.fileName)) {
        if (!open()) {
            retryAt = QDeadlineTimer(VInventoryRecorder::RetryMs);
        } else {
            QString why;
            const auto recordsWait = [this] {
                QMutexLocker lock(&mutex);
                return !queue.isEmpty();
            };
            if (!inventory.prepareRecording(recordsWait, &why))
                qCDebug(lcRecorder) << "not prepared for recording:" << why;
        }
    }
    for (;;) {
        QVector<QJsonObject> batch;
        bool toSpool = false;
        {
            QMutexLocker lock(&mutex);
            while (queue.isEmpty() && !stopping) {
                if (spoolWaits && !interrupted) {
                    // Try the database again when the time comes.
                    if (!wake.wait(&mutex, QDeadlineTimer(qMax<qint64>(1, retryAt.remainingTime()))))
                        break;
                } else {
                    wake.wait(&mutex);
                }
            }
            if (queue.isEmpty() && stopping)
                break;
            batch.swap(queue);
            inFlight = batch;
            toSpool = interrupted || !retryAt.hasExpired();
        }
        QString error;
        int written = 0;
        if (!toSpool) {
            if (!open()) {
                error = lastError;
                toSpool = true;
            }
            if (!toSpool && spoolWaits) {
                // What waits first, so that the records keep their order.
                int done = 0;
                int left = 0;
                if (!spool.drain(inventory, &done, &left, &error))
                    toSpool = true;
                spoolWaits = left > 0;
                qCDebug(lcRecorder) << "spool:" << done << "written," << left << "left";
            }
            if (!toSpool && !batch.isEmpty()) {
                const bool ok = inventory.batch(
                    [&] {
                        for (const QJsonObject &record : qAsConst(batch)) {
                            if (!VInventorySpool::apply(inventory, record, &error))
                                return false;
                        }
                        return true;
                    },
                    &error);
                if (ok)
                    written = batch.size();
                else
                    toSpool = true;
            }
            if (toSpool) {
                lastError = error;
                retryAt = QDeadlineTimer(VInventoryRecorder::RetryMs);
                inventory.setWaitLimitMs(RetryWaitLimitMs);
            } else {
                inventory.setWaitLimitMs(VInventory::DefaultWaitLimitMs);
            }
        }
        if (toSpool && error.isEmpty())
            error = lastError.isEmpty() ? VInventoryRecorder::tr("the program is ending") : lastError;
        int spooled = 0;
        int lost = 0;
        QString spoolError;
        if (toSpool && !batch.isEmpty()) {
            if (spool.append(batch, &spoolError)) {
                spooled = batch.size();
                spoolWaits = true;
            } else {
                lost = batch.size();
            }
        }
        if (toSpool && !batch.isEmpty()) {
            qCDebug(lcRecorder) << "not recorded:" << error << spoolError;
            if (spoolError.isEmpty())
                warnOnce(
                    VInventoryRecorder::tr("Not recorded in the inventory yet: %1; the records wait in the spool %2")
                        .arg(error, spool.fileName()));
            else
                warnOnce(VInventoryRecorder::tr("Not recorded in the inventory: %1; nor in the spool: %2")
                             .arg(error, spoolError));
        }
        QMutexLocker lock(&mutex);
        if (abandoned)
            break;
        this->written += written;
        this->spooled += spooled;
        this->lost += lost;
        handled += batch.size();
        inFlight.clear();
        drained.wakeAll();
    }
    inventory.close();
}

VInventoryRecorder::VInventoryRecorder(const VInventoryLocation &location, QObject *parent)
    : QObject(parent)
    , m_location(location)
    , m_state(std::make_shared<VInventoryRecorderState>())
{
    m_state->location = location;
    m_state->emitWarning = [this](const QString &text) { emit warning(text); };
    std::shared_ptr<VInventoryRecorderState> state = m_state;
    {
        WriterAhead &ahead = writerAhead();
        QMutexLocker lock(&ahead.mutex);
        if (ahead.thread && !ahead.taken && !ahead.cancelled) {
            ahead.taken = true;
            ahead.state = state;
            ahead.handedOver.wakeAll();
            m_writer = ahead.thread;
            ahead.thread = nullptr;
            return;
        }
    }
    m_writer = QThread::create([state] { state->writerLoop(); });
    m_writer->setObjectName(QStringLiteral("inventory writer"));
    m_writer->start(QThread::LowPriority);
}

void VInventoryRecorder::startWriterAhead()
{
    WriterAhead &ahead = writerAhead();
    QMutexLocker lock(&ahead.mutex);
    if (ahead.thread || ahead.taken)
        return;
    // The thread is made before the library is loaded: a thread made while
    // another loads one waits for the loader.
    QThread *const programThread = QThread::currentThread();
    ahead.thread = QThread::create([&ahead, programThread] {
        VInventory::loadSqliteDriver(programThread);
        std::shared_ptr<VInventoryRecorderState> state;
        {
            QMutexLocker lock(&ahead.mutex);
            while (!ahead.state && !ahead.cancelled)
                ahead.handedOver.wait(&ahead.mutex);
            state = std::move(ahead.state);
        }
        if (state)
            state->writerLoop();
    });
    ahead.thread->setObjectName(QStringLiteral("inventory writer"));
    ahead.thread->start(QThread::LowPriority);
    qAddPostRoutine(endWriterAhead);
}

VInventoryRecorder::~VInventoryRecorder()
{
    flush(EndFlushMs);
    stop();
}

VInventoryRecorder *VInventoryRecorder::fromLocation(const QString &explicitText, bool disabled, QString *error,
                                                     QObject *parent)
{
    // With a null result, an empty error means recording is switched off, and a text means the
    // location could not be resolved.
    error->clear();
    if (disabled || VInventoryLocation::disabledByPreferences())
        return nullptr;
    VInventoryLocation location;
    QString why;
    if (!VInventoryLocation::resolve(explicitText, &location, &why)) {
        *error = tr("Not recorded in the inventory: %1").arg(why);
        return nullptr;
    }
    return new VInventoryRecorder(location, parent);
}

void VInventoryRecorder::interrupt()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->interrupted = true;
    // Whatever waits for the database gives up: this program ends.
    VInventoryStatement::cancelAll();
    m_state->wake.wakeAll();
}

bool VInventoryRecorder::abandoned()
{
    return abandonedWriters.loadAcquire() > 0;
}

void VInventoryRecorder::endRecords()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->stopping = true;
    m_state->wake.wakeAll();
}

void VInventoryRecorder::letGo()
{
    // A server would log every such program's connection as lost: it is
    // closed properly (a goodbye on the socket, at no cost worth saving).
    stop(m_location.kind == VInventoryLocation::Kind::PostgreSQL);
}

void VInventoryRecorder::stop(bool waitForWriter)
{
    if (!m_writer)
        return;
    bool allHandled = false;
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->stopping = true;
        m_state->wake.wakeAll();
        allHandled = m_state->handled >= m_state->queued;
    }
    if (!waitForWriter && allHandled) {
        // Nothing comes any more (stopping): the writer closes its
        // connection and ends by itself, or the program's end ends it. A
        // running QThread must not be deleted: it is let go.
        m_writer = nullptr;
        QMutexLocker lock(&m_state->emitMutex);
        m_state->emitWarning = nullptr;
        return;
    }
    // The writer has handled what it had (the flush before) or is caught
    // in a call: it gets a moment, then its records are spooled from here.
    if (!m_writer->wait(500)) {
        QVector<QJsonObject> left;
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->abandoned = true;
            left = m_state->inFlight + m_state->queue;
            m_state->handled += left.size();
            m_state->queue.clear();
            m_state->inFlight.clear();
        }
        QString error;
        VInventorySpool spool(m_location);
        const bool kept = spool.append(left, &error);
        {
            QMutexLocker lock(&m_state->mutex);
            (kept ? m_state->spooled : m_state->lost) += left.size();
        }
        qCDebug(lcRecorder) << "writer left behind;" << left.size() << "records" << (kept ? "spooled" : "lost")
                            << error;
        abandonedWriters.fetchAndAddOrdered(1);
        // A running QThread must not be deleted: it is let go with the state.
        m_writer = nullptr;
    } else {
        delete m_writer;
        m_writer = nullptr;
    }
    QMutexLocker lock(&m_state->emitMutex);
    m_state->emitWarning = nullptr;
}

bool VInventoryRecorder::flush(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_state->mutex);
    const quint64 target = m_state->queued;
    while (m_state->handled < target) {
        if (!m_state->drained.wait(&m_state->mutex, deadline))
            return m_state->handled >= target;
    }
    return true;
}

quint64 VInventoryRecorder::mark() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->queued;
}

bool VInventoryRecorder::passed(quint64 mark) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->handled >= mark;
}

QString VInventoryRecorder::warningText() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->warning;
}

int VInventoryRecorder::writtenCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->written;
}

int VInventoryRecorder::failedCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->spooled + m_state->lost;
}

int VInventoryRecorder::spooledCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->spooled;
}

int VInventoryRecorder::lostCount() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lost;
}

int VInventoryRecorder::waitingCount() const
{
    return VInventorySpool(m_location).count();
}

QString VInventoryRecorder::spoolSummary() const
{
    const int waiting = waitingCount();
    const int lost = lostCount();
    QStringList parts;
    if (waiting > 0)
        parts << tr("%n inventory record(s) wait in the spool %1 (brenox-cli inventory sync writes them)", nullptr,
                    waiting)
                     .arg(VInventorySpool(m_location).fileName());
    if (lost > 0)
        parts << tr("%n inventory record(s) could be kept nowhere", nullptr, lost);
    return parts.join(QStringLiteral("; "));
}

VInventory::Origin VInventoryRecorder::originOf(const VOperationOrigin &origin)
{
    VInventory::Origin result;
    switch (origin.frontEnd) {
    case VOperationOrigin::FrontEnd::Window:
        result.kind = VInventory::Origin::Kind::Window;
        break;
    case VOperationOrigin::FrontEnd::CommandLine:
        result.kind = VInventory::Origin::Kind::CommandLine;
        break;
    case VOperationOrigin::FrontEnd::Batch:
        result.kind = VInventory::Origin::Kind::Batch;
        break;
    }
    result.jobRow = origin.jobRow;
    result.jobList = origin.jobList;
    result.run = origin.run;
    result.wave = origin.wave;
    result.user = origin.user;
    result.host = origin.host;
    return result;
}

// --- the calls of the sessions: queue only -----------------------------------------

void VInventoryRecorder::enqueue(QJsonObject record)
{
    QMutexLocker lock(&m_state->mutex);
    if (m_state->stopping)
        return;
    m_state->queue.append(std::move(record));
    ++m_state->queued;
    m_state->wake.wakeOne();
}

namespace {

QJsonValue jsonText(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QString()) : QJsonValue(text);
}

} // namespace

void VInventoryRecorder::modemReached(const Modem &modem, const QDateTime &when)
{
    enqueue(QJsonObject{{QStringLiteral("record"), QStringLiteral("reached")},
                        {QStringLiteral("identity"), modem.key()},
                        {QStringLiteral("hardware"), jsonText(modem.hardwareVersion)},
                        {QStringLiteral("firmware"), jsonText(modem.firmwareVersion)},
                        {QStringLiteral("connection"), jsonText(modem.connection)},
                        {QStringLiteral("time"), VInventory::timeText(when)}});
}

void VInventoryRecorder::operationFinished(const Modem &modem, const Operation &operation)
{
    const qint64 durationMs = qMax<qint64>(0, operation.started.msecsTo(operation.finished));
    const VInventory::Origin origin = originOf(operation.origin);
    // The inventory keeps the outcome's kind as it is (one list of
    // endings); the text column keeps the name reports give it.
    enqueue(QJsonObject{
        {QStringLiteral("record"), QStringLiteral("operation")},
        {QStringLiteral("identity"), modem.key()},
        {QStringLiteral("name"), operation.origin.modemName},
        {QStringLiteral("kind"), stepName(operation.step)},
        {QStringLiteral("started"), VInventory::timeText(operation.started)},
        {QStringLiteral("durationMs"), double(durationMs)},
        {QStringLiteral("outcomeText"), VOutcome::kindName(operation.outcome.kind())},
        {QStringLiteral("outcome"), VInventory::outcomeName(operation.outcome.kind())},
        {QStringLiteral("error"), operation.outcome.isDone() ? operation.note : operation.outcome.text()},
        {QStringLiteral("origin"), QJsonObject{{QStringLiteral("kind"), VInventory::Origin::kindName(origin.kind)},
                                               {QStringLiteral("jobRow"), origin.jobRow},
                                               {QStringLiteral("jobList"), origin.jobList},
                                               {QStringLiteral("run"), origin.run},
                                               {QStringLiteral("wave"), origin.wave},
                                               {QStringLiteral("user"), origin.user},
                                               {QStringLiteral("host"), origin.host}}}});
}

void VInventoryRecorder::settingsSnapshot(const Modem &modem, const QMap<QString, QString> &values, SnapshotReason why,
                                          const QDateTime &when)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    enqueue(QJsonObject{{QStringLiteral("record"), QStringLiteral("snapshot")},
                        {QStringLiteral("identity"), modem.key()},
                        {QStringLiteral("values"), object},
                        {QStringLiteral("why"), reasonName(why)},
                        {QStringLiteral("time"), VInventory::timeText(when)}});
}

void VInventoryRecorder::signalReading(const Modem &modem, const VSignalReading &reading)
{
    bool isNumber = false;
    const int raw = reading.raw.toInt(&isNumber);
    enqueue(QJsonObject{
        {QStringLiteral("record"), QStringLiteral("signal")},
        {QStringLiteral("identity"), modem.key()},
        {QStringLiteral("raw"), isNumber ? raw : -1},
        {QStringLiteral("dbm"), reading.hasDbm() ? QJsonValue(reading.dbm()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("operator"), reading.operatorName},
        {QStringLiteral("technology"), reading.technology},
        {QStringLiteral("time"),
         VInventory::timeText(reading.timestamp.isValid() ? reading.timestamp : QDateTime::currentDateTime())}});
}
