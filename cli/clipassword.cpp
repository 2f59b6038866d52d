/*
 * Gets a secret from one of three sources and hands it on only after checking it. modemPassword
 * tries a named file, then the environment, then the terminal, and whichever source is used, the
 * result must pass the same two checks at its end. protectProcess runs before the secret is taken
 * in, and the environment's copy is wiped once it has been read. ask and its signal handler share
 * savedTerminal, so that the terminal's settings come back however the prompt ends.
 */
#include "cli/clipassword.h"

#include "vocabulary/vmodemcommands.h"

#include <QFile>

// The console forms (Windows) are in clipassword_win.cpp.
#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#include <termios.h>
#include <unistd.h>

namespace {
// A signal handler gets no pointer of ours, so the settings to restore must be global; ask fills
// them before it installs the handler.
termios savedTerminal;

// Ctrl+C at the prompt must not leave the terminal without echo.
void restoreAndQuit(int)
{
    // Only calls that are allowed inside a signal handler are used here; _exit skips the cleanup
    // and stdio flushing that exit would run. 130 is 128 + 2, the shell's status for SIGINT, and
    // is given for the other signals too.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    const char newline = '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, &newline, 1);
    _exit(130);
}

// Reads byte by byte without a buffer, so that nothing after the line end is taken from a later
// prompt. A bare Enter gives true with an empty line; end of input gives true only if some text
// came before it.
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
    // Opened without blocking, so that a FIFO nobody writes to cannot hold
    // the program before the check below refuses it; a device such as
    // /dev/zero would never end, so only a regular file is read.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = tr("Cannot read %1: %2").arg(fileName, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The checks use the open descriptor, not the name, so the file checked is the very one read
    // below, even if the name is pointed elsewhere meanwhile.
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const mode_t kind = status.st_mode & S_IFMT;
        QString what = tr("it is not a regular file");
        if (kind == S_IFDIR)
            what = tr("it is a folder, not a regular file");
        else if (kind == S_IFIFO)
            what = tr("it is a pipe, not a regular file");
        else if (kind == S_IFCHR || kind == S_IFBLK)
            what = tr("it is a device, not a regular file");
        else if (kind == S_IFSOCK)
            what = tr("it is a socket, not a regular file");
        ::close(fd);
        *error = tr("Cannot read %1: %2").arg(fileName, what);
        return false;
    }
#ifdef Q_OS_UNIX
    // As ssh does with its keys: a file someone else can change may hold
    // a password that person chose for a modem of their choosing.
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
        ::close(fd);
        *error = tr("Cannot use %1: it belongs to another user").arg(fileName);
        return false;
    }
    // Mode 0664 is refused here, 0644 passes with the warning below, and 0600 passes silently.
    if (status.st_mode & (S_IWGRP | S_IWOTH)) {
        ::close(fd);
        *error = tr("Cannot use %1: other users can write it (chmod 600 %1)").arg(fileName);
        return false;
    }
    if (status.st_mode & (S_IRGRP | S_IROTH)) {
        const QByteArray warning =
            (tr("Warning: other users can read %1 (chmod 600 %1)").arg(fileName) + QLatin1Char('\n')).toLocal8Bit();
        fwrite(warning.constData(), 1, static_cast<size_t>(warning.size()), stderr);
        fflush(stderr);
    }
#endif
    protectProcess();
    QByteArray bytes(MaxFileBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    // A read may return fewer bytes than asked for, so the loop goes on until the end of the file
    // or a full buffer.
    while (filled < MaxFileBytes) {
        const ssize_t n = ::read(fd, bytes.data() + filled, static_cast<size_t>(MaxFileBytes - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = tr("Cannot read %1: %2").arg(fileName, QString::fromLocal8Bit(strerror(errno)));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    bytes.truncate(static_cast<int>(filled));
    // For "abc\r\ndef" the cut at the LF leaves "abc\r", and withoutLineEnd then takes off the CR.
    // Without any LF, 4095 bytes are still accepted as one line, but a full buffer of 4096 is
    // refused rather than cut short.
    const int lineEnd = bytes.indexOf('\n');
    if (lineEnd >= 0)
        bytes.truncate(lineEnd);
    else if (filled == MaxFileBytes) {
        *error = tr("Cannot read %1: its first line is longer than %2 bytes").arg(fileName).arg(MaxFileBytes);
        return false;
    }
    *secret = withoutLineEnd(QString::fromLocal8Bit(bytes));
    return true;
}

#endif

void CliPassword::protectProcess()
{
#ifdef Q_OS_UNIX
    struct rlimit none = {};
    // The current limits are read first so that the hard limit is handed back unchanged; only the
    // soft one becomes 0.
    if (::getrlimit(RLIMIT_CORE, &none) == 0) {
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &none);
    }
#endif
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void CliPassword::removeFromEnvironment()
{
#ifdef Q_OS_UNIX
    // The strings the process started with stay in its memory (and in
    // /proc/PID/environ) after unsetenv: wipe the value in place first.
    const size_t nameLength = strlen(EnvironmentVariable);
    for (char **entry = environ; entry && *entry; ++entry) {
        // The test for '=' right after the name spares variables whose names merely begin the same
        // way.
        if (strncmp(*entry, EnvironmentVariable, nameLength) == 0 && (*entry)[nameLength] == '=') {
            char *value = *entry + nameLength + 1;
            memset(value, 0, strlen(value));
        }
    }
#endif
    qunsetenv(EnvironmentVariable);
}

#ifndef Q_OS_WIN
bool CliPassword::canAsk()
{
    return isatty(STDIN_FILENO) == 1;
}

bool CliPassword::ask(const QString &prompt, QString *answer)
{
    const QByteArray promptBytes = prompt.toLocal8Bit();
    fwrite(promptBytes.constData(), 1, static_cast<size_t>(promptBytes.size()), stderr);
    fflush(stderr);

    // Must come before the handlers are installed, since they write savedTerminal back to the
    // terminal.
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return false;
    struct sigaction quit = {};
    quit.sa_handler = restoreAndQuit;
    sigemptyset(&quit.sa_mask);
    // Every signal that ends the program gives the terminal its echo back.
    struct sigaction previousInt;
    struct sigaction previousTerm;
    struct sigaction previousHup;
    struct sigaction previousQuit;
    sigaction(SIGINT, &quit, &previousInt);
    sigaction(SIGTERM, &quit, &previousTerm);
    sigaction(SIGHUP, &quit, &previousHup);
    sigaction(SIGQUIT, &quit, &previousQuit);
    termios silent = savedTerminal;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still shows the line break of Enter, so later output starts on a new line although
    // the typed text stays hidden.
    silent.c_lflag |= ECHONL;
    // TCSAFLUSH drops input not yet read, so keys pressed before echo went off do not become part
    // of the answer.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);

    std::string line;
    const bool ok = readLine(&line);

    // Echo returns before the old handlers do; a signal arriving between the two steps still finds
    // the restoring handler.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGHUP, &previousHup, nullptr);
    sigaction(SIGQUIT, &previousQuit, nullptr);
    *answer = withoutLineEnd(QString::fromLocal8Bit(line.data(), static_cast<int>(line.size())));
    return ok;
}
#endif

bool CliPassword::modemPassword(const QString &fileName, QString *password, QString *error)
{
    if (!fileName.isEmpty()) {
        // A named file that cannot be used ends the search; neither the environment nor the
        // terminal is tried in its place.
        if (!readFile(fileName, password, error))
            return false;
    } else if (qEnvironmentVariableIsSet(EnvironmentVariable)) {
        protectProcess();
        *password = qEnvironmentVariable(EnvironmentVariable);
        // Comes after the copy above, because it wipes the variable's text.
        removeFromEnvironment();
    } else if (canAsk()) {
        protectProcess();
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
    // An empty first line, a variable set to nothing and a bare Enter all get this far as
    // successes and are refused here.
    if (password->isEmpty()) {
        *error = tr("The modem password is empty");
        return false;
    }
    // Refused here, before any link opens: a password that bends the login
    // would make the modem run whatever follows a line break.
    const QString problem = VModemCommands::passwordError(*password);
    if (!problem.isEmpty()) {
        *error = tr("The modem password cannot be used: %1").arg(problem);
        return false;
    }
    return true;
}
