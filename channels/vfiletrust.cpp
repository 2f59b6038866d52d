/*
 * Judges a path by what the file system says of its kind, owner and mode bits, and turns the first
 * broken rule into a translated sentence. An output path passes through two stages: the entry
 * itself, when there is one, and then its folder through folderProblem(). The secret file check
 * goes its own way, resolving links first and allowing no group or other bits. The Unix write rule
 * is kept in othersCanWrite(), which falls back on the user and group databases for group-writable
 * entries. Nothing is remembered between calls, so an answer holds only for the moment it was
 * asked.
 */
#include "channels/vfiletrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace {
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

#ifdef Q_OS_UNIX
// Root counts beside the effective user because it can write anywhere whatever the mode bits say.
bool trustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// The owner's private group (the scheme where each user has a group of his
// own, named as he is, with no other member) lets no one else write.
bool isPrivateGroup(uid_t owner, gid_t group)
{
    std::vector<char> buffer(16384);
    struct passwd user = {};
    struct passwd *foundUser = nullptr;
    // The group must also be the owner's primary group. A failed or empty lookup answers false, so
    // an unknown owner's group counts as other users.
    if (::getpwuid_r(owner, &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser || user.pw_gid != group)
        return false;
    // Copied out because getgrgid_r() below fills the same buffer, which pw_name points into.
    const std::string name = user.pw_name;
    struct group entry = {};
    struct group *foundGroup = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &foundGroup) != 0 || !foundGroup)
        return false;
    // The member list may be empty or hold just the owner himself; a second entry makes the group
    // shared.
    return name == entry.gr_name
           && (!entry.gr_mem || !entry.gr_mem[0] || (name == entry.gr_mem[0] && !entry.gr_mem[1]));
}

bool writableByOthers(const struct stat &st)
{
    return VFileTrust::othersCanWrite(st.st_mode, st.st_uid, st.st_gid);
}
#endif
} // namespace

QString VFileTrust::outputProblem(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
#ifdef Q_OS_UNIX
    struct stat st = {};
    // lstat() looks at the entry itself, so a link is seen as a link. With no entry there, only
    // the folder is left to judge.
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
        return folderProblem(folder);
    if (S_ISLNK(st.st_mode))
        return tr("%1 is a symbolic link to %2: it is not written through; name the file itself if that is "
                  "the one to write")
            .arg(shown(path), shown(info.symLinkTarget()));
    if (!S_ISREG(st.st_mode))
        return tr("%1 is not a regular file").arg(shown(path));
    // Stricter than for folders: a file of root's is refused unless the program runs as root.
    if (st.st_uid != ::geteuid())
        return tr("%1 belongs to another user").arg(shown(path));
    if (writableByOthers(st))
        return tr("%1 can be written by other users").arg(shown(path));
#else
    if (info.isSymLink())
        return tr("%1 is a symbolic link to %2: it is not written through; name the file itself if that is "
                  "the one to write")
            .arg(shown(path), shown(info.symLinkTarget()));
    if (info.exists() && !info.isFile())
        return tr("%1 is not a regular file").arg(shown(path));
#endif
    return folderProblem(folder);
}

QString VFileTrust::folderProblem(const QString &path)
{
    const QFileInfo info(path);
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    struct stat st = {};
    // A link to a folder is followed when the user or root made it; one
    // that another user placed may lead anywhere.
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && !trustedOwner(st.st_uid))
        return tr("the folder %1 is a link placed by another user").arg(shown(path));
    // stat() follows the link, so from here on st describes the folder it leads to and the checks
    // below judge that one.
    if (::stat(name.constData(), &st) != 0)
        return tr("the folder %1 does not exist").arg(shown(path));
    if (!S_ISDIR(st.st_mode))
        return tr("%1 is not a folder").arg(shown(path));
    if (!trustedOwner(st.st_uid))
        return tr("the folder %1 belongs to another user").arg(shown(path));
    // A shared folder with the sticky bit (/tmp) lets no one replace or
    // remove another's entry.
    if (writableByOthers(st) && !(st.st_mode & S_ISVTX))
        return tr("the folder %1 can be written by other users").arg(shown(path));
#else
    if (!info.exists())
        return tr("the folder %1 does not exist").arg(shown(path));
    if (!info.isDir())
        return tr("%1 is not a folder").arg(shown(path));
#endif
    return QString();
}

QString VFileTrust::secretFileProblem(const QString &path, const QString &inside)
{
    // Empty when the file is missing or a link leads nowhere. The checks below use this resolved
    // path, while the messages name the path as given.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return tr("%1: no such file").arg(shown(path));
    if (!inside.isEmpty()) {
        const QString folder = QFileInfo(inside).canonicalFilePath();
        // The added slash keeps /data/jobs2/pw from passing as inside /data/jobs. An unresolved
        // folder must be caught first, as its prefix would be a bare slash that every absolute
        // Unix path starts with.
        if (folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/')))
            return tr("%1 is outside the folder %2 (links followed)").arg(shown(path), shown(inside));
    }
#ifdef Q_OS_UNIX
    struct stat st = {};
    if (::stat(QFile::encodeName(real).constData(), &st) != 0)
        return tr("%1: no such file").arg(shown(path));
    if (!S_ISREG(st.st_mode))
        return tr("%1 is not a regular file").arg(shown(path));
    if (st.st_uid != ::geteuid())
        return tr("%1 belongs to another user").arg(shown(path));
    // One group or other bit is enough: 0640 leaves 0040 and is refused, 0600 leaves 0. The
    // private group exception does not apply here.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return tr("%1 can be read or written by other users (chmod 600 %1)").arg(shown(path));
#else
    if (!QFileInfo(real).isFile())
        return tr("%1 is not a regular file").arg(shown(path));
#endif
    return QString();
}

QString VFileTrust::identity(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
#ifdef Q_OS_UNIX
    struct stat st = {};
    // Two hard links to one file give the same pair, which their canonical paths would not.
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0)
        return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
#endif
    return info.canonicalFilePath();
}

bool VFileTrust::othersCanWrite(quint32 mode, quint32 owner, quint32 group)
{
#ifdef Q_OS_UNIX
    if (mode & S_IWOTH)
        return true;
    // Mode 0644 has no group write bit and is settled without a database lookup; 0664 depends on
    // whether the group is the owner's private one.
    return (mode & S_IWGRP) && !isPrivateGroup(uid_t(owner), gid_t(group));
#else
    Q_UNUSED(mode)
    Q_UNUSED(owner)
    Q_UNUSED(group)
    return false;
#endif
}
