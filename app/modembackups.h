#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

// The backups folder: a settings file of what a modem held before the tool
// overwrote it, named by VModemSession::backupToFolder
// "<IMEI>-<yyyyMMdd-HHmmss>.vcfg" (or "modem-..." when the modem did not
// tell its IMEI).
class ModemBackups
{
    Q_DECLARE_TR_FUNCTIONS(ModemBackups)

public:
    struct Entry
    {
        QString path;
        QString modem; // the IMEI, or empty for a modem that gave none
        QDateTime taken;
    };

    // The folder Settings > Preferences... names, else AppDataLocation +
    // "/backups"; not made until a backup is saved.
    static QString folder();
    // Newest first; files not named as backups are left out.
    static QVector<Entry> list();
};
