/*
 * Turns one set of common options into a list of fleet members, with passwords, settings and
 * faults of their own, and writes the two CSV files that describe them. planFleet first parses the
 * fault list into counts, then builds the members in number order, and last deals the faults out
 * along a shuffled order. The random draws all start from the common seed, so the same options
 * plan the same fleet. The caller has to fill in the ports between planFleet and writeFleetFiles,
 * because the job list contains them.
 */
#include "simfleet.h"

#include "simfiles.h"
#include "simsignal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// One parsed item of the fault list: with 200 modems "silent=2%" becomes the fault "silent" and
// the count 4.
struct FaultCount
{
    std::string fault;
    // Already rounded to whole modems, so a small share of a small fleet can be 0.
    int count;
};

// "silent=2%,badpass=1%,drop=3,keep-old=APN1:1%": a share of the fleet
// (rounded to whole modems) or, without '%', a number of modems.
bool parseFaults(const std::string &spec, int fleetSize, std::vector<FaultCount> &out, std::string &error)
{
    int total = 0;
    size_t start = 0;
    while (start < spec.size()) {
        size_t comma = spec.find(',', start);
        if (comma == std::string::npos)
            comma = spec.size();
        const std::string item = spec.substr(start, comma - start);
        // For the last item this lies past the end and stops the loop. A trailing comma is
        // therefore accepted, while an empty item between two commas fails the '=' check below.
        start = comma + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--fleet-faults: \"" + item + "\" is not FAULT=SHARE";
            return false;
        }
        std::string fault = item.substr(0, eq);
        std::string amount = item.substr(eq + 1);
        // These two carry an argument before the amount. "keep-old=APN1:1%" is split at its last
        // colon into the fault "keep-old=APN1" and the amount "1%".
        if (fault == "keep-old" || fault == "drip") {
            const size_t colon = amount.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                error = "--fleet-faults: \"" + item + "\" is not " + fault
                        + (fault == "drip" ? "=MS:SHARE" : "=KEY:SHARE");
                return false;
            }
            fault += '=' + amount.substr(0, colon);
            amount = amount.substr(colon + 1);
        }
        // Applied to throwaway options only to learn whether the fault is valid, so that a bad
        // list is refused before any member is built.
        SimOptions scratch;
        if (!applyFault(scratch, fault)) {
            error = "--fleet-faults: unknown fault \"" + fault
                    + "\" (silent, badpass, drop, echo, drip=MS, late-back, never-back, keep-old=KEY)";
            return false;
        }
        const bool share = !amount.empty() && amount.back() == '%';
        if (share)
            amount.pop_back();
        char *end = nullptr;
        const double value = std::strtod(amount.c_str(), &end);
        // Written as !(value >= 0) so that a NaN, which strtod accepts as text, is refused too.
        if (amount.empty() || *end != '\0' || !(value >= 0) || (share && value > 100)
            || (!share && (value != std::floor(value) || value > fleetSize))) {
            error = "--fleet-faults: \"" + item + "\" needs a share of 0% to 100% or a number of modems";
            return false;
        }
        // In a fleet of 30, 2% is 0.6 and becomes one modem, while 1% is 0.3 and becomes none.
        const int count = int(share ? std::lround(fleetSize * value / 100.0) : value);
        total += count;
        out.push_back({fault, count});
    }
    // A modem gets at most one fault. planFleet walks its shuffled order by these counts and would
    // run past the end if they added up to more than the fleet.
    if (total > fleetSize) {
        error = "--fleet-faults asks for " + std::to_string(total) + " faulty modems in a fleet of "
                + std::to_string(fleetSize);
        return false;
    }
    return true;
}

// Numbers start at 1 and are as wide as the fleet size, at least three digits: index 0 is "m001"
// in a fleet of 20 and "m0001" in one of 1000.
std::string memberName(int index, int fleetSize)
{
    const size_t width = std::max<size_t>(3, std::to_string(fleetSize).size());
    std::string number = std::to_string(index + 1);
    return 'm' + std::string(width - number.size(), '0') + number;
}

// Pads with zeros but never cuts: a value longer than width comes back whole.
std::string digits(long long value, size_t width)
{
    std::string s = std::to_string(value);
    return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

} // namespace

bool planFleet(const SimOptions &common, std::vector<FleetMember> &fleet, std::string &error)
{
    const int n = common.fleetSize;
    std::vector<FaultCount> faults;
    if (!parseFaults(common.fleetFaults, n, faults, error))
        return false;

    fleet.clear();
    fleet.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Hashed once more: neighbouring seeds would otherwise give
        // overlapping sequences of the same generator.
        SimRandom random(SimRandom(common.seed * 0x100000001B3ull + std::uint64_t(i)).next());
        FleetMember m;
        m.name = memberName(i, n);
        SimOptions &o = m.options;
        o = common;
        static const char alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
        o.password.clear();
        // sizeof counts the closing NUL, hence the minus one: 32 characters to choose from.
        for (int k = 0; k < 8; ++k)
            o.password += alphabet[random.below(int(sizeof alphabet) - 1)];
        static const int hardware[] = {0x3C, 0x3D, 0x4A, 0x51};
        o.hwVersion = hardware[random.below(4)];
        const int zone = random.below(96) - 47;
        // Put in front of the common presets because Modem applies them in order and the last one
        // for a key wins, so a preset given for the whole fleet overrides these. The draws run in
        // the order written; adding or moving one changes the fleet that a seed gives.
        o.presets.insert(o.presets.begin(), {
                                                {"APN1", "internet." + m.name},
                                                {"LOG1", m.name},
                                                {"SWAP", std::to_string(5 + random.below(1436))},
                                                {"PTSR", std::to_string(1024 + random.below(64512))},
                                                {"DTHR", std::to_string(random.below(24))},
                                                {"NTPZ", (zone > 0 ? "+" : "") + std::to_string(zone)},
                                            });
        o.infoItems.insert(o.infoItems.begin(), {
                                                    {"IMEI", "35693803" + digits(i, 7)},
                                                    {"IMSI", "25001" + digits(i, 10)},
                                                });
        // Gives the modem a seed of its own, which its signal simulation starts from.
        o.seed = random.next();
        if (!common.fleetStateDir.empty())
            o.stateOut = common.fleetStateDir + '/' + m.name + ".state";
        fleet.push_back(std::move(m));
    }

    // Which modems are faulty is a shuffle of the fleet by the seed.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // The order does not depend on the fault list, so the members' passwords and settings stay the
    // same when only the faults change.
    SimRandom shuffle(SimRandom(common.seed ^ 0xF1EE7F1EE7ull).next());
    for (int i = n - 1; i > 0; --i)
        std::swap(order[size_t(i)], order[size_t(shuffle.below(i + 1))]);
    size_t next = 0;
    for (const FaultCount &f : faults) {
        for (int k = 0; k < f.count; ++k) {
            FleetMember &m = fleet[size_t(order[next++])];
            // With "silent=1,drop=2" the first modem in the shuffled order is silent and the next
            // two drop.
            m.fault = f.fault;
            applyFault(m.options, f.fault);
        }
    }
    return true;
}

bool writeFleetFiles(const std::string &csv, const std::vector<FleetMember> &fleet, std::string &error)
{
    std::string jobs = "name,connection,password\n";
    std::string faults = "name,fault\n";
    for (const FleetMember &m : fleet) {
        // Written without quoting: the names and generated passwords hold no comma.
        jobs += m.name + ",tcp:127.0.0.1:" + std::to_string(m.port) + ',' + m.options.password + '\n';
        if (!m.fault.empty())
            faults += m.name + ',' + m.fault + '\n';
    }
    // The job list goes first, so it may already be in place when writing the faults fails.
    for (const auto &file : {std::make_pair(csv, jobs), std::make_pair(csv + ".faults", faults)}) {
        if (!writeFileAtomically(file.first, file.second)) {
            error = "cannot write " + file.first;
            return false;
        }
    }
    return true;
}
