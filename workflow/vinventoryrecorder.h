#pragma once

#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "workflow/vsessionrecorder.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <functional>

class QThread;

// Records what modem sessions tell into the fleet inventory without ever
// making a modem wait for the database: each call only queues the record
// (the lock is held for the push alone), and one writer thread, with its
// own database connection, writes the queue in order, several records per
// transaction when many are waiting. One recorder may serve many sessions
// in many threads at once (a batch run).
//
// A failure to record never reaches the modem operation. The first one is
// reported through warning(), once per recorder; an inventory that cannot
// be opened switches recording off for the rest of the run, a record that
// cannot be written is dropped and the next one is tried.
//
// flush() and the destructor wait (up to a time-out) until everything
// queued is written, so a command-line or batch run ends with its records
// in the database.
class VInventoryRecorder : public QObject, public VSessionRecorder
{
    Q_OBJECT

public:
    explicit VInventoryRecorder(const VInventoryLocation &location, QObject *parent = nullptr);
    // Flushes (up to DefaultFlushMs), then stops the writer.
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

    // Waits until every record queued before the call is written or
    // dropped; false when the time-out came first.
    bool flush(int timeoutMs = DefaultFlushMs);
    static constexpr int DefaultFlushMs = 30000;

    // The warning given, empty while there was none.
    QString warningText() const;
    // Records written and records that could not be.
    int writtenCount() const;
    int failedCount() const;

    // The inventory's outcome for a session's.
    static VInventory::Outcome outcomeOf(VOutcome::Kind kind);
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
    // One record, written by the writer thread; false with the reason.
    using Record = std::function<bool(VInventory &, QString *)>;
    void enqueue(Record record);
    void writerLoop();
    void warnOnce(const QString &text);
    void stop();

    VInventoryLocation m_location;
    QThread *m_writer = nullptr;

    mutable QMutex m_mutex;
    QWaitCondition m_wake;    // the writer: records are waiting, or stop
    QWaitCondition m_drained; // flush(): more records were handled
    QVector<Record> m_queue;
    quint64 m_queued = 0;  // records ever queued
    quint64 m_handled = 0; // records written or dropped
    bool m_stopping = false;
    bool m_off = false; // the inventory could not be opened
    int m_written = 0;
    int m_failed = 0;
    bool m_warned = false;
    QString m_warning;
};
