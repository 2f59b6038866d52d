/*
 * Carries SIGINT and SIGTERM from the signal handler to Qt code through a pipe, one byte per
 * signal. The pipe and the previous handlers are globals, since a handler gets no object, so at
 * most one CliInterrupt may exist at a time.
 */
#include "cli/cliinterrupt.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// -1 marks "no pipe"; the destructor relies on it to know whether handlers were installed.
int signalPipe[2] = {-1, -1};
struct sigaction previousInt;
struct sigaction previousTerm;

void onSignal(int)
{
    // write() may change errno under the code that was interrupted, so it is put back.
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
    // Non-blocking on both ends: the handler must not hang on a full pipe, and the read loop must
    // end when it is empty. If this fails, the signals keep their earlier handling.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CliInterrupt::takeSignals);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume; the event loop sees the pipe.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

CliInterrupt::~CliInterrupt()
{
    if (signalPipe[0] < 0)
        return;
    // The old handlers return first, so that no signal can write to a descriptor that is already
    // closed. The notifier goes before the descriptor it watches.
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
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
    // One emission per byte: three waiting signals give interrupted(1), (2) and (3).
    while ((n = ::read(signalPipe[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit interrupted(++m_count);
    }
}
