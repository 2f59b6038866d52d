#pragma once

// The signal monitor polls through the modem session and so lives in
// workflow/. This name stays only until the command line's monitor verb
// includes workflow/vsignalmonitor.h; delete it then.
#include "workflow/vsignalmonitor.h"
