#include "app/modembackups.h"

#include "protocol/vmodeminfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {
const QString UnknownModem = QStringLiteral("modem");
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
} // namespace

QString ModemBackups::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups");
}

QString ModemBackups::fileName(const QString &imei, const QDateTime &taken)
{
    // The IMEI comes from the modem: only what is safe in a file name stays.
    QString modem = imei;
    modem.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (modem.isEmpty())
        modem = UnknownModem;
    return modem + QLatin1Char('-') + taken.toString(StampFormat) + QStringLiteral(".vcfg");
}

QVector<ModemBackups::Entry> ModemBackups::list()
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_]+)-(\\d{8}-\\d{6})\\.vcfg$"));
    QVector<Entry> entries;
    const QFileInfoList files = QDir(folder()).entryInfoList({QStringLiteral("*.vcfg")}, QDir::Files);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const QDateTime taken = QDateTime::fromString(match.captured(2), StampFormat);
        if (!taken.isValid())
            continue;
        const QString modem = match.captured(1);
        entries.append({file.absoluteFilePath(), modem == UnknownModem ? QString() : modem, taken});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path < b.path;
    });
    return entries;
}

QString ModemBackups::imeiFromInfo(const QStringList &lines)
{
    return VModemInfo::parse(lines).imei();
}
