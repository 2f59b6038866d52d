#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QFile;

// The one way the programs write a file: private to the user (new files
// 0600, new folders 0700, whatever the umask), complete or not at all, and
// never through a link. Every path is judged by VFileTrust first.
//
// A whole file goes to a temporary file beside the target, created
// exclusively under an unpredictable name, then written, flushed and synced
// with every step checked, and only then renamed over the target (or, for a
// file that must not replace another, linked in where nothing is). On any
// failure the target is as it was. A replaced file keeps its permissions.
// A log, written as it goes, is opened without following a link and
// checked once open, so no one can swap the file in between.
//
// On Windows QSaveFile does the temporary file and the rename; files there
// get the folder's access rights.
class VPrivateFile
{
    Q_DECLARE_TR_FUNCTIONS(VPrivateFile)

public:
    enum class Existing { Replace, Refuse };
    enum class LogStart { Append, Truncate };

    // Writes bytes to path whole. With Existing::Refuse a file (or a link)
    // already at path is an error and is left alone.
    static bool write(const QString &path, const QByteArray &bytes, QString *error,
                      Existing existing = Existing::Replace);
    // Makes the folder and its missing parents (0700), or checks the one
    // that is there.
    static bool makeFolder(const QString &path, QString *error);
    // Opens file (not yet open) on path for a log: created 0600 when it is
    // not there; an existing one must be the user's own regular file.
    static bool openLog(QFile *file, const QString &path, LogStart start, QString *error);
};
