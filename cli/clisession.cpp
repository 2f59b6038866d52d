#include "cli/clisession.h"

#include "channels/vchannel.h"
#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"
#include "channels/vprivatefile.h"
#include "cli/cliconnection.h"
#include "cli/cliinterrupt.h"
#include "cli/clioutput.h"
#include "cli/clipassword.h"
#include "cli/cliprogress.h"
#include "settings/vsecretkeys.h"
#include "workflow/vmodemsession.h"
#include "workflow/voperationorigin.h"
#include "workflow/voutcome.h"

#include <QCommandLineParser>
#include <QLoggingCategory>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcCli, "brenox.cli", QtWarningMsg)

namespace {
const QString LogOption = QStringLiteral("log");
// The first interrupt cancels the step and lets the link close; a second
// cancels the closing steps too; a third ends the process at once.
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
    // Nobody reads the results any more: the work stops as after Ctrl+C,
    // and the link closes properly.
    m_output.setOnOutputClosed([this] {
        m_progress->cancel();
        emit interrupted();
    });
}

CliSession::~CliSession()
{
    m_output.setOnOutputClosed(nullptr);
    finish();
    // The records are waited for last, when the command has told its
    // result: the writer writes them meanwhile (during the link's goodbye
    // and the output), and a run still ends with them written or spooled.
    m_inventory.finish();
    m_output.setProgress(nullptr);
}

bool CliSession::isInterrupted() const
{
    return m_interrupt->count() > 0 || m_output.isOutputClosed();
}

void CliSession::onInterrupted(int count)
{
    qCDebug(lcCli) << "interrupt" << count;
    if (count >= InterruptsToQuit)
        _exit(static_cast<int>(CliExitStatus::Interrupted));
    if (count == 1)
        m_output.message(tr("Interrupted: stopping and closing the link..."));
    m_progress->cancel();
    m_inventory.interrupt();
    if (count >= 2)
        m_progress->cancelClosing();
    emit interrupted();
}

CliExitStatus CliSession::prepare()
{
    QString error;
    if (CliInventoryOption::conflicting(m_parser)) {
        m_output.error(CliInventoryOption::conflictText());
        return CliExitStatus::Usage;
    }
    const VConnectionSpec connection = CliConnection::connection(m_parser, &error);
    if (!connection.isValid()) {
        m_output.error(error);
        return CliExitStatus::Usage;
    }
    // The recorder first: its writer opens the inventory while the rest is
    // set up and the link is talked to.
    if (!m_inventory.start(
            m_parser, [this](const QString &text) { m_output.message(text); }, &error)) {
        m_output.error(error);
        return CliExitStatus::Usage;
    }

    if (m_parser.isSet(LogOption)) {
        // Created private, never through a link, never another user's
        // file; the same file as an input was refused before.
        m_logName = m_parser.value(LogOption);
        if (!VPrivateFile::openLog(&m_logFile, m_logName, VPrivateFile::LogStart::Truncate, &error)) {
            m_output.error(tr("Cannot write the log %1: %2").arg(m_logName, error));
            return CliExitStatus::Usage;
        }
        m_commLog = new VCommLog(this);
        m_commLog->setSecretKeyTest([](const QByteArray &key) { return VSecretKeys::contains(key); });
        m_logSink.reset(new VCommLogFile(&m_logFile));
        m_commLog->addSink(m_logSink.data());
    }

    QString password;
    if (!CliPassword::modemPassword(CliConnection::passwordFile(m_parser), &password, &error)) {
        m_output.error(error);
        return CliExitStatus::Usage;
    }
    m_session = new VModemSession(connection, password, this);
    m_session->setProgress(m_progress);
    // The interrupt is what cancels, also after the progress sink let go
    // of its Cancel for the closing steps; one that came while no event
    // loop ran counts before the next step goes out.
    m_session->setCancelCheck([this] {
        m_interrupt->poll();
        return isInterrupted();
    });
    m_session->setCommLog(m_commLog);
    if (VSessionRecorder *recorder = m_inventory.recorder())
        m_session->setRecorder(recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
    return CliExitStatus::Done;
}

CliExitStatus CliSession::exitStatus(const VOutcome &outcome)
{
    switch (outcome.kind()) {
    case VOutcome::Kind::Done:
        return CliExitStatus::Done;
    case VOutcome::Kind::Refused:
        // Refused on its own data before the link opened: the modem was
        // not touched, as with any other bad argument or file.
        return outcome.isRefusedBeforeOpening() ? CliExitStatus::Usage : CliExitStatus::Refused;
    case VOutcome::Kind::LoginRefused:
        return CliExitStatus::LoginRefused;
    case VOutcome::Kind::LinkFailed:
        return CliExitStatus::Link;
    case VOutcome::Kind::Cancelled:
        return CliExitStatus::Interrupted;
    case VOutcome::Kind::Mismatch:
        return CliExitStatus::Mismatch;
    case VOutcome::Kind::Failed:
        break;
    }
    return CliExitStatus::Refused;
}

CliExitStatus CliSession::report(const VOutcome &outcome)
{
    const CliExitStatus status = exitStatus(outcome);
    switch (outcome.kind()) {
    case VOutcome::Kind::Done:
        break;
    case VOutcome::Kind::Cancelled:
        m_output.error(tr("Interrupted"));
        break;
    case VOutcome::Kind::LoginRefused: {
        // The modem answered the login with an error line: it is there,
        // the password is what is wrong, and trying again will not help.
        QString text = tr("The modem refused the login: %1").arg(outcome.modemText());
        const VChannel *channel = m_session ? m_session->channel() : nullptr;
        if (channel && channel->passwordMayHaveChanged())
            text += QLatin1Char(' ')
                    + tr("The password may have been changed by the last password change, whose answer was lost.");
        m_output.error(CliOutput::printable(text));
        break;
    }
    case VOutcome::Kind::Refused:
    case VOutcome::Kind::LinkFailed:
    case VOutcome::Kind::Mismatch:
    case VOutcome::Kind::Failed:
        // Engine texts may quote the modem's answer.
        m_output.error(tr("Error: %1").arg(CliOutput::printable(outcome.text()).trimmed()));
        break;
    }
    return status;
}

CliExitStatus CliSession::open()
{
    m_interrupt->poll();
    return report(m_session->open());
}

void CliSession::finish()
{
    if (m_session) {
        m_session->finish();
        if (!m_session->closingProblem().isEmpty() && !m_closingReported) {
            m_closingReported = true;
            m_output.error(tr("Error: %1").arg(m_session->closingProblem()));
            m_output.setStatusAfterWork(static_cast<int>(CliExitStatus::Link));
        }
    }
    if (m_commLog && m_logSink)
        m_commLog->removeSink(m_logSink.data());
    if (m_logSink && !m_logSink->errorString().isEmpty())
        m_output.error(tr("The log %1 is incomplete: %2").arg(m_logName, m_logSink->errorString()));
    m_logSink.reset();
    if (m_logFile.isOpen())
        m_logFile.close();
}
