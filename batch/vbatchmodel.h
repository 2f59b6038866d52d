#pragma once

#include "batch/vbatchjob.h"
#include "batch/vbatchresult.h"
#include "batch/vbatchstep.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

class VBatchRunner;

// The rows of a job list and what is happening to each, for a table view:
// name, connection, status, progress, step, error. A runner's signals
// update one row at a time (dataChanged), never the whole table, so a list
// of a thousand modems stays quick to show.
class VBatchModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, ConnectionColumn, StatusColumn, ProgressColumn, StepColumn, ErrorColumn, ColumnCount };
    // The progress column's fraction of the row's whole work, 0 to 1, as a
    // double; -1 while nothing can be said (not started).
    static constexpr int ProgressRole = Qt::UserRole + 1;
    // The row's state as an int (State).
    static constexpr int StateRole = Qt::UserRole + 2;

    // Faulty: a row of the job list that cannot run (its faults in the
    // error column); it stays in the table so the list reads as written.
    enum class State { Waiting, Running, Retrying, Done, Failed, Cancelled, Skipped, NotStarted, Faulty };

    struct Counts
    {
        int waiting = 0;
        int running = 0; // retrying rows included
        int done = 0;
        int failed = 0;
        int cancelled = 0;
        int skipped = 0;
        int notStarted = 0;
        int faulty = 0;
    };

    // A row of the job list that has faults: its line and what is wrong.
    struct Fault
    {
        int line = 0;
        QString text;
    };

    explicit VBatchModel(QObject *parent = nullptr);

    // The rows with faults come after the rows that can run.
    void setJobs(const QVector<VBatchJob> &jobs, const QVector<Fault> &faults = {});
    const QVector<VBatchJob> &jobs() const { return m_jobs; }
    // Follows the runner's signals from now on.
    void attach(VBatchRunner *runner);
    // A run starts: rows whose names are in done (an earlier report) are
    // skipped, every other row waits; steps tell how far a row has got.
    void prepareRun(const QList<VBatchStep::Step> &steps, const QSet<QString> &done = {});

    State state(int row) const { return row < m_rows.size() ? m_rows.at(row).state : State::Faulty; }
    Counts counts() const;
    // "12 done, 1 failed, 8 running, 979 waiting" and the rest (rows with
    // faults among them) when not zero.
    QString summaryText() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString stateText(State state);

signals:
    void countsChanged();

private:
    struct Row
    {
        State state = State::Waiting;
        int stepPosition = -1; // in the plan's steps
        int attempt = 0;
        double stepFraction = 0;
        QString step;
        QString error;
    };

    void onRowStarted(int index);
    void onRowStepStarted(int index, int step, int attempt);
    void onRowProgress(int index, double fraction);
    void onRowRetrying(int index, int attempt, int pauseMs, const QString &error);
    void onRowFinished(int index, const VBatchResult &result);
    void onRunFinished();
    void rowChanged(int row);
    int rowOf(int jobIndex) const { return m_rowOfJob.value(jobIndex, -1); }
    double rowFraction(const Row &row) const;
    QVariant faultData(const Fault &fault, int column, int role) const;

    QVector<VBatchJob> m_jobs;
    QVector<Row> m_rows;
    QVector<Fault> m_faults;
    QHash<int, int> m_rowOfJob;
    QList<VBatchStep::Step> m_steps;
};
