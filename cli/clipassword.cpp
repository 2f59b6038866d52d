#include "cli/clipassword.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
termios savedTerminal;

// Ctrl+C at the prompt must not leave the terminal without echo.
void restoreAndQuit(int)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    const char newline = '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, &newline, 1);
    _exit(130);
}

bool readLine(std::string *line)
{
    line->clear();
    char c;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !line->empty();
        if (c == '\n')
            return true;
        line->push_back(c);
    }
}

QString withoutLineEnd(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}
} // namespace

bool CliPassword::readFile(const QString &fileName, QString *secret, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Cannot read %1: %2").arg(fileName, file.errorString());
        return false;
    }
    *secret = withoutLineEnd(QString::fromLocal8Bit(file.readLine()));
    return true;
}

bool CliPassword::canAsk()
{
    return isatty(STDIN_FILENO) == 1;
}

bool CliPassword::ask(const QString &prompt, QString *answer)
{
    const QByteArray promptBytes = prompt.toLocal8Bit();
    fwrite(promptBytes.constData(), 1, static_cast<size_t>(promptBytes.size()), stderr);
    fflush(stderr);

    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return false;
    struct sigaction quit = {};
    quit.sa_handler = restoreAndQuit;
    sigemptyset(&quit.sa_mask);
    struct sigaction previousInt;
    struct sigaction previousTerm;
    sigaction(SIGINT, &quit, &previousInt);
    sigaction(SIGTERM, &quit, &previousTerm);
    termios silent = savedTerminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    silent.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);

    std::string line;
    const bool ok = readLine(&line);

    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    *answer = withoutLineEnd(QString::fromLocal8Bit(line.data(), static_cast<int>(line.size())));
    return ok;
}

bool CliPassword::modemPassword(const QString &fileName, QString *password, QString *error)
{
    if (!fileName.isEmpty()) {
        if (!readFile(fileName, password, error))
            return false;
    } else if (qEnvironmentVariableIsSet(EnvironmentVariable)) {
        *password = qEnvironmentVariable(EnvironmentVariable);
    } else if (canAsk()) {
        if (!ask(tr("Modem password: "), password)) {
            *error = tr("No modem password was typed");
            return false;
        }
    } else {
        *error = tr("No modem password: set %1, use --password-file FILE, "
                    "or run on a terminal to be asked")
                     .arg(QLatin1String(EnvironmentVariable));
        return false;
    }
    if (password->isEmpty()) {
        *error = tr("The modem password is empty");
        return false;
    }
    return true;
}
