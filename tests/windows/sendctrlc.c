/* sendctrlc COMMAND...: runs a console program in a console of its own and
 * sends that console Ctrl+C when a line arrives on standard input (from the
 * test, at the moment it chooses); exits with the program's exit status.
 * A Windows program started from Linux under Wine has no console to press
 * Ctrl+C in: this makes one. Standard output and error go through. */
#include <windows.h>

static BOOL WINAPI keepRunning(DWORD type)
{
    (void)type;
    return TRUE;
}

int main(void)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);

    /* The command: this program's command line without its own name. */
    wchar_t *command = GetCommandLineW();
    if (*command == L'"') {
        ++command;
        while (*command && *command != L'"')
            ++command;
        if (*command)
            ++command;
    } else {
        while (*command && *command != L' ' && *command != L'\t')
            ++command;
    }
    while (*command == L' ' || *command == L'\t')
        ++command;
    if (!*command)
        return 2;

    FreeConsole();
    if (!AllocConsole())
        return 3;
    /* Ctrl+C is for the child; a handler (unlike ignoring it) is not
     * inherited. */
    SetConsoleCtrlHandler(keepRunning, TRUE);

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
        return 4;

    char byte = 0;
    DWORD read = 0;
    while (ReadFile(input, &byte, 1, &read, NULL) && read == 1 && byte != '\n') {
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 5);
        return 5;
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    return (int)status;
}
