#pragma once

#include <chrono>
#include <string>

// The exchange log goes to stderr, one line per event, so that a test can
// follow it while the simulator runs. Bytes are written with C-style escapes
// (\r, \n, \t, \\ and \xNN for everything outside printable ASCII), which
// keeps every line on one line and lets a reader get the exact bytes back.

using SimClock = std::chrono::steady_clock;

std::string escapeBytes(const std::string &bytes);
void logLine(const std::string &line);
void logBytes(const char *tag, const std::string &bytes);
void logEvent(const std::string &text); // "# text"
// Off, nothing is written (the fuzz target; --quiet).
void setLogEnabled(bool enabled);
// Put before every line until changed: a fleet modem's name and a blank.
void setLogPrefix(const std::string &prefix);

inline long long msSince(SimClock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(SimClock::now() - t).count();
}
