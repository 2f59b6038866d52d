/*
 * Counts finished and failed rows per wave from a runner's signals and puts the state into words.
 * setRows builds the table from job index to wave that onRowFinished looks rows up in, and it
 * resets the current wave, so it has to come before the run's first signals. The health figures
 * are not counted here but read from the runner on demand.
 */
#include "batch/vbatchwaveprogress.h"

#include "batch/vbatchrunner.h"

#include <cmath>

VBatchWaveProgress::VBatchWaveProgress(QObject *parent)
    : QObject(parent)
{
}

void VBatchWaveProgress::attach(VBatchRunner *runner)
{
    // Call this once for each runner: connections are added and none dropped, so a second call
    // would count every row twice.
    m_runner = runner;
    connect(runner, &VBatchRunner::waveStarted, this, [this](int wave) {
        m_current = wave;
        emit changed();
    });
    connect(runner, &VBatchRunner::rowFinished, this, &VBatchWaveProgress::onRowFinished);
    connect(runner, &VBatchRunner::halted, this, &VBatchWaveProgress::changed);
    connect(runner, &VBatchRunner::finished, this, &VBatchWaveProgress::changed);
}

void VBatchWaveProgress::setRows(const QVector<VBatchJob> &rows)
{
    m_waves.clear();
    m_waveOfIndex.clear();
    m_current = -1;
    for (const VBatchJob &job : rows) {
        // Rows of waves 2 and 3 alone still give four entries, the first two with no rows, so wave
        // numbers stay usable as positions.
        if (job.wave >= m_waves.size())
            m_waves.resize(job.wave + 1);
        ++m_waves[job.wave].rows;
        // Indexes with no row in this run are filled with -1.
        while (job.index >= m_waveOfIndex.size())
            m_waveOfIndex.append(-1);
        if (job.index >= 0)
            m_waveOfIndex[job.index] = job.wave;
    }
    emit changed();
}

void VBatchWaveProgress::onRowFinished(int index, const VBatchResult &result)
{
    // The default also covers an index beyond the table, so an unknown row is ignored.
    const int wave = m_waveOfIndex.value(index, -1);
    // Rows never started are not counted as finished, so a halted wave stays short of its total.
    if (wave < 0 || result.status == VBatchResult::Status::NotStarted)
        return;
    ++m_waves[wave].finished;
    if (result.status == VBatchResult::Status::Failed)
        ++m_waves[wave].failed;
    emit changed();
}

QString VBatchWaveProgress::waveText() const
{
    if (m_waves.size() < 2 || m_current < 0 || m_current >= m_waves.size())
        return QString();
    const Wave &now = m_waves.at(m_current);
    return tr("Wave %1 of %2: %3 of %n modem(s) finished, %4 failed", nullptr, now.rows)
        .arg(m_current + 1)
        .arg(m_waves.size())
        .arg(now.finished)
        .arg(now.failed);
}

QString VBatchWaveProgress::healthText() const
{
    // The pointer clears itself when the runner is deleted.
    if (!m_runner)
        return QString();
    const VBatchHaltRule &health = m_runner->health();
    // Zero changed modems would divide by zero; 3 failed of 11 gives 27.
    const int share = health.changed() > 0 ? int(std::lround(health.failed() * 100.0 / health.changed())) : 0;
    const QString failed =
        tr("%1 of %n changed modem(s) failed (%2 %)", nullptr, health.changed()).arg(health.failed()).arg(share);
    if (!health.isActive())
        return tr("%1; no halt threshold").arg(failed);
    return tr("%1; the run halts above %2 %").arg(failed, QString::number(health.percent(), 'g', 4));
}
