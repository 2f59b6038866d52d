#include "batch/vbatchrunner.h"

#include "batch/vbatchworker.h"
#include "protocol/vmodeminfo.h"
#include "workflow/voperationorigin.h"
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
    m_windowTimer.setSingleShot(true);
    connect(&m_windowTimer, &QTimer::timeout, this, [this] {
        if (m_running) {
            scheduleRows();
            finishIfIdle();
        }
    });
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
    m_wave = -1;
    m_health = plan.halt;
    m_halted = false;
    m_paused = false;
    m_windowEnded = false;
    m_windowWasOpen = false;
    m_stopOutcome.clear();
    m_haltReason.clear();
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

void VBatchRunner::advanceWave()
{
    if (!m_active.isEmpty() || !m_awaitingRecords.isEmpty() || m_pending.isEmpty())
        return;
    for (int position : qAsConst(m_pending)) {
        if (m_rows.at(position).wave == m_wave)
            return;
    }
    // A wave of this run is over: the run may stop here for approval.
    if (m_wave >= 0 && m_plan.pauseAfterWave == m_wave + 1) {
        m_paused = true;
        m_stopOutcome = QStringLiteral("paused");
        m_haltReason = tr("paused after wave %1 for approval").arg(m_wave + 1);
        return;
    }
    int next = m_rows.at(m_pending.first()).wave;
    for (int position : qAsConst(m_pending))
        next = qMin(next, m_rows.at(position).wave);
    m_wave = next;
    emit waveStarted(m_wave);
}

bool VBatchRunner::windowAllows()
{
    if (!m_plan.window.isSet() || m_pending.isEmpty())
        return true;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_plan.window.contains(now)) {
        m_windowWasOpen = true;
        return true;
    }
    if (m_windowWasOpen && m_plan.windowEndStops) {
        // Running rows finish their modem; the rest wait for another night.
        m_windowEnded = true;
        m_stopOutcome = QStringLiteral("window");
        m_haltReason = tr("the maintenance window %1 ended").arg(m_plan.window.text());
        return false;
    }
    // Looked at again at the opening, and at least every minute (a clock
    // that was set meanwhile).
    const qint64 wait = qBound<qint64>(10, m_plan.window.msUntilOpen(now) + 5, 60000);
    if (!m_windowTimer.isActive() || m_windowTimer.remainingTime() > wait)
        m_windowTimer.start(int(wait));
    return false;
}

void VBatchRunner::reportNotStarted()
{
    for (int position : qAsConst(m_pending)) {
        const VBatchJob &job = m_rows.at(position);
        VBatchResult result;
        result.index = job.index;
        result.name = job.name;
        result.connection = job.connection.text();
        result.passwordChanged = job.passwordChanged;
        result.status = VBatchResult::Status::NotStarted;
        result.error = m_haltReason;
        result.outcome = m_stopOutcome;
        completeRow(job.index, result);
    }
    m_pending.clear();
}

void VBatchRunner::scheduleRows()
{
    if (isCancelled() || m_halted || m_paused || m_windowEnded)
        return;
    advanceWave();
    if (m_paused || !windowAllows()) {
        finishIfIdle();
        return;
    }
    for (int i = 0; i < m_pending.size() && m_active.size() < m_plan.jobs;) {
        const int position = m_pending.at(i);
        // Rows of a later wave wait until this one is over and healthy.
        if (m_rows.at(position).wave != m_wave) {
            ++i;
            continue;
        }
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
    // Judged as the row ends, before its records are in and before the
    // next row could start.
    m_health.record(result);
    if (!m_halted && m_health.isTripped()) {
        // Running rows finish their modem; no further row starts.
        m_halted = true;
        m_stopOutcome = QStringLiteral("halted");
        m_haltReason = m_health.reason(m_wave + 1);
        recordHalt(result);
        emit halted(m_haltReason);
    }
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

void VBatchRunner::recordHalt(const VBatchResult &result)
{
    if (!m_plan.recorder)
        return;
    // Under the modem whose failure tripped it, as its session knew it.
    const VModemInfo info = VModemInfo::parse(result.info);
    VSessionRecorder::Modem modem;
    modem.imei = info.imei();
    modem.hardwareVersion = info.hardwareVersion();
    modem.firmwareVersion = info.firmwareVersion();
    modem.connection = result.connection;
    VSessionRecorder::Operation operation;
    operation.step = VSessionRecorder::Step::Halt;
    operation.started = QDateTime::currentDateTime();
    operation.finished = operation.started;
    operation.outcome = VOutcome::classify(VFailure(VFailure::Kind::Halted, m_haltReason));
    operation.origin = VOperationOrigin::batchRow(m_plan.jobListFile, result.index, result.name);
    operation.origin.run = m_plan.record.id;
    operation.origin.wave = m_wave + 1;
    m_plan.recorder->operationFinished(modem, operation);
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
    scheduleRows();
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
    if (!m_running || !m_active.isEmpty() || !m_awaitingRecords.isEmpty()
        || (!m_pending.isEmpty() && !isCancelled() && !m_halted && !m_paused && !m_windowEnded))
        return;
    m_windowTimer.stop();
    if ((m_halted || m_paused || m_windowEnded) && !isCancelled())
        reportNotStarted();
    m_running = false;
    writeReport();
    emit finished();
}
