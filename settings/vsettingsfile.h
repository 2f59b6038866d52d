#pragma once

#include <QByteArray>
#include <QHash>
#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QVariant>

// Reads a settings file (".vcfg"): INI text as QSettings writes it, KEY=value
// lines in the section [General], values with QSettings' quoting and
// escapes. Where QSettings would quietly lose or bend a setting, this
// refuses the file and names the line: a ";" that would cut a value, a key
// the modem cannot be sent, a key outside [General] or given twice, a
// quote left open. A file without a single setting is not a settings file.
class VSettingsFile
{
    Q_DECLARE_TR_FUNCTIONS(VSettingsFile)

public:
    // A settings file is a few kilobytes; anything this big is another file.
    static constexpr qint64 MaxSize = 1024 * 1024;

    struct Result
    {
        bool ok = false;
        QMap<QString, QVariant> values; // every value as text (QString)
        QHash<QString, int> lines; // the 1-based line each key stands on
        // Why the file was refused: error names the line when one is at
        // fault (and, from read(), the file); reason is the bare why.
        QString error;
        QString reason;
        int line = 0; // 1-based; 0 when the whole file is at fault
        // The file is readable text with no setting in it (empty, comments).
        bool noSettings = false;
    };

    // The bytes of a settings file; errors start with the line number.
    static Result parse(const QByteArray &bytes);
    // Reads a file; errors start with the file's name.
    static Result read(const QString &fileName);
};
