#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "settings/vsettingsfile.h"

class VSettings;

// Settings files (.vcfg) for the command line, through VSettings' own load
// and save, so the format is the window's.
class CliSettingsFile
{
    Q_DECLARE_TR_FUNCTIONS(CliSettingsFile)

public:
    struct Verdict
    {
        VSettingsFile::Result file; // the reader's result
        // Why the file cannot be used, naming it as given; empty when it can.
        QString error;
        // Text meant as settings, even when a line of it is at fault; false
        // for a missing file, a folder, a binary file, text without a
        // setting of the modem.
        bool settingsFile = false;
    };
    static Verdict examine(const QString &fileName);

    // Loads a file that must be a settings file: readable INI text naming
    // at least one setting of the modem, that the reader takes whole.
    // Anything else (a firmware image, some other text, a line the reader
    // refuses) is refused with the reason.
    static bool load(const QString &fileName, VSettings &settings, QString *error);

    // Whether a settings file can be written at the path, asked before the
    // modem is touched: VFileTrust's rules (no link, nothing of another
    // user's), and an existing file must be a settings file.
    static bool checkWritable(const QString &fileName, QString *error);

    // Writes exactly the store's keys: an existing file is replaced whole
    // (in one step, VPrivateFile), not merged into.
    static bool save(const VSettings &settings, const QString &fileName, QString *error);

    // The store as the text of a settings file.
    static QByteArray text(const VSettings &settings);
};
