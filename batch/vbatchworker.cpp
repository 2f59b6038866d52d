#include "batch/vbatchworker.h"

#include "batch/vbatchcomeback.h"
#include "batch/vbatchrestore.h"

#include "channels/vchannel.h"
#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"
#include "channels/vprivatefile.h"
#include "protocol/vmodeminfo.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettings.h"
#include "workflow/vmodemsession.h"
#include "workflow/voperationorigin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcBatch, "brenox.batch", QtWarningMsg)

namespace {
constexpr int PauseSliceMs = 50;

// What the report says of a step that did not go through: the modem's own
// words for a refused login, else the outcome's.
QString errorOf(const VOutcome &outcome)
{
    return outcome.kind() == VOutcome::Kind::LoginRefused ? outcome.modemText() : outcome.text();
}
} // namespace

VBatchWorker::VBatchWorker(const VBatchJob &job, const VBatchPlan &plan,
                           std::shared_ptr<const std::atomic_int> cancelFlag)
    : m_job(job)
    , m_plan(plan)
    , m_sink(std::move(cancelFlag), [this](double fraction) { emit progressed(m_job.index, fraction); })
{
    m_result.index = job.index;
    m_result.name = job.name;
    m_result.connection = job.connection.text();
    m_result.passwordChanged = job.passwordChanged;
}

VBatchWorker::~VBatchWorker()
{
    // Before the traffic log goes: the closing still passes through it.
    if (m_session)
        m_session->finish();
}

void VBatchWorker::run()
{
    QElapsedTimer clock;
    clock.start();
    m_result.started = QDateTime::currentDateTime();
    m_result.status = VBatchResult::Status::Done;
    const QString logProblem = openLog();
    if (!logProblem.isEmpty()) {
        // Nothing goes to the modem unlogged when a log was asked for.
        m_result.step = m_plan.steps.isEmpty() ? QString() : VBatchStep::name(m_plan.steps.first());
        m_result.status = VBatchResult::Status::Failed;
        m_result.error = logProblem;
        m_result.durationMs = clock.elapsed();
        emit finished(m_job.index, m_result);
        return;
    }
    m_session = new VModemSession(m_job.connection, m_job.password, this);
    m_session->setProgress(&m_sink);
    m_session->setCommLog(m_log);
    // The run's own flag: it also holds between two pieces of work, when
    // the sink lets go of its Cancel for the closing steps.
    m_session->setCancelCheck([this] { return m_sink.cancelRequested(); });
    if (m_plan.recorder) {
        VOperationOrigin origin = VOperationOrigin::batchRow(m_plan.jobListFile, m_job.index, m_job.name);
        origin.run = m_plan.record.id;
        origin.wave = m_job.wave + 1;
        m_session->setRecorder(m_plan.recorder, origin);
    }
    // However the modem answers (a byte now and then, a retry after each
    // failure), a row ends within its limit.
    const qint64 limitMs = m_plan.rowTimeLimit();
    m_session->setDeadline(limitMs, tr("The row did not finish within its time limit of %n min", nullptr,
                                       int((limitMs + 59999) / 60000)));

    for (VBatchStep::Step step : qAsConst(m_plan.steps)) {
        m_result.step = VBatchStep::name(step);
        VOutcome outcome;
        for (int attempt = 1;; ++attempt) {
            m_result.attempts = attempt;
            if (m_sink.cancelRequested()) {
                outcome = VOutcome::classify(VFailure(VFailure::Kind::Cancelled, QString()), true);
                break;
            }
            emit stepStarted(m_job.index, step, attempt);
            outcome = runStep(step);
            if (!outcome.mayRetry() || attempt > m_plan.retries || m_session->deadlinePassed())
                break;
            // Another attempt on a fresh link, after a pause that grows.
            const int pauseMs = m_plan.retryPauseMs << qMin(attempt - 1, 16);
            qCDebug(lcBatch) << m_job.name << "link failure in" << m_result.step << ":" << outcome.text() << "retry in"
                             << pauseMs;
            emit retrying(m_job.index, attempt + 1, pauseMs, outcome.text());
            m_session->closeLink();
            if (!pause(pauseMs)) {
                outcome = VOutcome::classify(VFailure(VFailure::Kind::Cancelled, QString()), true);
                break;
            }
        }
        if (outcome.isDone())
            continue;
        m_result.status = outcome.kind() == VOutcome::Kind::Cancelled ? VBatchResult::Status::Cancelled
                                                                      : VBatchResult::Status::Failed;
        m_result.error = errorOf(outcome);
        m_result.outcome = VOutcome::kindName(outcome.kind());
        break;
    }
    if (m_result.status == VBatchResult::Status::Done && m_plan.comeBackMs > 0 && m_plan.has(VBatchStep::Reset)) {
        const QDateTime started = QDateTime::currentDateTime();
        const VOutcome outcome = m_session->recordOperation(VSessionRecorder::Step::ComeBack, started, comeBack());
        // Gone for good as far as this run can tell.
        m_result.needsVisit = outcome.kind() == VOutcome::Kind::LinkFailed;
        if (!outcome.isDone()) {
            m_result.status = outcome.kind() == VOutcome::Kind::Cancelled ? VBatchResult::Status::Cancelled
                                                                          : VBatchResult::Status::Failed;
            m_result.error = errorOf(outcome);
            m_result.outcome = VOutcome::kindName(outcome.kind());
        }
    }

    if (m_plan.restoreOnFailure) {
        switch (VBatchRestore::judge(m_result)) {
        case VBatchRestore::Verdict::Restore: {
            const QDateTime started = QDateTime::currentDateTime();
            const VOutcome restored = m_session->recordOperation(VSessionRecorder::Step::Restore, started, restore());
            m_result.restored = restored.isDone() ? VBatchRestore::yes() : VBatchRestore::failed();
            if (!restored.isDone())
                m_result.error += tr("; the backup could not be restored: %1").arg(errorOf(restored));
            break;
        }
        case VBatchRestore::Verdict::NotNeeded:
        case VBatchRestore::Verdict::Visit:
            m_result.restored = VBatchRestore::no();
            break;
        }
    }

    m_session->finish();
    delete m_session;
    m_session = nullptr;
    if (m_log)
        m_log->removeSink(m_logSink.data());
    m_logSink.reset();
    m_logFile.reset();
    m_result.durationMs = clock.elapsed();
    emit finished(m_job.index, m_result);
}

QString VBatchWorker::openLog()
{
    if (m_plan.logDir.isEmpty())
        return QString();
    m_logFile.reset(new QFile);
    QString why;
    if (!VPrivateFile::openLog(m_logFile.data(), QDir(m_plan.logDir).filePath(m_job.name + QStringLiteral(".log")),
                               VPrivateFile::LogStart::Append, &why)) {
        m_logFile.reset();
        return tr("The traffic log cannot be written: %1").arg(why);
    }
    m_log = new VCommLog(this);
    m_log->setSecretKeyTest([](const QByteArray &key) { return VSecretKeys::contains(key); });
    m_logSink.reset(new VCommLogFile(m_logFile.data()));
    m_log->addSink(m_logSink.data());
    return QString();
}

bool VBatchWorker::pause(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        if (m_sink.cancelRequested())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(static_cast<unsigned long>(qBound<qint64>(1, ms - elapsed.elapsed(), PauseSliceMs)));
    }
    return !m_sink.cancelRequested();
}

VOutcome VBatchWorker::openLink()
{
    VOutcome opened = m_session->open();
    VChannel *channel = m_session->channel();
    // The password was changed (by an earlier run of this row, or earlier in
    // this one): the old one is refused, the new one is the modem's now.
    if (opened.kind() == VOutcome::Kind::LoginRefused && m_result.passwordChanged && !m_job.newPassword.isEmpty()
        && channel->password() != m_job.newPassword) {
        qCDebug(lcBatch) << m_job.name << "old password refused after a password change; trying the new one";
        channel->setPassword(m_job.newPassword);
        opened = m_session->open();
    }
    return opened;
}

VOutcome VBatchWorker::runStep(VBatchStep::Step step)
{
    // With a halt rule the link is opened before a step that changes the
    // modem: a modem that never answers or refuses the login has taken
    // nothing, and its failure says nothing about what was to be sent.
    if (m_plan.halt.isActive() && VBatchStep::changesModem(step) && !m_result.changeMade) {
        const VOutcome opened = openLink();
        if (!opened.isDone())
            return opened;
        m_result.changeMade = true;
    }
    // The password change opens the link its own way.
    if (step == VBatchStep::Passwd)
        return passwd();
    // After a password change the link is opened here, with the rule that
    // tries the new password. Otherwise the step opens it itself, so that a
    // modem that refuses the login or never answers is recorded with the
    // step that failed, as the window and the command line record it.
    if (m_result.passwordChanged) {
        const VOutcome opened = openLink();
        if (!opened.isDone())
            return opened;
    }
    switch (step) {
    case VBatchStep::Backup:
        return backup();
    case VBatchStep::Info:
        return info();
    case VBatchStep::Firmware:
        return firmware();
    case VBatchStep::Write:
        return write();
    case VBatchStep::Verify:
        return verify();
    case VBatchStep::Passwd:
        return passwd();
    case VBatchStep::Reset:
        return m_session->reset();
    }
    return VOutcome::classify(VFailure(VFailure::Kind::BadAnswer, QString()));
}

VOutcome VBatchWorker::firmware()
{
    VModemSession::FirmwareReport flashed;
    const VOutcome outcome = m_session->firmware(m_plan.firmwareFile, false, &flashed);
    // The report's row says what the modem holds after a cut update.
    if (!outcome.isDone() && !flashed.advice().isEmpty())
        return outcome.withText(tr("%1. %2").arg(errorOf(outcome), flashed.advice()));
    return outcome;
}

VOutcome VBatchWorker::backup()
{
    // "<name>-<yyyyMMdd-HHmmss>.vcfg", never over an earlier file: a retry
    // within the same second must not merge into the first one.
    QString file;
    const VOutcome outcome = m_session->backupToFolder(m_plan.backupDir, m_job.name, &file);
    if (outcome.isDone())
        m_result.backupFile = file;
    return outcome;
}

VOutcome VBatchWorker::info()
{
    VModemInfo info;
    const VOutcome outcome = m_session->info(&info, tr("Info"));
    if (outcome.isDone())
        m_result.info = info.codeValueLines();
    return outcome;
}

void VBatchWorker::fillTarget(VSettings &store) const
{
    const QMap<QString, QString> values = m_plan.targetSettings(m_job.overrides);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
}

VOutcome VBatchWorker::write()
{
    VSettings target;
    fillTarget(target);
    VModemSession::WriteReport report;
    const VOutcome outcome = m_session->writeSettings(target, false, &report);
    // What the modem acknowledged, also when a later packet failed or the
    // run was cancelled: those settings are stored in the modem.
    m_result.keysWritten = report.keysAccepted;
    return outcome;
}

VOutcome VBatchWorker::verify()
{
    VSettings target;
    fillTarget(target);
    QVector<VSettingsDiff::Entry> differences;
    // Without a write step the run checks modems against the template.
    const VOutcome outcome = m_session->verifySettings(target, &differences, m_plan.has(VBatchStep::Write));
    m_result.differences.clear();
    for (const VSettingsDiff::Entry &entry : qAsConst(differences))
        m_result.differences << entry.key;
    return outcome;
}

VOutcome VBatchWorker::passwd()
{
    VChannel *channel = m_session->channel();
    // An earlier attempt whose answer was lost may have gone through; the
    // session's change tries the new password when the old one is refused.
    // Otherwise the link is opened first with the resume rule: logged in
    // with the new password, the change is made already.
    if (!channel || !channel->passwordMayHaveChanged()) {
        const VOutcome opened = openLink();
        if (!opened.isDone())
            return opened;
        if (m_result.passwordChanged && m_session->channel()->password() == m_job.newPassword)
            return VOutcome::done();
    }
    const VOutcome outcome = m_session->changePassword(m_job.newPassword);
    if (outcome.isDone())
        m_result.passwordChanged = true;
    return outcome;
}

VOutcome VBatchWorker::comeBack()
{
    VBatchComeBack::Steps steps;
    steps.letGo = [this] { m_session->closeLink(); };
    steps.open = [this] { return openLink(); };
    steps.pause = [this](int ms) { return pause(ms); };
    steps.check = [this] { return checkCameBack(); };
    return VBatchComeBack(m_plan.comeBackMs, m_plan.retryPauseMs).run(steps);
}

VOutcome VBatchWorker::checkCameBack()
{
    VModemInfo info;
    VOutcome outcome = m_session->info(&info, tr("Info"));
    if (!outcome.isDone())
        return outcome;
    // Another modem behind the row's connection now is not this one back.
    const QString before = VModemInfo::parse(m_result.info).imei();
    if (!before.isEmpty() && !info.imei().isEmpty() && info.imei() != before)
        return VOutcome::classify(
            VFailure(VFailure::Kind::BadAnswer,
                     tr("Another modem answered after reset (IMEI %1, before %2)").arg(info.imei(), before)));
    if (!m_plan.has(VBatchStep::Write))
        return VOutcome::done();
    VSettings target;
    fillTarget(target);
    QVector<VSettingsDiff::Entry> differences;
    outcome = m_session->verifySettings(target, &differences, true);
    if (outcome.isDone())
        return outcome;
    m_result.differences.clear();
    for (const VSettingsDiff::Entry &entry : qAsConst(differences))
        m_result.differences << entry.key;
    if (differences.isEmpty())
        return outcome;
    return VOutcome::classify(VFailure(
        VFailure::Kind::Mismatch,
        tr("Came back after reset with other values in %1").arg(m_result.differences.join(QLatin1String(", ")))));
}

VOutcome VBatchWorker::restore()
{
    VSettings backup;
    if (!backup.load(m_result.backupFile))
        return VOutcome::classify(VFailure(VFailure::Kind::File, backup.errorText()));
    // A fresh link: the failure may have left the last one broken.
    m_session->closeLink();
    VOutcome outcome = openLink();
    if (!outcome.isDone())
        return outcome;
    emit stepStarted(m_job.index, VBatchStep::Write, 1);
    outcome = m_session->writeSettings(backup, false);
    if (!outcome.isDone())
        return outcome;
    emit stepStarted(m_job.index, VBatchStep::Verify, 1);
    return m_session->verifySettings(backup, nullptr, true);
}
