#include "app/endingsignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {
int signalPipe[2] = {-1, -1};
const int Ending[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int EndingCount = sizeof Ending / sizeof Ending[0];
struct sigaction previous[EndingCount];

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full pipe means a signal is pending already.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool installPosixHandlers()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < EndingCount; ++i)
        sigaction(Ending[i], &action, &previous[i]);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    return true;
}

void removePosixHandlers()
{
    if (signalPipe[0] < 0)
        return;
    for (int i = 0; i < EndingCount; ++i)
        sigaction(Ending[i], &previous[i], nullptr);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}
} // namespace
#endif

EndingSignals::EndingSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (!installPosixHandlers())
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndingSignals::takeSignals);
#endif
}

EndingSignals::~EndingSignals()
{
    delete m_notifier;
    m_notifier = nullptr;
#ifdef Q_OS_UNIX
    removePosixHandlers();
#endif
}

void EndingSignals::takeSignals()
{
#ifdef Q_OS_UNIX
    char buffer[16];
    ssize_t n;
    while ((n = ::read(signalPipe[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit received(buffer[i]);
    }
#endif
}
