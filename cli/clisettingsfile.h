#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class VSettings;

// Settings files (.vcfg) for the command line, through VSettings' own load
// and save, so the format is the window's.
class CliSettingsFile
{
    Q_DECLARE_TR_FUNCTIONS(CliSettingsFile)

public:
    // Loads a file that must be a settings file: readable INI text naming
    // at least one setting of the modem. Anything else (a firmware image,
    // some other text) is refused with the reason.
    static bool load(const QString &fileName, VSettings &settings, QString *error);

    // Whether a settings file can be written at the path, asked before the
    // modem is touched.
    static bool checkWritable(const QString &fileName, QString *error);

    // Writes exactly the store's keys: an existing file is replaced whole
    // (in one step), not merged into.
    static bool save(const VSettings &settings, const QString &fileName, QString *error);

    // The store as the text of a settings file.
    static QByteArray text(const VSettings &settings);
};
