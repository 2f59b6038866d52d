#pragma once

// Waits about ms milliseconds in 20 ms slices, processing pending events
// before each slice, so the window stays alive during fixed pauses.
void delayWithEvents(int ms);
