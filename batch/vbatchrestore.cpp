#include "batch/vbatchrestore.h"

VBatchRestore::Verdict VBatchRestore::judge(const VBatchResult &result)
{
    if (result.needsVisit)
        return Verdict::Visit;
    if (result.status != VBatchResult::Status::Failed || result.backupFile.isEmpty())
        return Verdict::NotNeeded;
    const int step = VBatchStep::fromName(result.step);
    if (step == VBatchStep::Write && result.keysWritten > 0)
        return Verdict::Restore;
    // A verify that differs, or a modem back after reset with other values.
    if ((step == VBatchStep::Verify || step == VBatchStep::Reset) && !result.differences.isEmpty())
        return Verdict::Restore;
    return Verdict::NotNeeded;
}
