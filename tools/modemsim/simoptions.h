#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The largest firmware image --make-image writes: far above any real
// firmware, and small enough to stay harmless.
constexpr long long maxImageSize = 16LL * 1024 * 1024;

// The most modems one process plays (each takes a listening socket).
constexpr int maxFleetSize = 5000;

enum class DialResult { Connect, NoCarrier, Busy, Silent };

struct SimOptions
{
    // Links
    bool pty = false;
    std::string link; // symlink to the pty slave
    int tcpPort = -1; // -1: no TCP server

    // The modem
    std::string password = "1234";
    int hwVersion = 0x3C;
    std::vector<std::pair<std::string, std::string>> presets; // --set
    std::vector<std::pair<std::string, std::string>> infoItems; // --info
    int signalLevel = 21; // SYGN when it does not drift (0-31, 99 unknown)
    bool drift = false; // SYGN takes a seeded random walk
    int driftPeriodMs = 1000; // one more walk step per period (0: per answer only)
    unsigned long long seed = 1;
    std::string stateOut;
    std::string imageOut;

    // Faults, keyed by mnemonic
    std::set<std::string> silent;
    std::set<std::string> loseAnswer; // carried out, but the answer is never sent
    std::map<std::string, int> errors;
    std::set<std::string> garbage;
    std::set<std::string> longLine;
    std::set<std::string> keepOld; // settings a PUT acknowledges but leaves unchanged
    bool neverAnswers = false; // --fault silent
    bool refusesPassword = false; // --fault badpass
    bool dropsMidOperation = false; // --fault drop
    int latencyMs = 0; // every answer leaves this much later
    int trickleMs = 0;
    std::map<std::string, int> drip; // answers of CMD ("*": all) leave a byte every N ms
    bool echoes = false; // --fault echo: after the login every line comes back first
    bool answersStop = false; // --answer-stop: STOP is answered "OK" (the tool reads none)
    long long dropAfter = -1;
    int dropAtBlock = -1;
    bool pace = false;

    // Restarts: after RST the modem is away (TCP refused, the pty silent)
    int resetMs = 0; // this long, then it answers again
    std::set<std::string> networkApns; // --network-apn: APN1 outside it after a reset: never back
    int backFactor = 1; // --fault late-back: away 3 x resetMs
    bool neverBack = false; // --fault never-back

    // Local AT modem in front of the line
    bool atModem = false;
    bool atEcho = false;
    std::string atConnect = "CONNECT 9600";
    DialResult atDial = DialResult::Connect;
    int atGuardMs = 1000;
    int atDropAfterCommands = 0;
    bool atIgnoresHangUp = false; // +++ goes to the modem as data, so ATH0 does too

    // Electricity meter in front of the line
    bool meter = false;
    std::string meterPassword;
    int meterIdleMs = 5000;
    bool meterTransparent = false;
    bool meterNeverTransparent = false;
    bool meterBadAnswer = false;

    // Fleet: many modems, each on its own loopback TCP port
    int fleetSize = 0; // 0: one modem
    int tcpBase = 0; // first port; 0: any free port for each
    std::string fleetCsv;
    std::string fleetFaults;
    std::string fleetStateDir;

    bool quiet = false;

    // Image maker
    std::string makeImage;
    int makeImageHw = -1;
    long long makeImageSize = -1;
};

// Applies one fault by name, as --fault and --fleet-faults spell it:
// "silent", "badpass", "drop", "echo", "drip=MS", "late-back", "never-back" or
// "keep-old=KEY". False for an unknown name.
bool applyFault(SimOptions &options, const std::string &fault);

// Parses the command line; on --help prints the usage and exits 0, on a bad
// option prints the reason and exits 2.
SimOptions parseOptions(int argc, char **argv);
