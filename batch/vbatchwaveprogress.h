#pragma once

#include "batch/vbatchjob.h"
#include "batch/vbatchresult.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class VBatchRunner;

// The waves of a run and its health as it goes, for a front end to show:
// how many modems each wave has and how many of them finished or failed,
// the wave running now, and the share of the changed modems that failed
// against the halt threshold. It follows a runner's signals.
class VBatchWaveProgress : public QObject
{
    Q_OBJECT

public:
    struct Wave
    {
        int rows = 0;
        int finished = 0;
        int failed = 0;
    };

    explicit VBatchWaveProgress(QObject *parent = nullptr);

    void attach(VBatchRunner *runner);
    // The rows the run is given (their waves set); earlier waves a resumed
    // run has done already have none of them.
    void setRows(const QVector<VBatchJob> &rows);

    int waveCount() const { return m_waves.size(); }
    const Wave &wave(int wave) const { return m_waves.at(wave); }
    // The wave running now (from 0); -1 before the first.
    int currentWave() const { return m_current; }

    // "Wave 2 of 4: 3 of 10 modems finished, 1 failed"; empty for a run of
    // one wave.
    QString waveText() const;
    // "3 of 11 changed modems failed (27 %); the run halts above 5 %".
    QString healthText() const;

signals:
    void changed();

private:
    void onRowFinished(int index, const VBatchResult &result);

    QPointer<VBatchRunner> m_runner;
    QVector<Wave> m_waves;
    QVector<int> m_waveOfIndex; // job index -> wave
    int m_current = -1;
};
