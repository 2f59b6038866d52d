#pragma once

#include <QCoreApplication>
#include <QString>

#include "cli/cliexitstatus.h"

#include <functional>
#include <memory>

class QCommandLineParser;
class VInventoryRecorder;
class VSessionRecorder;

// The options that say whether and where a modem command records into the
// fleet inventory (--inventory URL, --no-inventory, --secrets-key FILE), and the recorder they
// give for one run: made before the first session, flushed at the end so
// that the run ends with its records written. A failure to record (or an
// inventory location that cannot be used) is a warning on stderr, once;
// the modem operation and the exit status stay what they are.
class CliInventoryOption
{
    Q_DECLARE_TR_FUNCTIONS(CliInventoryOption)

public:
    CliInventoryOption();
    ~CliInventoryOption();

    static constexpr const char *InventoryOption = "inventory";
    static constexpr const char *NoInventoryOption = "no-inventory";
    static constexpr const char *StrictOption = "strict-inventory";
    static constexpr const char *SecretsKeyOption = "secrets-key";
    static void addOptions(QCommandLineParser &parser);
    // Starts the writer of the recorder to come, for a command that is
    // about to record (VInventoryRecorder::startWriterAhead).
    static void startWriterAhead();
    // True when both were given (the caller refuses the command line).
    static bool conflicting(const QCommandLineParser &parser);
    static QString conflictText();

    // Makes the recorder the options ask for (none when recording is off).
    // A location that cannot be used is warned about now, and the run goes
    // on unrecorded.
    // warn shows a warning (on stderr), now or in finish(). False, with
    // *error, when --inventory names an inventory that cannot be used (a
    // URL with a password, an unknown scheme): a bad argument, refused
    // before any modem is reached. One from the environment or the
    // preferences is a warning and the run goes on unrecorded.
    bool start(const QCommandLineParser &parser, std::function<void(const QString &)> warn, QString *error);
    // For VModemSession::setRecorder; null when nothing is recorded.
    VSessionRecorder *recorder() const;
    // Waits for the records (bounded: 30 s, 2 s once interrupted), shows
    // the warning, if any, and how many records wait in the spool. Also
    // done by the destructor when output is still known.
    void finish();
    // The program was told to end: records go to the spool at once.
    void interrupt();

    // Records of this process's runs that were not written to the
    // inventory (they wait in the spool, or were lost): with
    // --strict-inventory a run that ends well otherwise exits with
    // CliExitStatus::NotRecorded.
    static int notRecorded();
    static CliExitStatus strictStatus(const QCommandLineParser &parser, CliExitStatus status);

private:
    std::unique_ptr<VInventoryRecorder> m_recorder;
    std::function<void(const QString &)> m_warn;
    bool m_interrupted = false;
};
