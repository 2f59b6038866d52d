/*
 * Stores one folder per kind of file under its own preference key, and checks that it still exists
 * each time a dialog asks where to start.
 */
#include "app/lastfolder.h"

#include "settings/vpreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString LastFolder::preferenceKey(const QString &kind)
{
    return QStringLiteral("Folders/") + kind;
}

QString LastFolder::start(const QString &kind, const QString &fileName)
{
    QString folder = QSettings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application))
                         .value(preferenceKey(kind))
                         .toString();
    // A folder gone since (a pulled stick) is no place to start.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be empty or name a folder that was not created, so it gets the
    // same check before home is used.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

void LastFolder::remember(const QString &kind, const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A chosen file need not exist yet: /a/b/new.vcfg gives /a/b, while an existing folder /a/b is
    // kept itself.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QSettings(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application))
        .setValue(preferenceKey(kind), folder);
}
