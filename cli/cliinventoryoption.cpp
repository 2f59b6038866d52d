#include "cli/cliinventoryoption.h"

#include "inventory/vsecretskey.h"
#include "workflow/vinventoryrecorder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
int notRecordedRecords = 0;
} // namespace

CliInventoryOption::CliInventoryOption() = default;

// Defined here and not in the header because the unique_ptr needs the complete VInventoryRecorder
// to delete it. Since finish() may call the warn callback, whatever that callback uses must
// outlive this object.
CliInventoryOption::~CliInventoryOption()
{
    finish();
}

void CliInventoryOption::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QString::fromLatin1(InventoryOption),
         tr("Record into this inventory: an SQLite file or postgresql://USER@HOST:PORT/DATABASE (no password; "
            "libpq reads ~/.pgpass). Default: BRENOX_INVENTORY, the preferences, or the file in the user's data "
            "folder."),
         tr("URL")},
        {QString::fromLatin1(NoInventoryOption), tr("Record nothing in the fleet inventory.")},
        {QString::fromLatin1(StrictOption),
         tr("Exit with status 8 when the run went well but records could not be written to the inventory (they wait "
            "in the spool).")},
        {QString::fromLatin1(SecretsKeyOption),
         tr("The key file (mode 0600) that seals the access point passwords and PINs the inventory keeps. "
            "Default: BRENOX_SECRETS_KEY_FILE, or the user's own key file."),
         tr("FILE")},
    });
}

void CliInventoryOption::startWriterAhead()
{
    VInventoryRecorder::startWriterAhead();
}

bool CliInventoryOption::conflicting(const QCommandLineParser &parser)
{
    return parser.isSet(QString::fromLatin1(InventoryOption)) && parser.isSet(QString::fromLatin1(NoInventoryOption));
}

QString CliInventoryOption::conflictText()
{
    return tr("--inventory and --no-inventory exclude each other.");
}

bool CliInventoryOption::start(const QCommandLineParser &parser, std::function<void(const QString &)> warn,
                               QString *error)
{
    finish();
    m_warn = std::move(warn);
    // A key file named for this run that cannot be used is a bad
    // argument: refused before any modem is reached.
    const QString keyFile = parser.value(QString::fromLatin1(SecretsKeyOption));
    VSecretsKey::setExplicitFile(keyFile);
    if (!keyFile.isEmpty()) {
        VSecretsKey key;
        if (!VSecretsKey::load(keyFile, &key, error))
            return false;
    }
    QString problem;
    m_recorder.reset(VInventoryRecorder::fromLocation(parser.value(QString::fromLatin1(InventoryOption)),
                                                      parser.isSet(QString::fromLatin1(NoInventoryOption)), &problem));
    if (problem.isEmpty())
        return true;
    if (parser.isSet(QString::fromLatin1(InventoryOption))) {
        *error = problem;
        return false;
    }
    if (m_warn)
        m_warn(problem);
    return true;
}

VSessionRecorder *CliInventoryOption::recorder() const
{
    return m_recorder.get();
}

void CliInventoryOption::interrupt()
{
    m_interrupted = true;
    if (m_recorder)
        m_recorder->interrupt();
}

int CliInventoryOption::notRecorded()
{
    return notRecordedRecords;
}

CliExitStatus CliInventoryOption::strictStatus(const QCommandLineParser &parser, CliExitStatus status)
{
    // optionNames() holds what was given (isSet would complain about an
    // option the verb does not have).
    const bool strict = parser.optionNames().contains(QString::fromLatin1(StrictOption));
    if (strict && status == CliExitStatus::Done && notRecordedRecords > 0)
        return CliExitStatus::NotRecorded;
    return status;
}

void CliInventoryOption::finish()
{
    if (!m_recorder)
        return;
    // The warning is read here, on the main thread: the command line has
    // no event loop to deliver it while a modem is being talked to, and
    // its output is not shared with the writer thread.
    if (m_interrupted)
        m_recorder->interrupt();
    m_recorder->endRecords();
    // In slices, with the events between: SIGINT and SIGTERM come through
    // the event loop, and one that comes now shortens the wait.
    QDeadlineTimer deadline(VInventoryRecorder::DefaultFlushMs);
    bool interruptedHere = m_interrupted;
    while (!m_recorder->flush(50)) {
        QCoreApplication::processEvents();
        if (m_interrupted && !interruptedHere) {
            interruptedHere = true;
            deadline = QDeadlineTimer(VInventoryRecorder::EndFlushMs);
        }
        if (deadline.hasExpired())
            break;
    }
    const QString warning = m_recorder->warningText();
    // Spools what the writer could not take. A program that ends without
    // tearing down (main) does not wait for the writer to close its
    // connection once every record is committed or spooled; a sanitized
    // build ends in full, the writer with it.
#if !defined(BRENOX_SANITIZED)
    m_recorder->letGo();
#else
    m_recorder->close();
#endif
    const int notWritten = m_recorder->failedCount();
    // The spool is read only when something went wrong (a run that wrote
    // all its records touches no spool file).
    const bool troubled = notWritten > 0 || !warning.isEmpty();
    const QString summary = troubled && m_warn ? m_recorder->spoolSummary() : QString();
    m_recorder.reset();
    notRecordedRecords += notWritten;
    if (m_warn) {
        if (!warning.isEmpty())
            m_warn(warning);
        if (!summary.isEmpty())
            m_warn(summary);
    }
}
