// The Windows form of CliInterrupt. Windows has no SIGINT or SIGTERM for a
// console program: Ctrl+C, Ctrl+Break and the closing of its console window
// (or the user's logging off, the system's shutting down) reach it through
// the console's control handler, which Windows calls on a thread of its own.
// The handler counts the interrupt and sets an event; a QWinEventNotifier
// turns the event into takeSignals() inside the next event loop, as the
// signal pipe does elsewhere.
#include "cli/cliinterrupt.h"

#include <QWinEventNotifier>

#include <atomic>

#include <windows.h>

namespace {
HANDLE interruptEvent = nullptr;
std::atomic<int> pendingInterrupts{0};

BOOL WINAPI onConsoleControl(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        ++pendingInterrupts;
        SetEvent(interruptEvent);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        ++pendingInterrupts;
        SetEvent(interruptEvent);
        // Windows ends the process as soon as this handler returns. It
        // waits instead, while the main thread cancels, sends START, closes
        // the link and exits (which ends this thread too); Windows allows
        // a closing console about five seconds.
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

CliInterrupt::CliInterrupt(QObject *parent)
    : QObject(parent)
{
    interruptEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!interruptEvent)
        return;
    auto *notifier = new QWinEventNotifier(interruptEvent, this);
    notifier->setObjectName(QStringLiteral("consoleControl"));
    connect(notifier, &QWinEventNotifier::activated, this, &CliInterrupt::takeSignals);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

CliInterrupt::~CliInterrupt()
{
    if (!interruptEvent)
        return;
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    // The notifier waits on the event: it goes before the handle does.
    delete findChild<QWinEventNotifier *>(QStringLiteral("consoleControl"));
    CloseHandle(interruptEvent);
    interruptEvent = nullptr;
}

void CliInterrupt::takeSignals()
{
    for (int n = pendingInterrupts.exchange(0); n > 0; --n)
        emit interrupted(++m_count);
}
