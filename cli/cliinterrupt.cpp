/*
 * Carries ending signals from the signal handler into Qt's event loop through a pipe. The handler
 * writes one byte per signal; the notifier, or poll(), reads the bytes back and emits
 * interrupted() for each.
 */
#include "cli/cliinterrupt.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Global because a signal handler gets no object; -1 means that no pipe is open.
int signalPipe[2] = {-1, -1};
// The signals that end the program the way Ctrl+C does.
const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];
struct sigaction previousActions[EndingSignalCount];

void installHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume; the event loop sees the pipe.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < EndingSignalCount; ++i)
        sigaction(EndingSignals[i], &action, &previousActions[i]);
}

void restoreHandlers()
{
    for (int i = 0; i < EndingSignalCount; ++i)
        sigaction(EndingSignals[i], &previousActions[i], nullptr);
}

void onSignal(int)
{
    // write() may change errno under the code the signal broke into.
    const int savedErrno = errno;
    const char byte = 1;
    // Nothing to do when the pipe is full: an interrupt is already pending.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

CliInterrupt::CliInterrupt(QObject *parent)
    : QObject(parent)
{
    // Non-blocking on both ends: the handler must not hang on a full pipe, and takeSignals() must
    // stop at an empty one. Without a pipe no handler is installed.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CliInterrupt::takeSignals);

    installHandlers(onSignal);
}

void CliInterrupt::ignoreBrokenPipe()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

CliInterrupt::~CliInterrupt()
{
    if (signalPipe[0] < 0)
        return;
    // The old handlers return before the pipe closes, so no signal writes into a closed
    // descriptor.
    restoreHandlers();
    delete m_notifier;
    m_notifier = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void CliInterrupt::takeSignals()
{
    char buffer[16];
    ssize_t n;
    while ((n = ::read(signalPipe[0], buffer, sizeof buffer)) > 0) {
        // Two waiting bytes give interrupted(1), then interrupted(2).
        for (ssize_t i = 0; i < n; ++i)
            emit interrupted(++m_count);
    }
}
