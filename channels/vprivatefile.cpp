/*
 * Writes files and opens logs that other users cannot change, asking VFileTrust about the path
 * before touching it. write() on Unix fills a temporary file beside the target, syncs it and only
 * then gives it the target's name, so the old content stays until the new is complete. openLog()
 * works on the file in place and therefore repeats the checks on the open descriptor before it
 * truncates anything. makeFolder() creates what is missing of a path and then has the result
 * judged like any other folder. Failures come back as false with a text through fail().
 */
#include "channels/vprivatefile.h"

#include "channels/vfiletrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace {
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool fail(QString *error, const QString &text)
{
    // The caller may pass null when it does not want the reason.
    if (error)
        *error = text;
    return false;
}

#ifdef Q_OS_UNIX
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// write() may take only part of the data: of 10000 bytes it may accept 4096, and the loop goes on
// with the remaining 5904. Empty input succeeds without a call. On false, errno holds the reason.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The rename itself is safe on disk only once the folder is synced; a
// file system that cannot sync a folder says EINVAL.
bool syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder may allow writing but not reading, and then cannot be opened here; the sync is
    // skipped and counts as done.
    if (fd < 0)
        return true;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    // close() may change errno, which write() still needs for its message.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}
#endif
} // namespace

bool VPrivateFile::write(const QString &path, const QByteArray &bytes, QString *error, Existing existing)
{
    const QString problem = VFileTrust::outputProblem(path);
    if (!problem.isEmpty())
        return fail(error, problem);
    const QFileInfo info(path);
    if (existing == Existing::Refuse && (info.exists() || info.isSymLink()))
        return fail(error, tr("%1 exists already and is not replaced").arg(shown(path)));
    // The text promises that nothing was changed, so this serves only as long as the target is
    // untouched.
    const auto failed = [&](const QString &why) {
        return fail(error, tr("%1 could not be written: %2; nothing was changed").arg(shown(path), why));
    };

#ifdef Q_OS_UNIX
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat st = {};
    // A replaced file keeps its permissions, less write access for group and others, and the owner
    // can always read and write: 0664 becomes 0644, and 0444 becomes 0644 too. A new file gets
    // 0600.
    if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = (st.st_mode & (S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH)) | S_IRUSR | S_IWUSR;

    // mkostemp: O_EXCL under a name no one can guess, 0600.
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                             + QStringLiteral(".XXXXXX"));
    // mkostemp() puts the chosen name into the buffer in place of the X's, so temporary names the
    // real file for the later rename, link and unlink. It lies in the target's folder because a
    // rename cannot cross file systems.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(systemError(errno));
    // The code is passed by value because close() and unlink() may overwrite errno before the
    // message is made.
    const auto discard = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return failed(systemError(code));
    };
    // A file system that keeps no permissions (a FAT memory stick) refuses
    // the change and is no reason to fail; one that cannot sync says EINVAL.
    if (::fchmod(fd, mode) != 0 && errno != EPERM && errno != EOPNOTSUPP)
        return discard(errno);
    // The data must reach the disk before the name changes; otherwise a crash could leave the
    // target's name on an incomplete file.
    if (!writeAll(fd, bytes) || (::fsync(fd) != 0 && errno != EINVAL && errno != EOPNOTSUPP))
        return discard(errno);
    // close() can still report a delayed write error, so its result counts. The descriptor is
    // given up either way, and -1 keeps discard() from closing the number a second time.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return discard(errno);

    if (existing == Existing::Replace) {
        if (::rename(temporary.constData(), target.constData()) != 0)
            return discard(errno);
    } else {
        // link() never replaces what is there; a file system without hard
        // links gets a rename after one more look.
        if (::link(temporary.constData(), target.constData()) != 0) {
            // Kept at once, since the calls below may change errno.
            const int code = errno;
            if (code == EEXIST) {
                ::unlink(temporary.constData());
                return fail(error, tr("%1 exists already and is not replaced").arg(shown(path)));
            }
            if (code != EPERM && code != EOPNOTSUPP && code != EMLINK)
                return discard(code);
            if (::lstat(target.constData(), &st) == 0) {
                ::unlink(temporary.constData());
                return fail(error, tr("%1 exists already and is not replaced").arg(shown(path)));
            }
            if (::rename(temporary.constData(), target.constData()) != 0)
                return discard(errno);
        } else {
            ::unlink(temporary.constData());
        }
    }
    // The new content is already in place here, so false does not mean that the old file is still
    // there; the text says so.
    if (!syncFolder(QFile::encodeName(info.absolutePath())))
        return fail(
            error,
            tr("%1 was written, but its folder could not be synced to disk: %2").arg(shown(path), systemError(errno)));
    return true;
#else
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Read first, because cancelWriting() sets an error text of its own.
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit())
        return failed(file.errorString());
    return true;
#endif
}

bool VPrivateFile::makeFolder(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absoluteFilePath();
#ifdef Q_OS_UNIX
    // The missing part of the path, outermost first, made 0700 one by one.
    QStringList missing;
    // With only /a there, /a/b/c gives the list /a/b, /a/b/c. A link that leads nowhere also ends
    // the walk, and folderProblem() then reports the folder as missing.
    for (QString at = folder; !QFileInfo(at).exists() && !QFileInfo(at).isSymLink();) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        // The root is its own parent; without this stop the loop would not end.
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString &at : qAsConst(missing)) {
        const QByteArray name = QFile::encodeName(at);
        // EEXIST means that something took the name since the walk above, which is left to the
        // final check to judge.
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return fail(error, tr("the folder %1 cannot be made: %2").arg(shown(at), systemError(errno)));
        ::chmod(name.constData(), S_IRWXU);
    }
#else
    if (!QDir().mkpath(folder))
        return fail(error, tr("the folder %1 cannot be made").arg(shown(folder)));
#endif
    // A folder that was there already is judged here too, and its permissions are left as they
    // are.
    const QString problem = VFileTrust::folderProblem(folder);
    return problem.isEmpty() || fail(error, problem);
}

bool VPrivateFile::openLog(QFile *file, const QString &path, LogStart start, QString *error)
{
    const QString problem = VFileTrust::outputProblem(path);
    if (!problem.isEmpty())
        return fail(error, problem);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // O_NOFOLLOW makes a link as the last part of the path fail with ELOOP, and O_NONBLOCK keeps
    // the open from hanging on a named pipe. O_TRUNC is left out because the file must pass the
    // checks below before its content may go.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (start == LogStart::Append)
        flags |= O_APPEND;
    const int fd = ::open(name.constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == ELOOP)
            return fail(error, tr("%1 is a symbolic link: it is not written through").arg(shown(path)));
        return fail(error, tr("%1 cannot be opened: %2").arg(shown(path), systemError(errno)));
    }
    // Judged again on what was opened: the path may have changed since.
    struct stat st = {};
    // The order of the chain matters: kind, owner and mode are tested before fchmod() and
    // ftruncate(), so a refused file keeps its content. An empty file, new or old, is set to 0600,
    // while one with content keeps its mode. O_NONBLOCK has done its work at the open and is
    // cleared last.
    QString why;
    if (::fstat(fd, &st) != 0)
        why = systemError(errno);
    else if (!S_ISREG(st.st_mode))
        why = tr("%1 is not a regular file").arg(shown(path));
    else if (st.st_uid != ::geteuid())
        why = tr("%1 belongs to another user").arg(shown(path));
    else if (VFileTrust::othersCanWrite(st.st_mode, st.st_uid, st.st_gid))
        why = tr("%1 can be written by other users").arg(shown(path));
    else if (st.st_size == 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0 && errno != EPERM && errno != EOPNOTSUPP)
        why = systemError(errno);
    else if (start == LogStart::Truncate && ::ftruncate(fd, 0) != 0)
        why = systemError(errno);
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        why = systemError(errno);
    if (!why.isEmpty()) {
        ::close(fd);
        return fail(error, why);
    }
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
    if (start == LogStart::Append)
        mode |= QIODevice::Append;
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, tr("%1 cannot be opened: %2").arg(shown(path), file->errorString()));
    }
    return true;
#else
    file->setFileName(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text;
    mode |= start == LogStart::Append ? QIODevice::Append : QIODevice::Truncate;
    if (!file->open(mode))
        return fail(error, tr("%1 cannot be opened: %2").arg(shown(path), file->errorString()));
    return true;
#endif
}
