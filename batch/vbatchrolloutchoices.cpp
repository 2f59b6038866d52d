/*
 * Turns the roll-out fields into plan settings and collects what is wrong with them. Every choice
 * is looked at even after a finding, so one call can report several mistakes. Each setting is
 * reset or overwritten, so nothing of an earlier call stays in the plan.
 */
#include "batch/vbatchrolloutchoices.h"

#include "batch/vbatchcomeback.h"
#include "batch/vbatchplan.h"

QStringList VBatchRolloutChoices::applyTo(VBatchPlan *plan) const
{
    QStringList findings;
    QString error;
    plan->waves = VBatchWavePlan();
    if (!waves.trimmed().isEmpty() && !VBatchWavePlan::parse(waves.trimmed(), &plan->waves, &error))
        findings << tr("Waves: %1").arg(error);
    // Both 0 and 100 are accepted. Written as a negated range, the test also catches a value that
    // is not a number.
    if (halt && !(haltPercent >= 0 && haltPercent <= 100))
        findings << tr("Halt: the share must be from 0% to 100%");
    else if (halt && haltMinimum < 1)
        findings << tr("Halt: the number of failed modems must be from 1");
    // With the rule off the share is -1, which no accepted choice can be; the minimum is kept at 1
    // or more even after a finding.
    plan->halt.setThreshold(halt ? haltPercent : -1, qMax(1, haltMinimum));
    plan->comeBackMs = 0;
    if (!comeBack.trimmed().isEmpty()) {
        // The reset step is asked for only once the time itself could be read.
        if (!VBatchComeBack::parseTimeout(comeBack.trimmed(), &plan->comeBackMs, &error))
            findings << tr("Come back within: %1").arg(error);
        else if (!plan->has(VBatchStep::Reset))
            findings << tr("the come-back check needs the reset step");
    }
    plan->restoreOnFailure = restoreOnFailure;
    if (restoreOnFailure && !plan->has(VBatchStep::Backup))
        findings << tr("restore on failure needs the backup step in the same run");
    // A negative number counts as no pause.
    plan->pauseAfterWave = qMax(0, pauseAfterWave);
    if (plan->pauseAfterWave > 0 && plan->waves.isEmpty())
        findings << tr("a pause after a wave needs waves");
    plan->window = VBatchWindow();
    plan->windowEndStops = false;
    if (!window.trimmed().isEmpty()) {
        if (!VBatchWindow::parse(window.trimmed(), windowTimeZone.trimmed(), &plan->window, &error))
            findings << tr("Maintenance window: %1").arg(error);
        // Copied only when a window is given; without one the plan keeps false, whatever the field
        // says.
        plan->windowEndStops = windowEndStops;
    } else if (!windowTimeZone.trimmed().isEmpty()) {
        findings << tr("a time zone needs a maintenance window");
    }
    return findings;
}

bool VBatchRolloutChoices::mayStopEarly() const
{
    // Works from the fields alone, so it needs no applyTo() before it. Ending with the window
    // counts only when a window is given.
    return halt || pauseAfterWave > 0 || (!window.trimmed().isEmpty() && windowEndStops);
}
