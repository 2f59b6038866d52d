#pragma once

#include "simlog.h"

#include <cstdint>
#include <string>

// Small deterministic random numbers (splitmix64): the same seed gives the
// same fleet and the same signal walk on every machine.
class SimRandom
{
public:
    explicit SimRandom(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next();
    int below(int n) { return int(next() % std::uint64_t(n)); } // 0 ... n-1

private:
    std::uint64_t m_state;
};

// The signal quality the INFO answer reports as SYGN ("rssi,ber" on the
// 0-31 scale, "99,99" when unknown). Fixed unless drift is on: then the
// level takes a random walk step at every answer and one more for every
// drift period that has gone by, and now and then a step reports 99.
class SignalQuality
{
public:
    SignalQuality(int fixedLevel, bool drift, std::uint64_t seed, int periodMs);
    std::string next();

    static constexpr int unknown = 99;

private:
    int step();

    const int m_fixedLevel;
    const bool m_drift;
    const int m_periodMs;
    SimRandom m_random;
    int m_level;
    SimClock::time_point m_last;
};
