#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct VBatchPlan;

// How a run is rolled out, as a front end's fields give it: waves, the halt
// rule, the come-back check after reset, restore on failure, a pause for
// approval and a maintenance window. applyTo() reads the texts with the
// same rules as the command line's options and checks them against the
// plan's steps, so that the batch window holds no roll-out rule of its own.
struct VBatchRolloutChoices
{
    Q_DECLARE_TR_FUNCTIONS(VBatchRolloutChoices)

public:
    QString waves; // "1,10,10%,rest"; empty: one wave
    bool halt = false; // the halt rule is on
    double haltPercent = DefaultHaltPercent;
    int haltMinimum = 1;
    QString comeBack; // "10m"; empty: the reset ends the row
    bool restoreOnFailure = false;
    int pauseAfterWave = 0; // from 1; 0: no pause
    QString window; // "01:00-05:00"; empty: any time
    QString windowTimeZone; // empty: local time
    bool windowEndStops = false;

    // The share the command line halts at when waves are given.
    static constexpr double DefaultHaltPercent = 5;

    // Fills the plan's roll-out from the choices; plan->steps must be set.
    // Returns the findings (translated), each naming the choice; empty
    // when the run may start.
    QStringList applyTo(VBatchPlan *plan) const;
    // The run may end before every row has run (a halt, a pause, the end of
    // the window), to be gone on with from its report.
    bool mayStopEarly() const;
};
