/*
 * Finds the folder of modem backups and tells what it holds from the file names alone, without
 * opening a file. list() asks folder() on each call and caches no entries, so a folder changed in
 * the preferences counts from the next call.
 */
#include "app/modembackups.h"

#include "channels/vchannel.h"
#include "settings/vpreferences.h"
#include "workflow/vmodemsession.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
} // namespace

QString ModemBackups::folder()
{
    const QString chosen = QSettings(QLatin1String(VPreferences::Organization),
                                     QLatin1String(VPreferences::Application))
                               .value(QLatin1String(VPreferences::BackupFolderKey))
                               .toString();
    if (!chosen.isEmpty())
        return chosen;
    // The machine's own data, not roaming with the user's profile: on
    // Windows %LOCALAPPDATA%, elsewhere the same folder as AppDataLocation.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/backups");
}

QVector<ModemBackups::Entry> ModemBackups::list()
{
    // As VModemSession::backupPath names them: a second backup within the
    // same second ends in "-2", "-3", ...
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_]+)-(\\d{8}-\\d{6})(?:-\\d+)?\\.vcfg$"));
    const QString unknownModem = VModemSession::backupName(QString());
    QVector<Entry> entries;
    const QFileInfoList files = QDir(folder()).entryInfoList({QStringLiteral("*.vcfg")}, QDir::Files);
    for (const QFileInfo &file : files) {
        // In "modem-20240131-101500-2.vcfg" group 1 is "modem" and group 2 "20240131-101500"; the
        // "-2" is matched but not captured.
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch())
            continue;
        // The pattern checks digits, not dates: "20241399-101500" matches but has no month 13, so
        // the file is left out.
        const QDateTime taken = QDateTime::fromString(match.captured(2), StampFormat);
        if (!taken.isValid())
            continue;
        const QString modem = match.captured(1);
        entries.append({file.absoluteFilePath(), modem == unknownModem ? QString() : modem, taken});
    }
    // Backups with the same time go by path, which keeps their order fixed from call to call.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.taken != b.taken ? a.taken > b.taken : a.path < b.path; });
    return entries;
}
