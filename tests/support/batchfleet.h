#pragma once

#include "batch/vbatchjob.h"
#include "support/modemsim.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class VBatchRunner;
struct VBatchPlan;

// A few simulated modems, each on its own loopback TCP port, and the job
// lists that name them, for batch runs end to end.
class BatchFleet
{
public:
    // One simulator per entry of args (its extra options); false with the
    // reason in error() when one does not come up.
    bool start(const QList<QStringList> &args);
    int size() const { return int(m_sims.size()); }
    ModemSim &sim(int i) { return *m_sims.at(size_t(i)); }
    QString connection(int i) const;
    QString error() const { return m_error; }

    // Writes a job list: the header, then one line per row, as given.
    static bool writeFile(const QString &fileName, const QString &text);
    // dir/jobs.csv naming every modem of the fleet (m0, m1, ...) with its
    // password (1234 where passwords gives none); empty when not written.
    QString writeJobList(const QString &dir, const QStringList &passwords = {}) const;
    // What modemsim --fleet-csv wrote: the job list's lines (header first)
    // into rows, and from its .faults companion each modem's fault by name;
    // false when either file cannot be read.
    static bool readFleetList(const QString &csvFile, QStringList *rows, QMap<QString, QString> *faults);
    // Modem commands a simulator got other than the login, in order.
    static QStringList commandsAfterLogin(ModemSim &sim);
    // A batch run in process: the rows with the plan on runner, the report
    // into reportFile (none when empty), waited for up to timeoutMs; false
    // when it did not start or did not end.
    static bool runToEnd(VBatchRunner &runner, const QVector<VBatchJob> &jobs, const VBatchPlan &plan,
                         const QString &reportFile, int timeoutMs = 30000);

private:
    std::vector<std::unique_ptr<ModemSim>> m_sims;
    QString m_error;
};
