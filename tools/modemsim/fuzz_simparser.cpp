// libFuzzer target: arbitrary bytes arrive on the line of a freshly started
// simulated modem. The command parser and the modem behind it must neither
// crash nor answer anything but whole CR LF lines, and how the bytes are cut
// into reads must not change the answers. Built only with -DBRENOX_FUZZ=ON
// (clang); the seed corpus is fuzz_corpus/.

#include "simlog.h"
#include "simmodem.h"
#include "simoptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

SimOptions fuzzOptions()
{
    SimOptions o;
    o.dropAtBlock = 2; // its block number check is on the path too
    o.keepOld.insert("APN1");
    o.drift = true; // the walk depends on the seed only,
    o.driftPeriodMs = 0; // not on time: both runs see the same
    o.infoItems.emplace_back("TIME", "2030-01-01 00:00:00"); // the same INFO answer in both runs
    return o;
}

// Everything the modem answers to the bytes, read in pieces of `chunk` bytes.
std::string answers(const SimOptions &options, const std::string &bytes, std::size_t chunk)
{
    Modem modem(options);
    ModemEndpoint endpoint(modem);
    std::string out;
    for (std::size_t pos = 0; pos < bytes.size(); pos += chunk) {
        endpoint.received(bytes.substr(pos, chunk));
        ModemCommand command;
        ModemReply reply;
        while (endpoint.next(command, reply)) {
            if (reply.drop)
                return out + "<drop>";
            const std::string &b = reply.bytes;
            if (!b.empty() && (b.size() < 2 || b.compare(b.size() - 2, 2, "\r\n") != 0))
                std::abort(); // an answer that is not whole lines
            out += b;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = (setLogEnabled(false), true);
    (void)quiet;
    static const SimOptions options = fuzzOptions();

    const std::string bytes(reinterpret_cast<const char *>(data), size);
    if (bytes.empty())
        return 0;
    // The first byte chooses the size of the small reads (1 to 16 bytes).
    const std::size_t smallReads = 1 + static_cast<std::size_t>(data[0] % 16);
    if (answers(options, bytes, bytes.size()) != answers(options, bytes, smallReads))
        std::abort(); // the answers depend on where the reads were cut
    return 0;
}
