/*
 * Brings up a fleet of simulated modems and runs batches against it. start() has to come first,
 * because connection() reads the port back from a running simulator and writeJobList() puts those
 * addresses into the job list. The other helpers are static and keep no state of the fleet.
 */
#include "support/batchfleet.h"

#include "batch/vbatchplan.h"
#include "batch/vbatchrunner.h"

#include <QFile>
#include <QSignalSpy>

bool BatchFleet::start(const QList<QStringList> &args)
{
    for (const QStringList &extra : args) {
        auto sim = std::make_unique<ModemSim>();
        if (!sim->start(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + extra, false)) {
            m_error = sim->errorString();
            // The simulators started before this one stay in m_sims, so after a failure size()
            // counts only those.
            return false;
        }
        m_sims.push_back(std::move(sim));
    }
    return true;
}

QString BatchFleet::connection(int i) const
{
    return QStringLiteral("tcp:127.0.0.1:%1").arg(m_sims.at(size_t(i))->tcpPort());
}

bool BatchFleet::writeFile(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Compared in UTF-8 bytes, which is what write() counts; text.size() would differ for
    // non-ASCII text.
    return file.write(text.toUtf8()) == text.toUtf8().size();
}

bool BatchFleet::readFleetList(const QString &csvFile, QStringList *rows, QMap<QString, QString> *faults)
{
    QFile fleet(csvFile);
    QFile faultFile(csvFile + QStringLiteral(".faults"));
    if (!fleet.open(QIODevice::ReadOnly) || !faultFile.open(QIODevice::ReadOnly))
        return false;
    *rows = QString::fromUtf8(fleet.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    faults->clear();
    const QStringList faultLines = QString::fromUtf8(faultFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // mid(1) skips the header. Only the first comma splits, so "m3,a,b" stores "a,b" under m3, and
    // a repeated name keeps its last line.
    for (const QString &line : faultLines.mid(1))
        faults->insert(line.section(QLatin1Char(','), 0, 0), line.section(QLatin1Char(','), 1));
    return true;
}

QString BatchFleet::writeJobList(const QString &dir, const QStringList &passwords) const
{
    QString text = QStringLiteral("name,connection,password\n");
    // The default password covers only rows past the end of passwords; an empty entry in the list
    // stays empty.
    for (int i = 0; i < size(); ++i)
        text += QStringLiteral("m%1,%2,%3\n").arg(i).arg(connection(i), passwords.value(i, QStringLiteral("1234")));
    const QString file = dir + QStringLiteral("/jobs.csv");
    return writeFile(file, text) ? file : QString();
}

QStringList BatchFleet::commandsAfterLogin(ModemSim &sim)
{
    QStringList out;
    for (const QString &command : sim.receivedCommands()) {
        if (!command.startsWith(QLatin1String("WRX=")))
            out << command;
    }
    return out;
}

bool BatchFleet::runToEnd(VBatchRunner &runner, const QVector<VBatchJob> &jobs, const VBatchPlan &plan,
                          const QString &reportFile, int timeoutMs)
{
    QSignalSpy finished(&runner, &VBatchRunner::finished);
    // The count is looked at first because a run may finish inside start(): wait() only notices a
    // new signal and would then sit out the whole timeout.
    return runner.start(jobs, plan, reportFile) && (finished.count() > 0 || finished.wait(timeoutMs));
}
