#pragma once

#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "workflow/vsessionrecorder.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Records what modem sessions tell into the fleet inventory without ever
// making a modem wait for the database: each call only queues the record
// (the lock is held for the push alone), and one writer thread, with its
// own database connection, writes the queue in order, several records per
// transaction when many are waiting. One recorder may serve many sessions
// in many threads at once (a batch run).
//
// A failure to record never reaches the modem operation and loses no
// record: what cannot be written (a server that is down or does not
// answer, a locked or full SQLite file, an inventory that cannot be
// opened) goes to the local spool (VInventorySpool) before it counts as
// handled, the writer tries the database again every RetryMs and then
// writes the spool too; so does the next program that opens the inventory
// (and `brenox-cli inventory sync`). The first failure is reported through
// warning(), once per recorder.
//
// flush() waits (up to a time-out) until everything queued is written or
// spooled, so a command-line or batch run ends with its records kept;
// interrupt() makes everything from then on go to the spool at once (a
// program told to end). A writer caught in a call that does not return
// is left behind (abandoned()) once its records are spooled.
struct VInventoryRecorderState;

class VInventoryRecorder : public QObject, public VSessionRecorder
{
    Q_OBJECT

public:
    explicit VInventoryRecorder(const VInventoryLocation &location, QObject *parent = nullptr);
    // Flushes (up to EndFlushMs), spools what is left, then stops the
    // writer (or leaves it behind when it does not return).
    ~VInventoryRecorder() override;

    // The recorder the front ends use, in one line: none when recording is
    // off (disabled, i.e. --no-inventory, or the preference Inventory/Enabled
    // false); otherwise one for the inventory explicitText names (the
    // --inventory option; empty: BRENOX_INVENTORY, the preference
    // Inventory/Url, the default file). A location that cannot be read
    // gives none and the reason in *error, to be shown as a warning: the
    // modem operations go on unrecorded.
    static VInventoryRecorder *fromLocation(const QString &explicitText, bool disabled, QString *error,
                                            QObject *parent = nullptr);

    const VInventoryLocation &location() const { return m_location; }

    // Starts, now, the writer thread of the next recorder this process
    // makes: it loads the SQLite driver meanwhile (a library: no database
    // is touched) and then waits for that recorder, so that the recorder's
    // inventory is open sooner. For a program that is about to record
    // (brenox-cli's commands that do); one that makes no recorder after
    // all has only loaded the library. May be called before the
    // QCoreApplication exists (the sooner, the better).
    static void startWriterAhead();

    // Waits until every record queued before the call is written or
    // spooled; false when the time-out came first.
    bool flush(int timeoutMs = DefaultFlushMs);
    static constexpr int DefaultFlushMs = 30000;
    static constexpr int EndFlushMs = 2000;
    // How long the writer waits after a failure before it tries the
    // database again (records meanwhile go straight to the spool).
    static constexpr int RetryMs = 2000;

    // Stops the writer after what it holds (or leaves it behind, its
    // records spooled, when it does not return at once); flush() first.
    void close() { stop(); }
    // As close(), but once everything queued is handled (written or
    // spooled) the writer is not waited for while it closes its connection:
    // for a program that ends right after (the system then closes the
    // writer's files; the records are committed). With records still in
    // flight, or on a server (which would log the connection as lost), it
    // is close().
    void letGo();
    // No record comes any more (later ones are dropped): the writer ends,
    // closing its connection, as soon as it has handled what is queued, so
    // that a program's end waits for one hand-over, not two. flush() and
    // close() then as before.
    void endRecords();

    // From now on every record goes to the spool without waiting for the
    // database, and a call that waits for it gives up: the program ends.
    void interrupt();
    // The writer was left in a call that did not return (its records are
    // spooled): the process should end without running the destructors
    // of Qt's database connections (CLI: _exit after its output).
    static bool abandoned();

    // The warning given, empty while there was none.
    QString warningText() const;
    // Records written, records that went to the spool (and are still
    // there, as far as this recorder knows), records lost (the spool
    // could not be written either).
    int writtenCount() const;
    int failedCount() const; // spooled + lost
    int spooledCount() const;
    int lostCount() const;
    // Records waiting in this inventory's spool (of any program).
    int waitingCount() const;
    // "12 records wait in the spool ..." for the run's summary; empty
    // when none wait and none were lost.
    QString spoolSummary() const;

    static VInventory::Origin originOf(const VOperationOrigin &origin);

    // VSessionRecorder
    void modemReached(const Modem &modem, const QDateTime &when) override;
    void operationFinished(const Modem &modem, const Operation &operation) override;
    void settingsSnapshot(const Modem &modem, const QMap<QString, QString> &values, SnapshotReason why,
                          const QDateTime &when) override;
    void signalReading(const Modem &modem, const VSignalReading &reading) override;
    quint64 mark() const override;
    bool passed(quint64 mark) const override;

signals:
    // The first failure to record, naming the database; emitted once, from
    // the writer thread (connect queued for a widget, direct for stderr).
    void warning(const QString &text);

private:
    void enqueue(QJsonObject record);
    void stop(bool waitForWriter = true);

    VInventoryLocation m_location;
    QThread *m_writer = nullptr;
    std::shared_ptr<VInventoryRecorderState> m_state;
};
