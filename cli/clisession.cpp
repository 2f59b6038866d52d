#include "cli/clisession.h"

#include "channels/vchannel.h"
#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"
#include "cli/cliconnection.h"
#include "cli/cliinterrupt.h"
#include "cli/clioutput.h"
#include "cli/clipassword.h"
#include "cli/cliprogress.h"
#include "protocol/vprotocol.h"

#include <QCommandLineParser>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcCli, "brenox.cli", QtWarningMsg)

namespace {
const QString LogOption = QStringLiteral("log");
// The first interrupt cancels the operation and lets the link close; a
// second cancels the closing steps too; a third ends the process at once.
constexpr int InterruptsToQuit = 3;
} // namespace

CliSession::CliSession(const QCommandLineParser &parser, CliOutput &output, QObject *parent)
    : QObject(parent)
    , m_parser(parser)
    , m_output(output)
{
    m_progress = new CliProgress(CliProgress::styleFor(output.isQuiet()), this);
    m_output.setProgress(m_progress);
    m_interrupt = new CliInterrupt(this);
    connect(m_interrupt, &CliInterrupt::interrupted, this, &CliSession::onInterrupted);
}

CliSession::~CliSession()
{
    finish();
    m_output.setProgress(nullptr);
}

ProgressSink *CliSession::progressSink() const
{
    return m_progress;
}

bool CliSession::isInterrupted() const
{
    return m_interrupt->count() > 0;
}

void CliSession::onInterrupted(int count)
{
    qCDebug(lcCli) << "interrupt" << count;
    if (count >= InterruptsToQuit)
        _exit(static_cast<int>(CliExitStatus::Interrupted));
    if (count == 1)
        m_output.message(tr("Interrupted: stopping and closing the link..."));
    m_progress->cancel();
    if (count >= 2)
        m_progress->cancelClosing();
    emit interrupted();
}

CliExitStatus CliSession::prepare()
{
    QString error;
    CliExitStatus status = CliExitStatus::Usage;
    m_channel = CliConnection::createChannel(m_parser, &error, &status);
    if (!m_channel) {
        m_output.error(error);
        return status;
    }
    m_channel->setParent(this);

    if (m_parser.isSet(LogOption)) {
        m_logFile.setFileName(m_parser.value(LogOption));
        if (!m_logFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_output.error(tr("Cannot write the log %1: %2").arg(m_logFile.fileName(), m_logFile.errorString()));
            return CliExitStatus::Usage;
        }
        m_commLog = new VCommLog(this);
        m_logSink.reset(new VCommLogFile(&m_logFile));
        m_commLog->addSink(m_logSink.data());
        m_channel->setCommLog(m_commLog);
    }

    QString password;
    if (!CliPassword::modemPassword(CliConnection::passwordFile(m_parser), &password, &error)) {
        m_output.error(error);
        return CliExitStatus::Usage;
    }
    m_channel->setPassword(password);
    m_channel->setProgress(m_progress);
    return CliExitStatus::Done;
}

CliExitStatus CliSession::failure(const QString &errorText, CliExitStatus status)
{
    if (isInterrupted()) {
        m_output.error(tr("Interrupted"));
        return CliExitStatus::Interrupted;
    }
    // Engine texts may quote the modem's answer.
    m_output.error(tr("Error: %1").arg(CliOutput::printable(errorText).trimmed()));
    return status;
}

CliExitStatus CliSession::open()
{
    m_interrupt->poll();
    if (isInterrupted())
        return failure(QString(), CliExitStatus::Interrupted);
    if (!m_channel->isConnected() && !m_channel->open()) {
        // The modem answered the login with an error line: it is there,
        // the password is what is wrong, and trying again will not help.
        if (!isInterrupted() && !m_channel->loginRefusal().isEmpty()) {
            QString text = tr("The modem refused the login: %1").arg(m_channel->loginRefusal());
            if (m_channel->passwordMayHaveChanged())
                text += QLatin1Char(' ')
                    + tr("The password may have been changed by the last password change, whose answer was lost.");
            m_output.error(CliOutput::printable(text));
            return CliExitStatus::LoginRefused;
        }
        return failure(m_channel->errorText(), CliExitStatus::Link);
    }
    return CliExitStatus::Done;
}

CliExitStatus CliSession::run(VProtocol &operation)
{
    // VProtocol::run() opens the link itself, but then an unanswered login
    // and a refused command look alike to the caller. An open link makes
    // run()'s own opening a no-op. What the operation can tell is wrong
    // from its own data is refused before the link opens.
    if (!operation.check()) {
        m_output.error(tr("Error: %1").arg(CliOutput::printable(operation.errorText()).trimmed()));
        return CliExitStatus::Usage;
    }
    const CliExitStatus opened = open();
    if (opened != CliExitStatus::Done)
        return opened;
    const quint64 channelFailures = m_channel->failureCount();
    if (operation.run())
        return CliExitStatus::Done;
    // The channel records its own failures (time-out, lost link, a write
    // that did not go out); anything else is the modem's answer.
    const bool linkFailed = m_channel->failureCount() != channelFailures;
    return failure(operation.errorText(), linkFailed ? CliExitStatus::Link : CliExitStatus::Refused);
}

void CliSession::finish()
{
    if (m_channel) {
        if (m_channel->isConnected())
            m_channel->close();
        delete m_channel;
        m_channel = nullptr;
    }
    if (m_commLog && m_logSink)
        m_commLog->removeSink(m_logSink.data());
    m_logSink.reset();
    if (m_logFile.isOpen())
        m_logFile.close();
}
