#include "batch/vbatchworker.h"

#include "channels/vchannel.h"
#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"
#include "protocol/vcommand.h"
#include "protocol/vmodeminfo.h"
#include "protocol/vfirmwareupgrade.h"
#include "protocol/vpasswordchange.h"
#include "protocol/vreadsettings.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettingsdiff.h"
#include "settings/vsettingsschema.h"
#include "vocabulary/vmodemcommands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcBatch, "brenox.batch", QtWarningMsg)

namespace {
constexpr int PauseSliceMs = 50;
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
    closeLink();
}

void VBatchWorker::run()
{
    QElapsedTimer clock;
    clock.start();
    m_result.started = QDateTime::currentDateTime();
    m_result.status = VBatchResult::Status::Done;
    openLog();

    for (VBatchStep::Step step : qAsConst(m_plan.steps)) {
        m_result.step = VBatchStep::name(step);
        Outcome outcome = Outcome::Ok;
        QString error;
        for (int attempt = 1;; ++attempt) {
            m_result.attempts = attempt;
            if (m_sink.cancelRequested()) {
                outcome = Outcome::Cancelled;
                break;
            }
            emit stepStarted(m_job.index, step, attempt);
            error.clear();
            outcome = runStep(step, &error);
            if (outcome != Outcome::LinkFailure || attempt > m_plan.retries)
                break;
            // Another attempt on a fresh link, after a pause that grows.
            const int pauseMs = m_plan.retryPauseMs << qMin(attempt - 1, 16);
            qCDebug(lcBatch) << m_job.name << "link failure in" << m_result.step << ":" << error << "retry in" << pauseMs;
            emit retrying(m_job.index, attempt + 1, pauseMs, error);
            closeLink();
            if (!pause(pauseMs)) {
                outcome = Outcome::Cancelled;
                break;
            }
        }
        if (outcome == Outcome::Ok)
            continue;
        m_result.status = outcome == Outcome::Cancelled ? VBatchResult::Status::Cancelled : VBatchResult::Status::Failed;
        m_result.error = outcome == Outcome::Cancelled && error.isEmpty() ? tr("Operation cancelled") : error;
        break;
    }

    closeLink();
    delete m_channel;
    m_channel = nullptr;
    if (m_log)
        m_log->removeSink(m_logSink.data());
    m_logSink.reset();
    m_logFile.reset();
    m_result.durationMs = clock.elapsed();
    emit finished(m_job.index, m_result);
}

void VBatchWorker::openLog()
{
    if (m_plan.logDir.isEmpty())
        return;
    m_logFile.reset(new QFile(QDir(m_plan.logDir).filePath(m_job.name + QStringLiteral(".log"))));
    if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qCWarning(lcBatch) << "cannot open the traffic log" << m_logFile->fileName() << m_logFile->errorString();
        return;
    }
    m_log = new VCommLog(this);
    m_logSink.reset(new VCommLogFile(m_logFile.data()));
    m_log->addSink(m_logSink.data());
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

void VBatchWorker::closeLink()
{
    // Outside a piece of work the sink reports no Cancel, so the closing
    // (START, the TCP goodbye) goes out even in a cancelled run.
    if (m_channel && m_channel->isConnected())
        m_channel->close();
}

VBatchWorker::Outcome VBatchWorker::openLink(QString *error)
{
    if (!m_channel) {
        m_channel = m_job.connection.createChannel(m_job.password, this, error);
        if (!m_channel)
            return Outcome::LinkFailure;
        m_channel->setProgress(&m_sink);
        m_channel->setCommLog(m_log);
    }
    if (m_channel->isConnected() || m_channel->open())
        return Outcome::Ok;
    if (m_sink.cancelRequested())
        return Outcome::Cancelled;
    // The password was changed (by an earlier run of this row, or earlier in
    // this one): the old one is refused, the new one is the modem's now.
    if (m_result.passwordChanged && !m_channel->loginRefusal().isEmpty() && !m_job.newPassword.isEmpty()
        && m_channel->password() != m_job.newPassword) {
        qCDebug(lcBatch) << m_job.name << "old password refused after a password change; trying the new one";
        m_channel->setPassword(m_job.newPassword);
        if (m_channel->open())
            return Outcome::Ok;
        if (m_sink.cancelRequested())
            return Outcome::Cancelled;
    }
    // A refused login is not a link failure: the password stays wrong, and
    // repeating it may lock the modem.
    if (!m_channel->loginRefusal().isEmpty()) {
        *error = m_channel->loginRefusal();
        return Outcome::Refused;
    }
    *error = m_channel->errorText();
    return Outcome::LinkFailure;
}

VBatchWorker::Outcome VBatchWorker::classify(quint64 channelFailuresBefore) const
{
    if (m_sink.cancelRequested())
        return Outcome::Cancelled;
    return m_channel->failureCount() != channelFailuresBefore ? Outcome::LinkFailure : Outcome::Refused;
}

VBatchWorker::Outcome VBatchWorker::runStep(VBatchStep::Step step, QString *error)
{
    // The password change opens the link its own way.
    if (step == VBatchStep::Passwd)
        return passwd(error);
    const Outcome opened = openLink(error);
    if (opened != Outcome::Ok)
        return opened;
    switch (step) {
    case VBatchStep::Backup:
        return backup(error);
    case VBatchStep::Info:
        return info(error);
    case VBatchStep::Firmware:
        return firmware(error);
    case VBatchStep::Write:
        return write(error);
    case VBatchStep::Verify:
        return verify(error);
    case VBatchStep::Passwd:
        return passwd(error);
    case VBatchStep::Reset:
        return reset(error);
    }
    return Outcome::Refused;
}

VBatchWorker::Outcome VBatchWorker::runOperation(VProtocol &operation, QString *error)
{
    const quint64 failuresBefore = m_channel->failureCount();
    if (operation.run())
        return Outcome::Ok;
    const Outcome outcome = classify(failuresBefore);
    // The channel's words when the channel gave up: an operation may call a
    // time-out a malformed answer.
    *error = outcome == Outcome::LinkFailure ? m_channel->errorText() : operation.errorText();
    return outcome;
}

VBatchWorker::Outcome VBatchWorker::backup(QString *error)
{
    VReadSettings read(m_channel, &m_sink);
    if (const Outcome outcome = runOperation(read, error); outcome != Outcome::Ok)
        return outcome;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(m_plan.backupDir);
    QString file = dir.filePath(QStringLiteral("%1-%2.vcfg").arg(m_job.name, stamp));
    // A retry within the same second must not merge into the first file.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = dir.filePath(QStringLiteral("%1-%2-%3.vcfg").arg(m_job.name, stamp).arg(n));
    if (!read.settings.save(file)) {
        *error = tr("Cannot save the backup to %1").arg(file);
        return Outcome::Refused;
    }
    m_result.backupFile = file;
    return Outcome::Ok;
}

VBatchWorker::Outcome VBatchWorker::info(QString *error)
{
    VCommand command(VModemCommands::commandTemplate(VModemCommands::Command::Info), tr("Info"), m_channel, &m_sink);
    command.multiLine = true;
    if (const Outcome outcome = runOperation(command, error); outcome != Outcome::Ok)
        return outcome;
    m_result.info.clear();
    for (const VModemInfo::Item &item : VModemInfo::parse(command.lines))
        m_result.info << item.code + QLatin1Char('=') + item.value;
    return Outcome::Ok;
}

VBatchWorker::Outcome VBatchWorker::firmware(QString *error)
{
    VFirmwareUpgrade upgrade(m_channel, &m_sink);
    upgrade.setFileName(m_plan.firmwareFile);
    if (const Outcome outcome = runOperation(upgrade, error); outcome != Outcome::Ok)
        return outcome;
    return Outcome::Ok;
}

VBatchWorker::Outcome VBatchWorker::write(QString *error)
{
    const QMap<QString, QString> target = m_plan.targetSettings(m_job.overrides);
    m_result.keysWritten = 0;
    if (target.isEmpty())
        return Outcome::Ok;
    VSettings store;
    for (auto it = target.cbegin(); it != target.cend(); ++it)
        store.setValue(it.key(), it.value());
    VWriteSettings writer(m_channel, &m_sink);
    writer.setSettings(store);
    const Outcome outcome = runOperation(writer, error);
    // What the modem acknowledged, also when a later packet failed or the
    // run was cancelled: those settings are stored in the modem.
    m_result.keysWritten = writer.keysAccepted();
    return outcome;
}

VBatchWorker::Outcome VBatchWorker::verify(QString *error)
{
    const QMap<QString, QString> target = m_plan.targetSettings(m_job.overrides);
    if (target.isEmpty())
        return Outcome::Ok;
    VReadSettings read(m_channel, &m_sink);
    if (const Outcome outcome = runOperation(read, error); outcome != Outcome::Ok)
        return outcome;
    // Only what was written counts; the modem holds more.
    const QMap<QString, QString> all = VSettingsSchema::textValues(read.settings.map());
    QMap<QString, QString> readBack;
    for (auto it = target.cbegin(); it != target.cend(); ++it) {
        if (all.contains(it.key()))
            readBack.insert(it.key(), all.value(it.key()));
    }
    const auto differences = VSettingsDiff::compare(target, readBack);
    m_result.differences.clear();
    for (const VSettingsDiff::Entry &entry : differences)
        m_result.differences << entry.key;
    if (m_result.differences.isEmpty())
        return Outcome::Ok;
    *error = tr("Read back differs from what was written in %1").arg(m_result.differences.join(QStringLiteral(", ")));
    return Outcome::Refused;
}

VBatchWorker::Outcome VBatchWorker::passwd(QString *error)
{
    // An earlier attempt whose answer was lost may have gone through: a
    // login refused with the old password but taken with the new one says
    // it did.
    const bool mayHaveChanged = m_channel && m_channel->passwordMayHaveChanged();
    Outcome opened = openLink(error);
    if (opened == Outcome::Refused && mayHaveChanged) {
        m_channel->setPassword(m_job.newPassword);
        opened = openLink(error);
        if (opened == Outcome::Ok) {
            m_result.passwordChanged = true;
            return Outcome::Ok;
        }
        m_channel->setPassword(m_job.password);
    }
    if (opened != Outcome::Ok)
        return opened;
    // Logged in with the new password: the change is made already.
    if (m_result.passwordChanged && m_channel->password() == m_job.newPassword)
        return Outcome::Ok;
    VPasswordChange change(m_channel, &m_sink);
    change.setNewPassword(m_job.newPassword);
    const Outcome outcome = runOperation(change, error);
    if (outcome == Outcome::Ok)
        m_result.passwordChanged = true;
    return outcome;
}

VBatchWorker::Outcome VBatchWorker::reset(QString *error)
{
    VCommand command(VModemCommands::commandTemplate(VModemCommands::Command::Reset), tr("Resetting Modem..."), m_channel, &m_sink);
    if (const Outcome outcome = runOperation(command, error); outcome != Outcome::Ok)
        return outcome;
    return Outcome::Ok;
}
