/*
 * Catches a random walk up with the clock on each request and formats only the last step's result
 * as text.
 */
#include "simsignal.h"

#include <algorithm>

std::uint64_t SimRandom::next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// m_random must stay declared before m_level, whose starting value of 8 to 27 is drawn from it.
SignalQuality::SignalQuality(int fixedLevel, bool drift, std::uint64_t seed, int periodMs)
    : m_fixedLevel(fixedLevel)
    , m_drift(drift)
    , m_periodMs(periodMs)
    , m_random(seed)
    , m_level(8 + m_random.below(20))
    , m_last(SimClock::now())
{
}

int SignalQuality::step()
{
    // One step in twenty the module cannot tell (99); the level stays where it was.
    if (m_random.below(20) == 0)
        return unknown;
    m_level = std::clamp(m_level + m_random.below(5) - 2, 0, 31);
    return m_level;
}

std::string SignalQuality::next()
{
    int level = m_fixedLevel;
    if (m_drift) {
        long long steps = 1;
        if (m_periodMs > 0) {
            const long long periods = msSince(m_last) / m_periodMs;
            // Advancing by whole periods keeps the remainder: at a 1000 ms period, 2500 ms gives
            // three steps and leaves 500 ms for the next call.
            m_last += std::chrono::milliseconds(periods * m_periodMs);
            steps += std::min(periods, 1000LL); // enough to forget the old level
        }
        for (long long i = 0; i < steps; ++i)
            level = step();
    }
    return level == unknown ? "99,99" : std::to_string(level) + ",0";
}
