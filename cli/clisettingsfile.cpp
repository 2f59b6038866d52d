#include "cli/clisettingsfile.h"

#include "settings/vsettings.h"
#include "settings/vsettingscheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
QFileDevice::Permissions newFilePermissions()
{
    const mode_t mask = umask(0);
    umask(mask);
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto &bit : bits) {
        if ((0666 & ~mask) & bit.first)
            permissions |= bit.second;
    }
    return permissions;
}

QString scratchFolder()
{
    for (const QString &candidate : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
        const QFileInfo folder(candidate);
        if (!candidate.isEmpty() && folder.isDir() && folder.isWritable())
            return candidate;
    }
    return QDir::tempPath();
}

bool isText(const QByteArray &bytes)
{
    // What a firmware image or any other binary file gives itself away by.
    for (const char c : bytes) {
        const uchar u = static_cast<uchar>(c);
        if (u < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

#ifdef Q_OS_WIN
// Windows: a QTemporaryFile keeps its file to itself as long as it lives,
// and rename() never replaces a file. The fresh file's name is reserved,
// the object let go, and the file moved over the target in one step.
bool saveReplacing(const VSettings &settings, const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    QString freshName;
    {
        QTemporaryFile reserved(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                + QStringLiteral(".XXXXXX"));
        if (!reserved.open()) {
            *error = CliSettingsFile::tr("%1: %2").arg(fileName, reserved.errorString());
            return false;
        }
        reserved.setAutoRemove(false);
        freshName = reserved.fileName();
    }
    const std::wstring from = QDir::toNativeSeparators(freshName).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(fileName).toStdWString();
    if (!settings.save(freshName)
        || !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        QFile::remove(freshName);
        *error = CliSettingsFile::tr("%1: the settings could not be written").arg(fileName);
        return false;
    }
    return true;
}
#endif
} // namespace

CliSettingsFile::Verdict CliSettingsFile::examine(const QString &fileName)
{
    Verdict verdict;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        verdict.error = tr("%1: no such file").arg(fileName);
        return verdict;
    }
    if (!info.isFile()) {
        verdict.error = tr("%1: not a file").arg(fileName);
        return verdict;
    }
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) {
        verdict.error = tr("%1: %2").arg(fileName, probe.errorString());
        return verdict;
    }
    const QByteArray head = probe.read(VSettingsFile::MaxSize + 1);
    probe.close();

    verdict.file = VSettingsFile::read(fileName);
    if (!verdict.file.ok) {
        // Messages name the file as the user gave it; the reader's own
        // error names only its last part.
        if (verdict.file.line > 0 && isText(head)) {
            verdict.settingsFile = true;
            verdict.error = tr("%1, line %2: %3").arg(fileName, QString::number(verdict.file.line), verdict.file.reason);
        } else if (verdict.file.noSettings) {
            verdict.error = tr("%1 is not a settings file: it holds no setting").arg(fileName);
        } else {
            verdict.error = tr("%1 is not a settings file: %2").arg(fileName, verdict.file.reason);
        }
        return verdict;
    }
    if (VSettingsCheck::namesModemSetting(verdict.file.values.keys())) {
        verdict.settingsFile = true;
        return verdict;
    }
    verdict.error = tr("%1 is not a settings file: it names no setting of the modem").arg(fileName);
    return verdict;
}

bool CliSettingsFile::load(const QString &fileName, VSettings &settings, QString *error)
{
    const Verdict verdict = examine(fileName);
    if (!verdict.error.isEmpty()) {
        *error = verdict.error;
        return false;
    }
    settings.clear();
    for (auto it = verdict.file.values.cbegin(); it != verdict.file.values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    return true;
}

QString CliSettingsFile::writtenPath(const QString &fileName)
{
    // A symbolic link is written through: the file it names gets the
    // settings and the link stays, as an editor saving through it would do.
    QString path = fileName;
    for (int hops = 0; hops < 40 && QFileInfo(path).isSymLink(); ++hops)
        path = QFileInfo(path).symLinkTarget();
    return path;
}

bool CliSettingsFile::checkWritable(const QString &name, QString *error)
{
    const QString fileName = writtenPath(name);
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        *error = tr("%1: not a file").arg(fileName);
        return false;
    }
    if (info.exists() && !info.isWritable()) {
        *error = tr("%1: not writable").arg(fileName);
        return false;
    }
    // A settings file is replaced whole; anything else (a firmware image
    // named by mistake) is kept.
    VSettings existing;
    QString notSettings;
    if (info.exists() && info.size() > 0 && !load(fileName, existing, &notSettings)) {
        *error = tr("%1 exists and is not a settings file; it is left as it is").arg(fileName);
        // A broken settings file may be the only copy of something: it is
        // not replaced, and the user can move it away or choose another name.
        return false;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        *error = tr("%1: cannot write into the folder %2").arg(fileName, info.absolutePath());
        return false;
    }
    return true;
}

bool CliSettingsFile::save(const VSettings &settings, const QString &name, QString *error)
{
    const QString fileName = writtenPath(name);
#ifdef Q_OS_WIN
    return saveReplacing(settings, fileName, error);
#endif
    const QFileInfo info(fileName);
    // A fresh file beside the target, renamed over it once it is complete:
    // VSettings::save keeps entries of an existing file, and a half-written
    // file must never take the place of a good one.
    QTemporaryFile fresh(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                         + QStringLiteral(".XXXXXX"));
    if (!fresh.open()) {
        *error = tr("%1: %2").arg(fileName, fresh.errorString());
        return false;
    }
    fresh.close();
    if (!settings.save(fresh.fileName())) {
        *error = tr("%1: the settings could not be written").arg(fileName);
        return false;
    }
    // The temporary file is private to its owner; the settings file gets
    // the permissions it had, or those a new file gets.
    QFile::setPermissions(fresh.fileName(), info.exists() ? QFile::permissions(fileName) : newFilePermissions());
    if (std::rename(QFile::encodeName(fresh.fileName()).constData(),
                    QFile::encodeName(fileName).constData()) != 0) {
        *error = tr("%1: the settings could not be written").arg(fileName);
        return false;
    }
    fresh.setAutoRemove(false);
    return true;
}

QByteArray CliSettingsFile::text(const VSettings &settings)
{
    // QSettings writes through a lock file and syncs the file to disk; in
    // a memory file system that costs nothing, on a disk it is most of the
    // time a whole "read" takes.
    QTemporaryDir folder(scratchFolder() + QStringLiteral("/brenox-cli-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("settings.vcfg"));
    if (!folder.isValid() || !settings.save(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
