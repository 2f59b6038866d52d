#pragma once

// The fixed-step wait the benchmarks put beside the channels' own: about
// ms milliseconds in 20 ms slices, each slept through whatever arrives,
// with the pending events processed before each slice.
void delayWithEvents(int ms);
