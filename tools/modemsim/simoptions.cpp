/*
 * Turns the command line into one SimOptions record. parseOptions walks the arguments once from
 * left to right, hands the raw text to small converters that check it, and stores the result in a
 * field. A fault name goes through applyFault, which sets the same kind of fields as the single
 * switches do. Rules that concern several options are checked only after the walk, so the order in
 * which the user gives them does not matter there. Bad input ends the process inside fail, so the
 * converters need no error result; applyFault instead returns false and leaves the message to its
 * caller.
 */
#include "simoptions.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One string joined from adjacent literals. The defaults and limits in it are typed by hand and
// nothing in the code below ties them to the fields of SimOptions, so a changed default or a new
// option has to be entered here as well.
const char usage[] = "Usage: modemsim [options]\n"
                     "Plays a Velkora modem on a pseudo-terminal and/or a TCP port of 127.0.0.1.\n"
                     "Prints \"PTY <slave path>\", \"LINK <path>\", \"TCP <port>\" and \"READY\" on stdout,\n"
                     "then logs the exchange on stderr (RX/TX lines with C-style escapes).\n"
                     "\n"
                     "Links:\n"
                     "  --pty                     create a pseudo-terminal (the default without --tcp)\n"
                     "  --link PATH               also place a symlink to the pty slave at PATH\n"
                     "  --tcp PORT                listen on 127.0.0.1:PORT, one client after another\n"
                     "                            (0 = any free port, printed as \"TCP <port>\")\n"
                     "\n"
                     "The modem:\n"
                     "  --password PW             modem password (default 1234)\n"
                     "  --hw-version HH           hardware version, two hex digits (default 3C)\n"
                     "  --set KEY=VALUE           start value of a setting, also restored by DEF/ERS\n"
                     "                            (repeatable)\n"
                     "  --info CODE=VALUE         replace or add an INFO item (repeatable)\n"
                     "  --fixed-signal LEVEL      signal quality in the INFO answer (SYGN), 0-31 or 99\n"
                     "                            for unknown (default 21)\n"
                     "  --drift                   the signal quality drifts: a random walk step at\n"
                     "                            every INFO answer and every drift period, now and\n"
                     "                            then 99 (unknown)\n"
                     "  --drift-period-ms N       one more walk step per N ms (default 1000; 0 = only\n"
                     "                            one step per INFO answer)\n"
                     "  --seed N                  seed of the drift (default 1)\n"
                     "  --state-out FILE          after every change write the settings as KEY=value\n"
                     "                            lines and \"#password=<pw>\" to FILE (atomic rename)\n"
                     "  --image-out FILE          write the received firmware image to FILE (after\n"
                     "                            every block and at ENF)\n"
                     "\n"
                     "Faults (CMD is a mnemonic such as WRX, STOP, GET, PUT, RST, BLK; a faulted\n"
                     "command is not carried out):\n"
                     "  --silent CMD              send no answer\n"
                     "  --error CMD:CODE          answer \"ERROR: CODE\\r\\n\"\n"
                     "  --garbage CMD             answer a garbage line \"#?GARBAGE?#\\r\\n\"\n"
                     "  --long-line CMD           answer 1024 bytes without a line feed\n"
                     "  --keep-old KEY            PUT answers OK but KEY keeps its old value, so a\n"
                     "                            read-back differs in exactly that key (repeatable)\n"
                     "  --fault FAULT             one of the fleet's faults for this modem: silent\n"
                     "                            (never answers), badpass (ERROR: 0 to every\n"
                     "                            password), drop (after a login the next command\n"
                     "                            drops the link, GET and INFO after half their\n"
                     "                            lines), keep-old=KEY (as --keep-old), echo (after\n"
                     "                            a login every line comes back before its answer,\n"
                     "                            as over a loopback plug), drip=MS (every answer\n"
                     "                            leaves a byte every MS ms, as --drip *:MS),\n"
                     "                            late-back (after RST away 3 x --reset-ms),\n"
                     "                            never-back (after RST never answers again until\n"
                     "                            restarted)\n"
                     "  --latency MS              every answer leaves MS ms later, as over a mobile\n"
                     "                            network\n"
                     "  --trickle-ms N            wait N ms between the bytes it sends\n"
                     "  --drip CMD:MS             the answer to CMD (* = every answer) leaves one\n"
                     "                            byte every MS ms (repeatable)\n"
                     "  --answer-stop             answer STOP with OK (the tool reads no answer)\n"
                     "  --lose-answer CMD         carry CMD out but send no answer\n"
                     "  --drop-after N            drop the link after N received bytes (once): a TCP\n"
                     "                            client is disconnected; on the pty the modem stops\n"
                     "                            answering until the port is closed and reopened\n"
                     "  --drop-at-block N         drop the link (as above) when block N arrives\n"
                     "  --pace                    send and take bytes at the line rate that the tool\n"
                     "                            set on the pty (10 bits per byte)\n"
                     "\n"
                     "Restarts (RST is answered OK, then the modem restarts):\n"
                     "  --reset-ms N              after RST the modem is away for N ms: the TCP client\n"
                     "                            is disconnected and connections are refused, the pty\n"
                     "                            is silent; then it answers again (default 0: at once)\n"
                     "  --network-apn LIST        the APNs the network knows (comma-separated): a modem\n"
                     "                            whose APN1 is not among them after a reset never\n"
                     "                            comes back until the simulator is restarted\n"
                     "  With either, the state file also holds \"#puts=N\" (PUT packets stored),\n"
                     "  \"#resets=N\" and \"#away=no|yes|never\".\n"
                     "\n"
                     "Fleet: N independent modems in one process, each on its own port of\n"
                     "127.0.0.1, with its own password, hardware version and settings (all\n"
                     "deterministic from --seed and the modem's number):\n"
                     "  --fleet N                 play N modems named m001, m002, ...; prints\n"
                     "                            \"MODEM <name> <port>\" for each, then \"READY fleet N\"\n"
                     "  --fleet-csv FILE          write the job list: name,connection,password with\n"
                     "                            connection tcp:127.0.0.1:PORT; the faults go to\n"
                     "                            FILE.faults (name,fault)\n"
                     "  --tcp-base PORT           modem i listens on PORT+i-1 (default 0: any free port)\n"
                     "  --fleet-faults SPEC       faults by share or count, e.g.\n"
                     "                            silent=2%,badpass=1%,drop=1%,keep-old=APN1:1%\n"
                     "                            (a bare number is a count of modems)\n"
                     "  --fleet-state-dir DIR     write each modem's state to DIR/<name>.state\n"
                     "  --quiet                   no log on stderr\n"
                     "\n"
                     "Local AT modem in front of the pty (CSD dial-up):\n"
                     "  --atmodem                 enable it\n"
                     "  --at-echo                 echo each command line before the answer\n"
                     "  --at-connect TEXT         answer to ATD (default \"CONNECT 9600\")\n"
                     "  --at-dial RESULT          connect (default), nocarrier, busy or silent\n"
                     "  --at-guard-ms N           silence before \"+++\" (default 1000)\n"
                     "  --at-ignore-hangup        ignore +++ (it goes to the modem as data, and\n"
                     "                            ATH0 after it): the call cannot be hung up\n"
                     "  --at-drop-after-commands N  end each call with NO CARRIER after N modem\n"
                     "                            commands (default 0 = never)\n"
                     "\n"
                     "Electricity meter in front of the pty (optical port, IEC 62056-21):\n"
                     "  --meter PASSWORD          enable it; PASSWORD is the P1 password (8 chars)\n"
                     "  --meter-idle-ms N         transparent mode ends after N ms without received\n"
                     "                            bytes (default 5000, 0 = never)\n"
                     "  --meter-transparent       already transparent at start\n"
                     "  --meter-never-transparent answer W1 but stay a meter\n"
                     "  --meter-bad-answer        answer W1 with 4 bytes instead of 5 (stays a meter)\n"
                     "\n"
                     "Firmware image maker:\n"
                     "  --make-image FILE --hw HH --size N\n"
                     "                            write N pseudo-random bytes whose byte at offset\n"
                     "                            1280 is HH XOR 0x5A, then exit\n"
                     "\n"
                     "  --help                    this text\n";

// Ends the process with status 2 and a message on stderr, while --help uses stdout and status 0.
// Because it never returns, callers go on after a failed check as if the value were good, with no
// else branch or dummy result. The message needs no newline of its own.
[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "modemsim: %s (see --help)\n", why.c_str());
    std::exit(2);
}

// Converts decimal text to a number from 0 to LLONG_MAX. The option name is only used in the error
// message. Negative numbers are refused here, which lets the callers check just an upper limit and
// lets parseOptions use negative field values for "not given".
long long toNumber(const std::string &option, const std::string &text)
{
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // make a good number fail.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The end pointer catches trailing text: for "12x" it stops at the "x". Empty text needs its
    // own test, because there the pointer already rests on the final null and the result would
    // pass as 0. An overflowing number comes back clamped, so only ERANGE gives it away.
    if (text.empty() || *end != '\0' || v < 0 || errno == ERANGE)
        fail(option + " needs a number, not \"" + text + "\"");
    return v;
}

// As toNumber, but limited to 0 to INT_MAX. The check is made on the long long, before the
// conversion could change the value.
int toInt(const std::string &option, const std::string &text)
{
    const long long v = toNumber(option, text);
    if (v > INT_MAX)
        fail(option + " " + text + " is too large");
    return int(v);
}

// Converts one or two hex digits to 0 to 255: "3C" gives 60 and "5" gives 5. The length limit also
// keeps out longer forms such as "0x3C", which strtol would accept in base 16.
int toHexByte(const std::string &option, const std::string &text)
{
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 16);
    if (text.empty() || text.size() > 2 || *end != '\0' || v < 0 || v > 255)
        fail(option + " needs two hex digits, not \"" + text + "\"");
    return int(v);
}

// Splits at the first separator, so the value may contain more of them: "A=b=c" gives "A" and
// "b=c". An empty key is refused, but an empty value is allowed: "A=" gives "A" and "".
std::pair<std::string, std::string> splitAt(const std::string &option, const std::string &text, char sep)
{
    size_t pos = text.find(sep);
    if (pos == std::string::npos || pos == 0)
        fail(option + " needs KEY" + sep + "VALUE, not \"" + text + "\"");
    return {text.substr(0, pos), text.substr(pos + 1)};
}

} // namespace

// Sets the fields for one named fault and returns false, with the options unchanged, when the name
// is unknown or its argument is missing. Each call touches only the fields of its own fault, so
// several faults can be combined on one record. "drip=20" stores 20 under "*", the same entry that
// --drip *:20 writes, so the later of the two wins. Its text must be digits only and shorter than
// 12 characters in all; that leaves at most six digits, 999999, which stoi can always convert.
bool applyFault(SimOptions &options, const std::string &fault)
{
    // The "=" is part of the prefix, so its length is also the offset of the key: "keep-old=APN1"
    // yields "APN1". The size test in the branch below turns down "keep-old=" without a key.
    const std::string keepOld = "keep-old=";
    if (fault == "silent")
        options.neverAnswers = true;
    else if (fault == "badpass")
        options.refusesPassword = true;
    else if (fault == "drop")
        options.dropsMidOperation = true;
    else if (fault == "echo")
        options.echoes = true;
    else if (fault.compare(0, 5, "drip=") == 0 && fault.size() > 5
             && fault.find_first_not_of("0123456789", 5) == std::string::npos && fault.size() < 12)
        options.drip["*"] = std::stoi(fault.substr(5));
    else if (fault == "late-back")
        options.backFactor = 3;
    else if (fault == "never-back")
        options.neverBack = true;
    else if (fault.compare(0, keepOld.size(), keepOld) == 0 && fault.size() > keepOld.size())
        options.keepOld.insert(fault.substr(keepOld.size()));
    else
        return false;
    return true;
}

// Returns only when the options have passed the checks. The steps after the loop depend on their
// order: the fleet rules come first and return early, then the pty default is applied, and only
// then are the switches that need a pty checked.
SimOptions parseOptions(int argc, char **argv)
{
    SimOptions o;
    // These three flags remember that an option was given at all. The stored value cannot tell,
    // since the user may pass exactly the default, such as --password 1234, and that must still
    // clash with --fleet.
    bool fixedSignal = false;
    bool passwordGiven = false;
    bool hwGiven = false;
    // Starts at 1 to skip the program name. The index also moves inside value(), so an option with
    // an argument uses up two entries.
    for (int i = 1; i < argc; ++i) {
        // A copy of the option's name, because value() advances i and the messages must still name
        // the option and not its argument.
        const std::string opt = argv[i];
        // Takes the next argument and moves i past it, which is why it captures by reference. Call
        // it once per option; branches that need the text twice keep it in a local. The argument
        // is taken whatever it looks like: in "--link --tcp" the path becomes "--tcp".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(opt + " needs a value");
            return argv[++i];
        };
        if (opt == "--help" || opt == "-h") {
            // fputs prints the text as it is. As a printf format, the percent signs in the
            // --fleet-faults example would be read as conversions.
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (opt == "--pty") {
            o.pty = true;
        } else if (opt == "--link") {
            o.link = value();
            // The symlink points to the pty slave, so a link requires a pty. Without this line,
            // --link together with --tcp would leave the pty off, as the default below applies
            // only when no port is given.
            o.pty = true;
        } else if (opt == "--tcp") {
            // Kept as long long until the range check is done, so a huge number is refused and not
            // cut down to a valid port. 0 passes and asks for any free port; "no --tcp" is
            // therefore a negative tcpPort.
            long long p = toNumber(opt, value());
            if (p > 65535)
                fail("--tcp port out of range");
            o.tcpPort = int(p);
        } else if (opt == "--password") {
            o.password = value();
            passwordGiven = true;
        } else if (opt == "--hw-version") {
            o.hwVersion = toHexByte(opt, value());
            hwGiven = true;
        } else if (opt == "--set") {
            // Repeated options are appended in command-line order, and a key given twice stays in
            // the list twice.
            o.presets.push_back(splitAt(opt, value(), '='));
        } else if (opt == "--info") {
            o.infoItems.push_back(splitAt(opt, value(), '='));
        } else if (opt == "--fixed-signal") {
            const std::string v = value();
            o.signalLevel = toInt(opt, v);
            // 99 lies outside the scale of 0 to 31 and stands for an unknown level, so it is let
            // through separately.
            if (o.signalLevel > 31 && o.signalLevel != 99)
                fail("--fixed-signal takes 0 to 31 or 99, not \"" + v + "\"");
            fixedSignal = true;
        } else if (opt == "--drift") {
            o.drift = true;
        } else if (opt == "--drift-period-ms") {
            o.driftPeriodMs = toInt(opt, value());
        } else if (opt == "--seed") {
            // toNumber returns nothing below 0, so the cast to unsigned keeps the value.
            o.seed = (unsigned long long)toNumber(opt, value());
        } else if (opt == "--state-out") {
            o.stateOut = value();
        } else if (opt == "--image-out") {
            o.imageOut = value();
        } else if (opt == "--silent") {
            o.silent.insert(value());
        } else if (opt == "--error") {
            // "GET:5" stores 5 under "GET". Giving the same command again replaces its code.
            // "GET:" passes the split but then fails in toInt, because its number is empty.
            auto kv = splitAt(opt, value(), ':');
            o.errors[kv.first] = toInt(opt, kv.second);
        } else if (opt == "--garbage") {
            o.garbage.insert(value());
        } else if (opt == "--long-line") {
            o.longLine.insert(value());
        } else if (opt == "--keep-old") {
            o.keepOld.insert(value());
        } else if (opt == "--fault") {
            const std::string v = value();
            // applyFault does not end the process itself, so its result must be tested here. The
            // names in the message repeat its branches and have to be extended with them.
            if (!applyFault(o, v))
                fail("--fault takes silent, badpass, drop, echo, drip=MS, late-back, never-back or keep-old=KEY, not \""
                     + v + "\"");
        } else if (opt == "--latency") {
            o.latencyMs = toInt(opt, value());
        } else if (opt == "--fleet") {
            const std::string v = value();
            o.fleetSize = toInt(opt, v);
            // 0 is refused because a fleetSize of 0 means "no fleet" in the checks after the loop.
            if (o.fleetSize < 1 || o.fleetSize > maxFleetSize)
                fail("--fleet takes 1 to " + std::to_string(maxFleetSize) + " modems, not " + v);
        } else if (opt == "--fleet-csv") {
            o.fleetCsv = value();
        } else if (opt == "--tcp-base") {
            // 0 is accepted and means the same as leaving the option out; the later checks look
            // only at a base above 0.
            const long long p = toNumber(opt, value());
            if (p > 65535)
                fail("--tcp-base port out of range");
            o.tcpBase = int(p);
        } else if (opt == "--fleet-faults") {
            o.fleetFaults = value();
        } else if (opt == "--fleet-state-dir") {
            o.fleetStateDir = value();
        } else if (opt == "--quiet") {
            o.quiet = true;
        } else if (opt == "--drip") {
            const std::string v = value();
            // Splits at the last colon, unlike splitAt, so the command part may itself contain
            // one. "*:20" gives the key "*" and 20 ms.
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0)
                fail("--drip needs CMD:MS, not \"" + v + "\"");
            o.drip[v.substr(0, colon)] = toInt(opt, v.substr(colon + 1));
        } else if (opt == "--lose-answer") {
            o.loseAnswer.insert(value());
        } else if (opt == "--answer-stop") {
            o.answersStop = true;
        } else if (opt == "--at-ignore-hangup") {
            o.atIgnoresHangUp = true;
        } else if (opt == "--trickle-ms") {
            o.trickleMs = toInt(opt, value());
        } else if (opt == "--drop-after") {
            o.dropAfter = toNumber(opt, value());
        } else if (opt == "--drop-at-block") {
            o.dropAtBlock = toInt(opt, value());
        } else if (opt == "--pace") {
            o.pace = true;
        } else if (opt == "--reset-ms") {
            o.resetMs = toInt(opt, value());
        } else if (opt == "--network-apn") {
            const std::string v = value();
            size_t start = 0;
            // Cuts the list at its commas and skips empty entries. For "a,,b" it inserts "a",
            // finds nothing between positions 2 and 2, then inserts "b" and moves start to 5, past
            // the size of 4, which ends the loop. With a trailing comma, start equals the size
            // once more and adds nothing.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                if (comma == std::string::npos)
                    comma = v.size();
                if (comma > start)
                    o.networkApns.insert(v.substr(start, comma - start));
                start = comma + 1;
            }
            // Catches a list such as "," or an empty argument, which would otherwise look as if
            // the option had not been given. Names from an earlier --network-apn are still in the
            // set and count here.
            if (o.networkApns.empty())
                fail("--network-apn needs a comma-separated list of APNs");
        } else if (opt == "--atmodem") {
            o.atModem = true;
        } else if (opt == "--at-echo") {
            o.atEcho = true;
        } else if (opt == "--at-connect") {
            o.atConnect = value();
        } else if (opt == "--at-dial") {
            const std::string v = value();
            // The four words are matched exactly; anything else is an error and does not fall back
            // to the default.
            if (v == "connect")
                o.atDial = DialResult::Connect;
            else if (v == "nocarrier")
                o.atDial = DialResult::NoCarrier;
            else if (v == "busy")
                o.atDial = DialResult::Busy;
            else if (v == "silent")
                o.atDial = DialResult::Silent;
            else
                fail("--at-dial takes connect, nocarrier, busy or silent");
        } else if (opt == "--at-guard-ms") {
            o.atGuardMs = toInt(opt, value());
        } else if (opt == "--at-drop-after-commands") {
            o.atDropAfterCommands = toInt(opt, value());
        } else if (opt == "--meter") {
            o.meter = true;
            // The password is read in the same branch that enables the meter, so the meter cannot
            // be switched on without an argument for it.
            o.meterPassword = value();
        } else if (opt == "--meter-idle-ms") {
            o.meterIdleMs = toInt(opt, value());
        } else if (opt == "--meter-transparent") {
            o.meterTransparent = true;
        } else if (opt == "--meter-never-transparent") {
            o.meterNeverTransparent = true;
        } else if (opt == "--meter-bad-answer") {
            o.meterBadAnswer = true;
        } else if (opt == "--make-image") {
            o.makeImage = value();
        } else if (opt == "--hw") {
            // The result is 0 to 255, which leaves negative values free to mean that --hw was not
            // given.
            o.makeImageHw = toHexByte(opt, value());
        } else if (opt == "--size") {
            o.makeImageSize = toNumber(opt, value());
        } else {
            fail("unknown option " + opt);
        }
    }
    // Image making needs both numbers. 0 is valid for each of them, so a missing one is recognised
    // by its negative value.
    if (!o.makeImage.empty() && (o.makeImageHw < 0 || o.makeImageSize < 0))
        fail("--make-image needs --hw and --size");
    if (fixedSignal && o.drift)
        fail("--fixed-signal and --drift exclude each other");
    // Checked after the loop so that --meter-transparent may stand before --meter on the command
    // line.
    if ((o.meterTransparent || o.meterNeverTransparent || o.meterBadAnswer) && !o.meter)
        fail("the --meter-* switches need --meter");
    // A fleet has its own set of rules and returns before the pty default below, which would
    // otherwise switch on a pty, since a fleet never has a tcpPort.
    if (o.fleetSize > 0) {
        if (o.fleetCsv.empty())
            fail("--fleet needs --fleet-csv FILE for the job list");
        // --link needs no test of its own, because it has already set pty.
        if (o.pty || o.tcpPort >= 0 || o.atModem || o.meter)
            fail("--fleet serves TCP only: leave out --pty, --link, --tcp, --atmodem and --meter");
        if (passwordGiven || hwGiven)
            fail("in a fleet passwords and hardware versions come from --seed; leave out --password and --hw-version");
        if (!o.stateOut.empty() || !o.imageOut.empty())
            fail("in a fleet use --fleet-state-dir instead of --state-out; --image-out is for one modem");
        // The last modem listens on base + size - 1. With 100 modems a base of 65436 just fits,
        // ending at 65535, while 65437 is refused. With base 0 there is no fixed range to check.
        if (o.tcpBase > 0 && o.tcpBase + o.fleetSize - 1 > 65535)
            fail("--tcp-base leaves too few ports for the fleet");
        return o;
    }
    // Without --fleet these options would have no modems to apply to, so they are reported and not
    // silently ignored.
    if (!o.fleetCsv.empty() || !o.fleetFaults.empty() || !o.fleetStateDir.empty() || o.tcpBase > 0)
        fail("--fleet-csv, --fleet-faults, --fleet-state-dir and --tcp-base need --fleet N");
    // With no TCP port the pty is the only way to reach the modem, so it is switched on even if
    // nobody asked for it.
    if (o.tcpPort < 0)
        o.pty = true;
    // Has to follow the default above: --atmodem alone gets its pty there and passes. The error
    // remains for --tcp with --atmodem or --meter but neither --pty nor --link.
    if ((o.atModem || o.meter) && !o.pty)
        fail("--atmodem and --meter sit in front of the pty; add --pty");
    return o;
}
