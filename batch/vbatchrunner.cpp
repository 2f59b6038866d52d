#include "batch/vbatchrunner.h"

#include "batch/vbatchworker.h"
#include "workflow/vsessionrecorder.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QSharedPointer>
#include <QThread>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QNetworkSession>
QT_WARNING_POP

VBatchRunner::VBatchRunner(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<VBatchResult>();
    // Qt registers a converter for this type when a socket first connects;
    // the rows' threads doing that at once registered it twice, and Qt
    // said so on stderr ("Type conversion already registered"). Once here,
    // before any row's thread starts.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qMetaTypeId<QSharedPointer<QNetworkSession>>();
    QT_WARNING_POP
    m_recordsTimer.setInterval(20);
    connect(&m_recordsTimer, &QTimer::timeout, this, &VBatchRunner::checkRecorded);
}

VBatchRunner::~VBatchRunner()
{
    // Cancelled as by a first Stop: the links still close properly.
    if (m_cancelFlag && m_cancelFlag->load() == 0)
        m_cancelFlag->store(1);
    for (const QPointer<QThread> &thread : qAsConst(m_threads)) {
        // The worker sees the flag, closes its link and quits its thread.
        if (thread)
            thread->wait();
    }
    // The results the workers sent meanwhile still go into the report.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Rows still waiting for their records are finished all the same.
    for (const AwaitingRecords &row : qAsConst(m_awaitingRecords)) {
        m_report.record(row.result);
        m_writePending = true;
    }
    m_awaitingRecords.clear();
    if (m_writePending)
        writeReport();
}

bool VBatchRunner::start(const QVector<VBatchJob> &rows, const VBatchPlan &plan, const QString &reportFile,
                         const QVector<VBatchResult> &carried, QString *error)
{
    if (m_running) {
        if (error)
            *error = tr("A batch run is going on already");
        return false;
    }
    m_rows = rows;
    m_plan = plan;
    m_report = VBatchReport(reportFile);
    m_report.setRunRecord(plan.record);
    m_reportError.clear();
    for (const VBatchResult &row : carried)
        m_report.record(row);
    // An unwritable report is found now, not after the first modem.
    if (!reportFile.isEmpty() && !m_report.write(error))
        return false;

    m_pending.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_pending.append(i);
    m_active.clear();
    m_busyResources.clear();
    m_cancelFlag = std::make_shared<std::atomic_int>(0);
    m_running = true;
    lookUpHosts();
    scheduleRows();
    // An empty run ends at once, but after the caller has connected to it.
    if (m_pending.isEmpty() && m_active.isEmpty())
        QMetaObject::invokeMethod(this, &VBatchRunner::finishIfIdle, Qt::QueuedConnection);
    return true;
}

void VBatchRunner::cancel()
{
    if (!m_running || !m_cancelFlag)
        return;
    if (m_cancelFlag->load() < 2)
        ++*m_cancelFlag;
    m_pending.clear();
    finishIfIdle();
}

void VBatchRunner::lookUpHosts()
{
    for (const VBatchJob &job : qAsConst(m_rows)) {
        if (!job.connection.needsLookup())
            continue;
        const QString host = job.connection.host().toLower();
        if (m_resolved.contains(host) || m_lookingUp.contains(host))
            continue;
        m_lookingUp.insert(host);
        QHostInfo::lookupHost(host, this, [this, host](const QHostInfo &info) {
            // A name that does not resolve keeps its own key; its row then
            // fails at its own lookup, as a single run would.
            m_resolved.insert(host, info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
            m_lookingUp.remove(host);
            if (m_running) {
                scheduleRows();
                finishIfIdle();
            }
        });
    }
}

bool VBatchRunner::rowResources(int position, QStringList *keys) const
{
    const VConnectionSpec &connection = m_rows.at(position).connection;
    if (!connection.needsLookup()) {
        *keys = connection.resourceKeys();
        return true;
    }
    const QString host = connection.host().toLower();
    if (!m_resolved.contains(host))
        return false;
    *keys = connection.resourceKeys(m_resolved.value(host));
    return true;
}

void VBatchRunner::scheduleRows()
{
    if (isCancelled())
        return;
    for (int i = 0; i < m_pending.size() && m_active.size() < m_plan.jobs;) {
        const int position = m_pending.at(i);
        QStringList keys;
        bool busy = !rowResources(position, &keys);
        for (const QString &key : qAsConst(keys))
            busy = busy || m_busyResources.contains(key);
        if (busy) {
            ++i;
            continue;
        }
        m_pending.removeAt(i);
        startRow(position, keys);
    }
}

void VBatchRunner::startRow(int position, const QStringList &resources)
{
    const VBatchJob &job = m_rows.at(position);
    for (const QString &key : resources)
        m_busyResources.insert(key);
    m_active.insert(job.index, resources);

    auto *thread = new QThread(this);
    thread->setObjectName(QStringLiteral("batch-") + job.name);
    auto *worker = new VBatchWorker(job, m_plan, m_cancelFlag);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &VBatchWorker::run);
    connect(worker, &VBatchWorker::stepStarted, this, &VBatchRunner::rowStepStarted);
    connect(worker, &VBatchWorker::progressed, this, &VBatchRunner::rowProgress);
    connect(worker, &VBatchWorker::retrying, this, &VBatchRunner::rowRetrying);
    connect(worker, &VBatchWorker::finished, this, &VBatchRunner::onWorkerFinished);
    // Quit from the worker's own thread, once its work is over: a quit sent
    // earlier would also end the event loops of the worker's waits.
    connect(worker, &VBatchWorker::finished, thread, &QThread::quit, Qt::DirectConnection);
    // The worker goes in its own thread as that thread ends; the thread
    // object here, once it has ended.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.removeAll(QPointer<QThread>());
    m_threads.append(thread);
    emit rowStarted(job.index);
    thread->start();
}

void VBatchRunner::onWorkerFinished(int index, const VBatchResult &result)
{
    const QStringList resources = m_active.take(index);
    for (const QString &key : resources)
        m_busyResources.remove(key);
    if (m_plan.recorder) {
        const quint64 mark = m_plan.recorder->mark();
        if (!m_plan.recorder->passed(mark)) {
            AwaitingRecords row;
            row.mark = mark;
            row.index = index;
            row.result = result;
            row.since.start();
            m_awaitingRecords.append(row);
            if (!m_recordsTimer.isActive())
                m_recordsTimer.start();
            scheduleRows();
            return;
        }
    }
    completeRow(index, result);
    scheduleRows();
    finishIfIdle();
}

void VBatchRunner::checkRecorded()
{
    // Marks grow in the order the rows ended, and the recorder writes in
    // order: the first row not yet passed holds the rest.
    while (!m_awaitingRecords.isEmpty()) {
        const AwaitingRecords &row = m_awaitingRecords.first();
        if (!m_plan.recorder->passed(row.mark) && row.since.elapsed() < MaxRecordsWaitMs)
            break;
        const AwaitingRecords done = m_awaitingRecords.takeFirst();
        completeRow(done.index, done.result);
    }
    if (m_awaitingRecords.isEmpty())
        m_recordsTimer.stop();
    finishIfIdle();
}

void VBatchRunner::completeRow(int index, const VBatchResult &result)
{
    m_report.record(result);
    // Rows that finish together are written together: the write goes after
    // the results already waiting in the event queue.
    if (!m_writePending) {
        m_writePending = true;
        QMetaObject::invokeMethod(this, &VBatchRunner::writeReport, Qt::QueuedConnection);
    }
    emit rowFinished(index, result);
}

void VBatchRunner::writeReport()
{
    m_writePending = false;
    if (m_report.fileName().isEmpty())
        return;
    QString error;
    if (!m_report.write(&error))
        m_reportError = error;
}

void VBatchRunner::finishIfIdle()
{
    if (!m_running || !m_active.isEmpty() || !m_awaitingRecords.isEmpty() || (!m_pending.isEmpty() && !isCancelled()))
        return;
    m_running = false;
    writeReport();
    emit finished();
}
