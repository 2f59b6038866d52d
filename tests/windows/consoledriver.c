/* consoledriver ACTION COMMAND...: runs a console program in a console of
 * its own, as a person at that console would, for the tests of the Linux
 * build (a Windows program started from Linux under Wine has no console).
 * Standard output and error of the program go through; the exit status is
 * the program's.
 *   ctrlc COMMAND...   presses Ctrl+C once a line arrives on standard input
 *                      (from the test, at the moment it chooses);
 *   type TEXT COMMAND...  the program's standard input is the console; TEXT
 *                      and Enter are typed into it; afterwards the console's
 *                      screen is printed, each line as "SCREEN: ...", so
 *                      that the test sees what the console echoed. */
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

static BOOL WINAPI keepRunning(DWORD type)
{
    (void)type;
    return TRUE;
}

/* The next argument of a command line and what follows it. */
static wchar_t *nextArgument(wchar_t *line, wchar_t **argument)
{
    while (*line == L' ' || *line == L'\t')
        ++line;
    *argument = line;
    if (*line == L'"') {
        *argument = ++line;
        while (*line && *line != L'"')
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    if (*line)
        *line++ = L'\0';
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

static void typeText(HANDLE console, const wchar_t *text)
{
    for (const wchar_t *c = text;; ++c) {
        const wchar_t key = *c ? *c : L'\r';
        INPUT_RECORD records[2];
        ZeroMemory(records, sizeof records);
        for (int i = 0; i < 2; ++i) {
            records[i].EventType = KEY_EVENT;
            records[i].Event.KeyEvent.bKeyDown = i == 0;
            records[i].Event.KeyEvent.wRepeatCount = 1;
            records[i].Event.KeyEvent.uChar.UnicodeChar = key;
            records[i].Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : 0;
        }
        DWORD written = 0;
        WriteConsoleInputW(console, records, 2, &written);
        if (!*c)
            break;
    }
}

static void printScreen(void)
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      NULL, OPEN_EXISTING, 0, NULL);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info))
        return;
    wchar_t row[512];
    const SHORT width = info.dwSize.X < 511 ? info.dwSize.X : 511;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        COORD at = {0, y};
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row, (DWORD)width, at, &read))
            break;
        while (read > 0 && row[read - 1] == L' ')
            --read;
        row[read] = L'\0';
        char bytes[2048];
        const int n = WideCharToMultiByte(CP_UTF8, 0, row, -1, bytes, sizeof bytes, NULL, NULL);
        if (n > 0)
            printf("SCREEN: %s\n", bytes);
    }
    fflush(stdout);
}

int main(void)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);

    wchar_t *action = NULL;
    wchar_t *text = NULL;
    wchar_t *line = nextArgument(GetCommandLineW(), &action); /* this program */
    line = nextArgument(line, &action);
    const BOOL typing = wcscmp(action, L"type") == 0;
    if (typing)
        line = nextArgument(line, &text);
    else if (wcscmp(action, L"ctrlc") != 0)
        return 2;
    if (!*line)
        return 2;

    FreeConsole();
    if (!AllocConsole())
        return 3;
    /* Ctrl+C is for the program; a handler (unlike ignoring it) is not
     * inherited. */
    SetConsoleCtrlHandler(keepRunning, TRUE);

    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inherited, OPEN_EXISTING, 0, NULL);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = typing ? console : INVALID_HANDLE_VALUE;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
        return 4;

    if (typing) {
        typeText(console, text);
    } else {
        char byte = 0;
        DWORD read = 0;
        while (ReadFile(input, &byte, 1, &read, NULL) && read == 1 && byte != '\n') {
        }
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    }
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 5);
        return 5;
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    if (typing)
        printScreen();
    return (int)status;
}
