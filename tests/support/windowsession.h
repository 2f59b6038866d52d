#pragma once

#include "channels/progresssink.h"
#include "workflow/vmodemsession.h"

// The session the window keeps around its channel, as MainWindow makes it
// (its progress set): a service dialog is opened with it as the window
// opens one. A null channel is a window with none.
class WindowSession : public VModemSession
{
public:
    explicit WindowSession(VChannel *channel, ProgressSink *progress = nullptr)
        : VModemSession(channel)
    {
        setProgress(progress);
    }
};
