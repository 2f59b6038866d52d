#pragma once

// How a piece of work on a modem ended: the one list that the workflow's
// outcomes (VOutcome::Kind), the batch reports and the inventory's records
// (VInventory::Outcome) share.
enum class VOutcomeKind {
    Done, // it went through
    Refused, // the modem refused or answered wrongly, or it could not go on for a reason retrying will not mend
    LoginRefused, // the modem answered the login with a refusal: retrying may lock it
    LinkFailed, // the link could not be opened or failed under the work
    Cancelled, // the user or the run asked to stop
    Mismatch, // the values read back differ from those expected
    Failed, // an ending recorded without its kind (a batch report of an earlier version)
};
