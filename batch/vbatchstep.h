#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

// The steps a batch run can take on each modem, in the order it takes them
// whatever order they were chosen in: a backup before anything changes, the
// firmware before the settings it may bring defaults for, the read-back
// right after the write, the password and the restart last.
class VBatchStep
{
    Q_DECLARE_TR_FUNCTIONS(VBatchStep)

public:
    enum Step {
        Backup, // read the settings and save them to a .vcfg file
        Info, // record the modem's INFO items
        Firmware, // upgrade the firmware from a .vka file
        Write, // write the template with the row's overrides
        Verify, // read back and compare with what was (to be) written
        Passwd, // give the modem the row's new password
        Reset, // restart the modem
    };
    static constexpr int Count = Reset + 1;

    // The word the command line and the report use: "backup", "write"...
    static QString name(Step step);
    // The step's name as the window shows it.
    static QString title(Step step);
    // -1 for a word that names no step.
    static int fromName(const QString &name);

    // A comma-separated list of step names, in run order; false with the
    // offending word in *error.
    static bool parseList(const QString &text, QList<Step> *steps, QString *error);
    static QList<Step> all();
    // A step that leaves the modem otherwise than it found it (firmware,
    // write, passwd, reset).
    static bool changesModem(Step step);
};
