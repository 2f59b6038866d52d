#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Whether a file or folder may be written or trusted with a secret, as ssh
// judges its keys: nothing reached through a link the user did not name,
// nothing another user owns or can write. Each check answers why not (a
// text naming the path), or an empty string.
//
// Trusted folder: owned by the user or by root and writable by nobody else
// (a group that is the owner's private group, named as he is and with no
// other member, counts as nobody else), or a shared folder with the sticky
// bit (/tmp), where no one can replace another's entry. Trusted existing output: a regular file, not a link,
// owned by the user, writable by nobody else, in a trusted folder.
// On Windows only links and kinds of file are checked.
class VFileTrust
{
    Q_DECLARE_TR_FUNCTIONS(VFileTrust)

public:
    // Why a program must not write (replace, append to) path; empty when
    // it may. A path that does not exist yet is judged by its folder.
    static QString outputProblem(const QString &path);
    // Why the folder cannot hold the program's files; empty when it can.
    static QString folderProblem(const QString &path);
    // Why a file holding a secret (a password file) must not be read: not
    // a regular file, another user's, readable or writable by others
    // (libpq's rule for .pgpass), or, with inside set, outside that folder
    // once every link is followed.
    static QString secretFileProblem(const QString &path, const QString &inside = QString());

    // What makes a file itself whatever the path to it (links followed):
    // device and inode, else the canonical path. Empty when it is not there.
    static QString identity(const QString &path);

    // Whether users other than the owner may write an entry of these Unix
    // mode bits, owner and group (what VPrivateFile checks on a file it has
    // open); false on Windows.
    static bool othersCanWrite(quint32 mode, quint32 owner, quint32 group);
};
