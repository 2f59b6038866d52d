#include "cli/cliconsole.h"

#ifdef Q_OS_WIN
#include <QTextCodec>

#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {
constexpr int DefaultColumns = 80;

#ifdef Q_OS_WIN
// A console handle, not a file, pipe or the NUL device (which the C
// runtime's isatty() takes for a terminal).
bool isConsole(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}
#endif
} // namespace

void CliConsole::prepare()
{
#ifdef Q_OS_WIN
    // Without a console (output into a file or pipe) the text is UTF-8 all
    // the same: one encoding whatever the system's ANSI code page is.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(error, &mode))
        SetConsoleMode(error, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#endif
}

bool CliConsole::stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return isConsole(STD_INPUT_HANDLE);
#else
    return isatty(STDIN_FILENO) == 1;
#endif
}

bool CliConsole::stderrIsTerminal()
{
#ifdef Q_OS_WIN
    return isConsole(STD_ERROR_HANDLE);
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

int CliConsole::stderrColumns()
{
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0)
            return columns;
    }
#else
    winsize size = {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    return DefaultColumns;
}
