#include "workflow/vinventoryrecorder.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcRecorder, "brenox.recorder", QtWarningMsg)

VInventoryRecorder::VInventoryRecorder(const VInventoryLocation &location, QObject *parent)
    : QObject(parent)
    , m_location(location)
{
    m_writer = QThread::create([this] { writerLoop(); });
    m_writer->setObjectName(QStringLiteral("inventory writer"));
    m_writer->start(QThread::LowPriority);
}

VInventoryRecorder::~VInventoryRecorder()
{
    flush();
    stop();
}

VInventoryRecorder *VInventoryRecorder::fromLocation(const QString &explicitText, bool disabled, QString *error,
                                                     QObject *parent)
{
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

void VInventoryRecorder::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        // What the flush could not write in time is dropped; the record
        // being written finishes (bounded by the database's own time-outs).
        const int dropped = m_queue.size();
        m_queue.clear();
        m_handled += dropped;
        if (dropped > 0)
            qCWarning(lcRecorder) << dropped << "records dropped at the end: the inventory did not keep up";
        m_wake.wakeAll();
    }
    m_writer->wait();
    delete m_writer;
    m_writer = nullptr;
}

bool VInventoryRecorder::flush(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    const quint64 target = m_queued;
    while (m_handled < target) {
        if (!m_drained.wait(&m_mutex, deadline))
            return m_handled >= target;
    }
    return true;
}

quint64 VInventoryRecorder::mark() const
{
    QMutexLocker lock(&m_mutex);
    return m_queued;
}

bool VInventoryRecorder::passed(quint64 mark) const
{
    QMutexLocker lock(&m_mutex);
    return m_handled >= mark;
}

QString VInventoryRecorder::warningText() const
{
    QMutexLocker lock(&m_mutex);
    return m_warning;
}

int VInventoryRecorder::writtenCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

int VInventoryRecorder::failedCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_failed;
}

VInventory::Outcome VInventoryRecorder::outcomeOf(VOutcome::Kind kind)
{
    switch (kind) {
    case VOutcome::Kind::Done:
        return VInventory::Outcome::Done;
    case VOutcome::Kind::Refused:
    case VOutcome::Kind::LoginRefused:
        return VInventory::Outcome::Refused;
    case VOutcome::Kind::LinkFailed:
        return VInventory::Outcome::LinkFailed;
    case VOutcome::Kind::Cancelled:
        return VInventory::Outcome::Cancelled;
    }
    return VInventory::Outcome::Failed;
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
    result.user = origin.user;
    result.host = origin.host;
    return result;
}

// --- the calls of the sessions: queue only -----------------------------------------

void VInventoryRecorder::enqueue(Record record)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopping || m_off) {
        // Nothing will write it; counted so that a flush does not wait.
        return;
    }
    m_queue.append(std::move(record));
    ++m_queued;
    m_wake.wakeOne();
}

void VInventoryRecorder::modemReached(const Modem &modem, const QDateTime &when)
{
    enqueue([modem, when](VInventory &inventory, QString *error) {
        return inventory.modemReached(modem.key(), modem.hardwareVersion, modem.firmwareVersion, modem.connection,
                                      when, error);
    });
}

void VInventoryRecorder::operationFinished(const Modem &modem, const Operation &operation)
{
    const QString identity = modem.key();
    const QString kind = stepName(operation.step);
    const qint64 durationMs = qMax<qint64>(0, operation.started.msecsTo(operation.finished));
    // The finer kind ("login-refused") stays as the outcome's text, the
    // inventory's coarser one is what its filters ask.
    const QString outcomeText = VOutcome::kindName(operation.outcome.kind());
    const VInventory::Outcome outcome = outcomeOf(operation.outcome.kind());
    const QString errorText = operation.outcome.isDone() ? operation.note : operation.outcome.text();
    const VInventory::Origin origin = originOf(operation.origin);
    const QString name = operation.origin.modemName;
    const QDateTime started = operation.started;
    enqueue([=](VInventory &inventory, QString *error) {
        if (!name.isEmpty() && !inventory.setModemName(identity, name, error))
            return false;
        return inventory.operationFinished(identity, kind, started, durationMs, outcomeText, outcome, errorText, origin,
                                           error);
    });
}

void VInventoryRecorder::settingsSnapshot(const Modem &modem, const QMap<QString, QString> &values,
                                          SnapshotReason why, const QDateTime &when)
{
    const QString identity = modem.key();
    const QString reason = reasonName(why);
    enqueue([identity, values, reason, when](VInventory &inventory, QString *error) {
        return inventory.settingsSnapshot(identity, values, reason, when, error);
    });
}

void VInventoryRecorder::signalReading(const Modem &modem, const VSignalReading &reading)
{
    const QString identity = modem.key();
    enqueue([identity, reading](VInventory &inventory, QString *error) {
        bool isNumber = false;
        const int raw = reading.raw.toInt(&isNumber);
        return inventory.signalReading(identity, isNumber ? raw : -1,
                                       reading.hasDbm() ? QVariant(reading.dbm()) : QVariant(QVariant::Int),
                                       reading.operatorName, reading.technology,
                                       reading.timestamp.isValid() ? reading.timestamp : QDateTime::currentDateTime(),
                                       error);
    });
}

// --- the writer thread -----------------------------------------------------------

void VInventoryRecorder::warnOnce(const QString &text)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_warned)
            return;
        m_warned = true;
        m_warning = text;
    }
    emit warning(text);
}

void VInventoryRecorder::writerLoop()
{
    // The inventory lives in this thread alone: its connection is made,
    // used and removed here.
    VInventory inventory;
    bool opened = false;
    for (;;) {
        QVector<Record> batch;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.isEmpty() && !m_stopping)
                m_wake.wait(&m_mutex);
            if (m_queue.isEmpty())
                break;
            batch.swap(m_queue);
        }
        int written = 0;
        int failed = 0;
        QString firstError;
        if (!opened) {
            // Opened on the first record, so that a run that reaches no
            // modem leaves no database behind.
            QString error;
            opened = inventory.open(m_location, &error);
            if (!opened) {
                QMutexLocker lock(&m_mutex);
                m_off = true;
                firstError = error;
            }
        }
        if (opened) {
            const auto writeAll = [&](QString *error) {
                for (const Record &record : qAsConst(batch)) {
                    QString why;
                    if (record(inventory, &why)) {
                        ++written;
                    } else {
                        ++failed;
                        if (firstError.isEmpty())
                            firstError = why;
                    }
                }
                if (error && !firstError.isEmpty())
                    *error = firstError;
                return true;
            };
            QString error;
            if (batch.size() > 1) {
                // Many waiting: one transaction for them all; should it
                // fail as a whole, each record alone.
                if (!inventory.batch([&] {
                        written = 0;
                        failed = 0;
                        firstError.clear();
                        QString ignored;
                        writeAll(&ignored);
                        return failed == 0;
                    }, &error)) {
                    written = 0;
                    failed = 0;
                    firstError.clear();
                    writeAll(nullptr);
                }
            } else {
                writeAll(nullptr);
            }
        } else {
            failed = batch.size();
        }
        if (!firstError.isEmpty()) {
            qCDebug(lcRecorder) << "not recorded:" << firstError;
            warnOnce(tr("Not recorded in the inventory: %1").arg(firstError));
        }
        QMutexLocker lock(&m_mutex);
        m_written += written;
        m_failed += failed;
        m_handled += batch.size();
        if (m_off) {
            // Nothing more will be written: what is queued is dropped.
            m_failed += m_queue.size();
            m_handled += m_queue.size();
            m_queue.clear();
        }
        m_drained.wakeAll();
    }
    inventory.close();
}
