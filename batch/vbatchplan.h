#pragma once

#include "batch/vbatchhaltrule.h"
#include "batch/vbatchjob.h"
#include "batch/vbatchrunrecord.h"
#include "batch/vbatchstep.h"
#include "batch/vbatchwaveplan.h"
#include "batch/vbatchwindow.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class VJobList;
class VSessionRecorder;

// What a batch run does to every modem, the same for all rows.
struct VBatchPlan
{
    Q_DECLARE_TR_FUNCTIONS(VBatchPlan)

public:
    QList<VBatchStep::Step> steps;
    QString templateFile; // .vcfg for write and verify; may be empty
    QMap<QString, QString> templateValues; // filled by prepare()
    QString firmwareFile; // .vka for the firmware step
    QString backupDir; // for the backup step
    QString logDir; // a traffic log per modem when set
    int jobs = 1; // modems at once
    int retries = 2; // further attempts after a link failure
    int retryPauseMs = 1000; // before the first retry; doubled for each next one
    // The overall time limit of one row, all steps and attempts together:
    // this much, plus FirmwareBlockLimitMs for every 512 bytes of the
    // firmware file when the row flashes.
    qint64 rowTimeLimitMs = 30 * 60 * 1000;
    static constexpr qint64 FirmwareBlockLimitMs = 5000;
    qint64 rowTimeLimit() const;
    QString jobListFile; // set by prepare(); names the rows' origin in the records
    // The fleet inventory's recorder, shared by every worker of the run (it
    // is made for calls from many threads at once: it only queues); null
    // when nothing is recorded. Owned by whoever starts the run.
    VSessionRecorder *recorder = nullptr;
    VBatchRunRecord record; // what this run is, for its report; filled by prepare()
    // The rows' waves are set in each job (VBatchJob::wave); the halt rule
    // is checked after each finished row.
    VBatchWavePlan waves;
    VBatchHaltRule halt;
    // After reset: wait this long for the modem to come back and check it
    // (VBatchComeBack); 0: the reset ends the row, as it always did.
    qint64 comeBackMs = 0;
    // A failed row that was changed and still answers gets its backup
    // written back and verified (VBatchRestore); needs the backup step.
    bool restoreOnFailure = false;
    // The run stops after this wave (from 1) for approval; 0: it does not.
    int pauseAfterWave = 0;
    // Rows start only inside it; outside it the run waits for it to open,
    // or, with windowEndStops, ends once it has closed.
    VBatchWindow window;
    bool windowEndStops = false;

    static constexpr int MaxJobs = 256;
    static constexpr int MaxRetries = 10;

    bool has(VBatchStep::Step step) const { return steps.contains(step); }

    // Puts the steps in run order, checks the plan against the job list and
    // loads the template: every
    // file is there and sound and every step has what it needs. Returns
    // the findings (translated); empty when the run may start. Nothing is
    // sent to any modem here.
    QStringList prepare(const VJobList &list);

    // Where the run would write over a file it reads: a report or a traffic
    // log that is (by the file itself, not its name: links count) the job
    // list, the template, the firmware file or a password file. Backups
    // never replace an existing file. Returns the findings (translated);
    // empty when the run may start.
    QStringList outputProblems(const VJobList &list, const QString &reportFile) const;

    // Sets each row's wave from waves, cut from all of the rows given (the
    // whole run's, before a resume leaves out the done ones, so that a
    // resumed run keeps its waves).
    void assignWaves(QVector<VBatchJob> *rows) const;

    // The settings one row is to have after write: template, then overrides.
    QMap<QString, QString> targetSettings(const QMap<QString, QString> &overrides) const;
};
