/*
 * Turns QtKeychain's asynchronous jobs into calls that wait for an answer. Each method prepares a
 * job, and runJob() runs it in a local event loop until it finishes or the deadline passes, then
 * maps the outcome to a Status. Timers and other events still run during the wait, so a caller can
 * be re-entered; user input is held back.
 */
#include "settings/vkeyring.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <qt5keychain/keychain.h>

namespace {
Q_LOGGING_CATEGORY(lcKeyring, "brenox.keyring", QtWarningMsg)

// Runs the job and waits for it until the deadline; a job still running
// then deletes itself when it ends.
VKeyring::Status runJob(QKeychain::Job *job, int deadlineMs, QString *error)
{
    // Never a plain file when there is no keyring.
    job->setInsecureFallback(false);
    // With auto-deletion the job could be gone before its error and text are read, so runJob()
    // arranges the deletion itself.
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(deadlineMs);
    job->start();
    // If the job finishes inside start(), quit() has no running loop to end, and exec() would then
    // sit until the deadline.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The lambda holds references to locals of this call, so a late answer must not reach it.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        if (error)
            *error = VKeyring::tr("The keyring did not answer within %1 s").arg(deadlineMs / 1000.0);
        qCDebug(lcKeyring) << "no answer from the keyring for" << job->key();
        return VKeyring::Status::Failed;
    }
    // This only queues the deletion for an event loop: the job stays readable below and in read()
    // after the return.
    job->deleteLater();
    switch (job->error()) {
    case QKeychain::NoError:
        return VKeyring::Status::Done;
    case QKeychain::EntryNotFound:
        return VKeyring::Status::NotFound;
    default:
        if (error)
            *error = job->errorString().isEmpty() ? VKeyring::tr("The keyring refused the request")
                                                  : job->errorString();
        qCDebug(lcKeyring) << "keyring error" << job->error() << "for" << job->key();
        return VKeyring::Status::Failed;
    }
}
} // namespace

VKeyring::VKeyring(const QString &service, int deadlineMs)
    : m_service(service)
    , m_deadlineMs(deadlineMs)
{
}

VKeyring::Status VKeyring::read(const QString &key, QString *value, QString *error) const
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const Status status = runJob(job, m_deadlineMs, error);
    // Any status but Done empties *value, and the job is then not touched: after a time-out it may
    // still be running.
    if (value)
        *value = status == Status::Done ? job->textData() : QString();
    return status;
}

VKeyring::Status VKeyring::write(const QString &key, const QString &value, QString *error) const
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    return runJob(job, m_deadlineMs, error);
}

VKeyring::Status VKeyring::remove(const QString &key, QString *error) const
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    return runJob(job, m_deadlineMs, error);
}
