// The Windows forms of CliPassword's file and console parts: the file read
// through QFile (no pipes or devices there to guard against beyond what
// QFileInfo tells), the prompt through the console's input mode.
#include "cli/clipassword.h"

#include "cli/cliconsole.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iterator>
#include <string>

#include <windows.h>

namespace {
HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;

QString withoutLineEnd(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// Ctrl+C or a closed console at the prompt: echo comes back before the
// program ends (the console outlives it, in the shell that started it).
BOOL WINAPI restoreAndQuit(DWORD)
{
    SetConsoleMode(consoleInput, savedMode);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    ExitProcess(130);
}
} // namespace

bool CliPassword::readFile(const QString &fileName, QString *secret, QString *error)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        const QString what = info.isDir() ? tr("it is a folder, not a regular file") : tr("it is not a regular file");
        *error = tr("Cannot read %1: %2").arg(fileName, what);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Cannot read %1: %2").arg(fileName, file.errorString());
        return false;
    }
    // A name such as CON or COM1 opens a device, never a regular file.
    if (file.isSequential()) {
        *error = tr("Cannot read %1: %2").arg(fileName, tr("it is a device, not a regular file"));
        return false;
    }
    QByteArray bytes = file.read(MaxFileBytes);
    if (file.error() != QFileDevice::NoError) {
        *error = tr("Cannot read %1: %2").arg(fileName, file.errorString());
        return false;
    }
    const int lineEnd = bytes.indexOf('\n');
    if (lineEnd >= 0)
        bytes.truncate(lineEnd);
    else if (bytes.size() == MaxFileBytes) {
        *error = tr("Cannot read %1: its first line is longer than %2 bytes").arg(fileName).arg(MaxFileBytes);
        return false;
    }
    *secret = withoutLineEnd(QString::fromLocal8Bit(bytes));
    return true;
}

bool CliPassword::canAsk()
{
    return CliConsole::stdinIsTerminal();
}

bool CliPassword::ask(const QString &prompt, QString *answer)
{
    const QByteArray promptBytes = prompt.toLocal8Bit();
    std::fwrite(promptBytes.constData(), 1, static_cast<size_t>(promptBytes.size()), stderr);
    std::fflush(stderr);

    consoleInput = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(consoleInput, &savedMode))
        return false;
    SetConsoleCtrlHandler(restoreAndQuit, TRUE);
    // Line input without echo; Ctrl+C still reaches the handler above.
    SetConsoleMode(consoleInput,
                   (savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT);

    // The console hands over UTF-16 whatever its code page: no text is lost.
    std::wstring line;
    bool ended = false;
    wchar_t buffer[256];
    for (;;) {
        DWORD read = 0;
        if (!ReadConsoleW(consoleInput, buffer, static_cast<DWORD>(std::size(buffer)), &read, nullptr) || read == 0)
            break;
        line.append(buffer, read);
        if (line.find(L'\n') != std::wstring::npos) {
            line.erase(line.find(L'\n'));
            ended = true;
            break;
        }
    }

    SetConsoleMode(consoleInput, savedMode);
    SetConsoleCtrlHandler(restoreAndQuit, FALSE);
    // The line end that echo would have shown.
    std::fputs("\n", stderr);
    std::fflush(stderr);
    *answer = withoutLineEnd(QString::fromStdWString(line));
    // Ctrl+Z at the start of the line is the console's end of input.
    if (answer->startsWith(QChar(0x1a)))
        return false;
    SecureZeroMemory(&line[0], line.size() * sizeof(wchar_t));
    return ended || !answer->isEmpty();
}
