/*
 * Plays the modem's half of the protocol: it cuts received bytes into commands, answers them from
 * stored settings, password and firmware image, and lays the requested faults over the answers.
 * ModemEndpoint feeds bytes to its CommandParser and queues the commands; next takes one at a time
 * to Modem::handle, which applies the faults and leaves the ordinary work to execute and block.
 * Partial bytes, queue and login belong to a link and end with reset, while the Modem's state
 * outlives it. The owner has to keep calling tick, or the end of a restart is neither logged nor
 * saved.
 */
#include "simmodem.h"

#include "simfiles.h"
#include "simlog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>

namespace {

// A mnemonic outside this list gets no answer at all from execute, not an error.
const char *const knownCommands[] = {
    "WRX", "STOP", "START", "GET", "PUT", "RST", "DEF", "INFO", "PSW", "VER", "ERF", "ERS", "BLK", "ENF",
};

bool isKnown(const std::string &mnemonic)
{
    for (const char *k : knownCommands)
        if (mnemonic == k)
            return true;
    return false;
}

bool startsWith(const std::string &s, const char *prefix)
{
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A partial "PUT=" or "BLK=" at the end of the buffer must wait for more
// bytes before it is taken for an ordinary line.
bool isPrefixOf(const std::string &s, const char *word)
{
    const std::string w(word);
    return s.size() < w.size() && w.compare(0, s.size(), s) == 0;
}

// The longest line without a CR that is waited for; after that many bytes the start is cut off as
// malformed, so the buffer cannot grow without end.
const size_t maxLine = 4096;
const size_t maxPacket = 65536;
const size_t maxHeader = 256; // "PUT=pw;" and "BLK=pw;NNN;" end within it
// 512 data bytes and one checksum byte.
const size_t blockPayload = 513;

// A block number is decimal digits that fit an int; anything else is a bad
// argument, as opposed to a good number out of sequence.
bool parseBlockNumber(const std::string &text, int &number)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so value is at most INT_MAX before the next multiplication
        // and a long run of digits cannot overflow it.
        if (value > INT_MAX)
            return false;
    }
    number = int(value);
    return true;
}

// Only the low byte is shown: 0x1FE00 gives "00".
std::string hexByte(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

} // namespace

// ---------------------------------------------------------------------------

std::vector<ModemCommand> CommandParser::feed(const std::string &bytes)
{
    // Holds what earlier reads left incomplete, so a command may arrive in any number of pieces.
    m_buffer += bytes;
    std::vector<ModemCommand> out;
    for (;;) {
        // Line ends between commands are dropped: the LF of a CR LF pair, blank lines, or a CR
        // sent after a PUT packet.
        size_t skip = 0;
        while (skip < m_buffer.size() && (m_buffer[skip] == '\r' || m_buffer[skip] == '\n'))
            ++skip;
        m_buffer.erase(0, skip);
        if (m_buffer.empty())
            break;
        ModemCommand c;
        bool complete;
        if (startsWith(m_buffer, "PUT="))
            complete = takePut(c);
        else if (startsWith(m_buffer, "BLK="))
            complete = takeBlock(c);
        else if (isPrefixOf(m_buffer, "PUT=") || isPrefixOf(m_buffer, "BLK="))
            complete = false;
        else
            complete = takeLine(c);
        // The take functions leave the buffer untouched when they return false, and the next feed
        // tries again from the same start.
        if (!complete)
            break;
        out.push_back(c);
    }
    return out;
}

// Every decision below looks only at a bounded start of the buffer, so the
// commands come out the same however the bytes were cut into reads.

bool CommandParser::takeLine(ModemCommand &c)
{
    const size_t cr = m_buffer.find('\r');
    // A CR beyond maxLine counts as none. Otherwise a long line would be cut or kept depending on
    // whether its CR had already arrived.
    if (cr == std::string::npos || cr >= maxLine) {
        if (m_buffer.size() < maxLine)
            return false;
        // The mnemonic stays empty, so execute does not answer. What follows the cut is parsed as
        // a new command.
        c.raw = m_buffer.substr(0, maxLine);
        c.malformed = true;
        m_buffer.erase(0, maxLine);
        return true;
    }
    c.raw = m_buffer.substr(0, cr + 1);
    m_buffer.erase(0, cr + 1);
    const std::string body = c.raw.substr(0, cr);
    size_t eq = body.find('=');
    if (eq == std::string::npos) {
        c.malformed = true;
        return true;
    }
    // "PSW=old;new" gives the mnemonic PSW, the password "old" and the rest "new". Only the first
    // '=' and the first ';' after it split, so the rest may contain both characters.
    c.mnemonic = body.substr(0, eq);
    const std::string args = body.substr(eq + 1);
    size_t semi = args.find(';');
    c.password = args.substr(0, semi);
    if (semi != std::string::npos) {
        c.rest = args.substr(semi + 1);
        // Tells "PSW=old;", whose rest is empty, from "PSW=old", which has none.
        c.hasRest = true;
    }
    return true;
}

// Looks for the ';' that ends a header field and sets at to its position. A CR before it, or
// maxHeader bytes without either, means that this is no packet and is to be read as a line; with
// fewer bytes the answer has to wait.
CommandParser::Header CommandParser::findSeparator(size_t from, size_t &at) const
{
    const size_t limit = std::min(m_buffer.size(), maxHeader);
    for (at = from; at < limit; ++at) {
        if (m_buffer[at] == ';')
            return Header::Separator;
        if (m_buffer[at] == '\r')
            return Header::Line;
    }
    return m_buffer.size() >= maxHeader ? Header::Line : Header::Incomplete;
}

// For a PUT or BLK whose header is broken off. "PUT=pw" and a CR still yields the mnemonic PUT and
// the password, so execute checks the password before it answers with an error.
bool CommandParser::takeMalformedLine(ModemCommand &c)
{
    if (!takeLine(c))
        return false;
    c.malformed = true;
    return true;
}

bool CommandParser::takePut(ModemCommand &c)
{
    size_t semi = 0;
    // The search starts at 4, just behind "PUT=".
    switch (findSeparator(4, semi)) {
    case Header::Incomplete:
        return false;
    case Header::Line:
        return takeMalformedLine(c);
    case Header::Separator:
        break;
    }
    const size_t limit = std::min(m_buffer.size(), maxPacket);
    size_t pos = semi + 1;
    std::vector<std::pair<std::string, std::string>> items;
    bool malformed = false;
    for (;;) {
        // Reached when the items run out before a terminator. Below maxPacket bytes the rest may
        // still come; at maxPacket the whole piece is dropped as one malformed PUT, which stores
        // nothing.
        if (pos >= limit) {
            if (m_buffer.size() < maxPacket)
                return false;
            c.raw = m_buffer.substr(0, maxPacket);
            c.mnemonic = "PUT";
            c.password = m_buffer.substr(4, semi - 4);
            c.malformed = true;
            m_buffer.erase(0, maxPacket);
            return true;
        }
        const char ch = m_buffer[pos];
        // A terminator counts only where an item would start, so these characters can stand inside
        // a value: "PUT=pw;A=1*2;#" stores "1*2" under A and ends at the '#'.
        if (ch == '*' || ch == '#') {
            c.terminator = ch;
            break;
        }
        const size_t end = m_buffer.find(';', pos);
        if (end == std::string::npos || end >= limit) {
            // An item that is unfinished or crosses the limit is handled by the check at the top
            // of the loop, which either waits or cuts.
            pos = limit;
            continue;
        }
        const std::string item = m_buffer.substr(pos, end - pos);
        size_t eq = item.find('=');
        // An item with no key in front of its '=' is not a new setting either.
        if (eq != std::string::npos && eq > 0)
            items.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        else if (!items.empty())
            items.back().second += ';' + item; // the tool sends a ';' inside a value unescaped
        else
            malformed = true;
        pos = end + 1;
    }
    c.raw = m_buffer.substr(0, pos + 1);
    c.mnemonic = "PUT";
    c.password = m_buffer.substr(4, semi - 4);
    c.items = items;
    c.malformed = malformed;
    m_buffer.erase(0, pos + 1);
    return true;
}

bool CommandParser::takeBlock(ModemCommand &c)
{
    size_t first = 0, second = 0;
    Header h = findSeparator(4, first);
    // The second search starts behind the first ';' and finds the end of the block number.
    if (h == Header::Separator)
        h = findSeparator(first + 1, second);
    if (h == Header::Incomplete)
        return false;
    if (h == Header::Line)
        return takeMalformedLine(c);
    const size_t header = second + 1;
    // The payload is taken by length and never searched, so it may hold any byte, CR and ';'
    // included. "BLK=pw;007;" is 11 bytes long, which makes the whole command 524.
    if (m_buffer.size() < header + blockPayload)
        return false;
    c.raw = m_buffer.substr(0, header + blockPayload);
    c.mnemonic = "BLK";
    c.password = m_buffer.substr(4, first - 4);
    c.blockNumber = m_buffer.substr(first + 1, second - first - 1);
    c.blockData = m_buffer.substr(header, 512);
    // The cast keeps values from 0x80 up positive where char is signed; block compares the
    // checksum with a number from 0 to 255.
    c.checksum = static_cast<unsigned char>(m_buffer[header + 512]);
    m_buffer.erase(0, header + blockPayload);
    return true;
}

// ---------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> Modem::factoryDefaults()
{
    std::vector<std::pair<std::string, std::string>> d = {
        // SIM cards
        {"TSIM", "0"},
        {"SWAP", "10"},
        {"RMNS", "10"},
        {"APN1", ""},
        {"APN2", ""},
        {"LOG1", ""},
        {"LOG2", ""},
        {"PSW1", ""},
        {"PSW2", ""},
        {"PIN1", ""},
        {"PIN2", ""},
        {"OFF1", "1"},
        {"OFF2", "0"},
        {"NET1", "0"},
        {"NET2", "0"},
        {"ROA1", "1"},
        {"ROA2", "1"},
        // Operating mode
        {"MODE", "0"},
        {"APHN", "1"},
        {"GCSD", "0"},
        {"IPC1", ""},
        {"IPC2", ""},
        {"PTC1", ""},
        {"PTC2", ""},
        {"PTSR", "9000"},
        {"EIP1", ""},
        {"EIP2", ""},
        {"EIP3", ""},
        {"EIP4", ""},
        {"MPSZ", "1024"},
        {"TRDT", "300"},
        {"SITT", "600"},
        {"DTAD", "1"},
        // Connection checks
        {"ESCH", "0"},
        {"SCH1", "dns.google:8080"},
        {"SCH2", "8.8.8.8:8080"},
        {"EPNG", "1"},
        {"IPP1", "dns.google"},
        {"IPP2", "one.one.one.one"},
        {"EDNS", "1"},
        {"PPNG", "10"},
        // Serial interfaces
        {"MPRT", "0"},
        {"MAPT", "1"},
        {"BDRT", "4"},
        {"BITS", "3"},
        {"PRTY", "4"},
        {"SSTB", "0"},
        // Remote access
        {"DBEN", "1"},
        {"DBMD", "1"},
        {"DBIP", ""},
        {"DBPC", "9001"},
        {"DBPS", "9001"},
        {"DBAF", "0"},
        {"DBPG", "1"},
        // Restart and time
        {"RSIT", "1"},
        {"RSHR", "24"},
        {"RSDT", "1"},
        {"DTHR", "16"},
        {"DTMN", "30"},
        {"GPHR", "2"},
        {"NTPE", "0"},
        {"NTP1", "0.pool.ntp.org:123"},
        {"NTP2", "1.pool.ntp.org:123"},
        {"NTP3", "2.pool.ntp.org:123"},
        {"NTPZ", "+12"},
        // Sleep schedule
        {"WMMD", "0"},
        {"WMTP", "0"},
        {"WMWT", "01:00"},
        {"WMON", "06:00"},
        {"WME1", "0:00:00:00"},
        {"WME2", "0:00:00:00"},
        {"WME3", "0:00:00:00"},
        {"WME4", "0:00:00:00"},
        {"WME5", "0:00:00:00"},
        {"WMES", "0"},
        {"WMGI", "3"},
        {"WMIS", "0"},
        {"WMGO", "4"},
        {"WMSI", "start"},
        {"WMSO", "stop"},
        {"WMIT", "10"},
    };
    // Phone book
    for (int i = 0; i < 10; ++i) {
        d.emplace_back("PHN" + std::to_string(i), "+7");
        d.emplace_back("GRP" + std::to_string(i), "0000000000");
    }
    return d;
}

Modem::Modem(const SimOptions &options)
    : m_options(options)
    , m_defaults(factoryDefaults())
    , m_password(options.password)
    , m_signal(options.signalLevel, options.drift, options.seed, options.driftPeriodMs)
{
    // Presets change the defaults rather than the current settings, so DEF and ERS also return to
    // them. A later preset for the same key wins, and a key the factory list lacks is added.
    for (const auto &preset : options.presets) {
        bool replaced = false;
        for (auto &d : m_defaults) {
            if (d.first == preset.first) {
                d.second = preset.second;
                replaced = true;
            }
        }
        if (!replaced)
            m_defaults.push_back(preset);
    }
    restoreDefaults();
}

// Clearing first also removes keys that only a PUT had added. The password is kept apart from the
// settings and does not change.
void Modem::restoreDefaults()
{
    m_settings.clear();
    for (const auto &d : m_defaults)
        m_settings[d.first] = d.second;
}

// Called after every change that the file shows, so a test can follow the modem by reading it.
// Lines that are not settings start with '#'.
void Modem::writeState() const
{
    if (m_options.stateOut.empty())
        return;
    std::string content;
    for (const auto &kv : m_settings)
        content += kv.first + '=' + kv.second + '\n';
    content += "#password=" + m_password + '\n';
    // Left out unless an option makes restarts matter, so the plain file holds only settings and
    // password.
    if (playsRestarts()) {
        content += "#puts=" + std::to_string(m_puts) + '\n';
        content += "#resets=" + std::to_string(m_resets) + '\n';
        // m_awayForever has to be asked first, because isAway is true in that case as well.
        content += std::string("#away=") + (m_awayForever ? "never" : isAway() ? "yes" : "no") + '\n';
    }
    if (!writeFileAtomically(m_options.stateOut, content))
        logEvent("cannot write the state file " + m_options.stateOut);
}

// Rewrites the whole image each time. As the file is replaced in one step, a reader finds complete
// blocks only.
void Modem::writeImage() const
{
    if (m_options.imageOut.empty())
        return;
    if (!writeFileAtomically(m_options.imageOut, m_image))
        logEvent("cannot write the image file " + m_options.imageOut);
}

std::string Modem::settingsAnswer() const
{
    std::string out;
    for (const auto &kv : m_settings)
        out += kv.first + '=' + kv.second + "\r\n";
    return out + "OK\r\n";
}

// Not const: reading the signal moves its simulation on by one step, so two INFO answers in a row
// may differ.
std::string Modem::infoAnswer()
{
    char now[32];
    std::time_t t = std::time(nullptr);
    std::strftime(now, sizeof now, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
    std::vector<std::pair<std::string, std::string>> items = {
        {"HARD", hexByte(m_options.hwVersion)},
        {"SOFT", "V2.17 build 0412"},
        {"TYPE", "Velkora GSM-3G"},
        {"CELL", "3G"},
        {"CGMM", "MX300"},
        {"CGMR", "MX300R04A09"},
        {"IMEI", "356938035643809"},
        {"IMSI", "250011234567890"},
        {"CCID", "89701011234567890123"},
        {"OPER", "Example Mobile"},
        {"SYGN", m_signal.next()},
        {"TIME", now},
    };
    // Items from the options replace the built-in ones by key, the last one winning, and unknown
    // keys are added at the end.
    for (const auto &extra : m_options.infoItems) {
        bool replaced = false;
        for (auto &item : items) {
            if (item.first == extra.first) {
                item.second = extra.second;
                replaced = true;
            }
        }
        if (!replaced)
            items.push_back(extra);
    }
    std::string out;
    for (const auto &item : items)
        out += item.first + '=' + item.second + "\r\n";
    return out + "OK\r\n";
}

bool Modem::playsRestarts() const
{
    return m_options.resetMs > 0 || !m_options.networkApns.empty() || m_options.neverBack || m_options.backFactor != 1;
}

// Decides by the settings in force now, so an APN1 stored by an earlier PUT takes effect here.
// never-back is tested first and wins over the network check, which applies only when the options
// name at least one APN.
void Modem::restart()
{
    ++m_resets;
    const auto apn = m_settings.find("APN1");
    const std::string apn1 = apn == m_settings.end() ? std::string() : apn->second;
    if (m_options.neverBack) {
        m_awayForever = true;
        logEvent("restarting: never comes back (--fault never-back)");
    } else if (!m_options.networkApns.empty() && !m_options.networkApns.count(apn1)) {
        m_awayForever = true;
        logEvent("restarting: the network does not know APN1 \"" + apn1 + "\", never comes back (--network-apn)");
    } else {
        // A resetMs of 2000 and a backFactor of 3 keep the modem away for 6000 ms.
        const int ms = m_options.resetMs * m_options.backFactor;
        m_awayUntil = SimClock::now() + std::chrono::milliseconds(ms);
        // With no time away there is no return to report, so tick stays quiet.
        m_restarting = ms > 0;
        logEvent("restarting: away for " + std::to_string(ms) + " ms");
    }
    // Comes after the away state is set, so that the file already says "yes" or "never".
    writeState();
}

// Acts once per restart, on the first call after the time is up. isAway goes by the clock alone;
// this only brings the log and the state file up to date. A modem that never comes back does not
// get past the check.
void Modem::tick()
{
    if (m_restarting && !isAway()) {
        m_restarting = false;
        logEvent("restart over, answering again");
        writeState();
    }
}

bool Modem::isAway() const
{
    return m_awayForever || SimClock::now() < m_awayUntil;
}

// Gives the caller a moment to wake up at. False, with until left alone, when the modem is present
// or will never return, since there is nothing to wait for then.
bool Modem::backAt(SimClock::time_point &until) const
{
    if (m_awayForever || !isAway())
        return false;
    until = m_awayUntil;
    return true;
}

// Says how many of n newly received bytes still count before the link is to drop. With dropAfter
// 100 and 90 bytes received, a read of 30 yields 10 and sets dropNow.
size_t Modem::takeBeforeDrop(size_t n, bool &dropNow)
{
    dropNow = false;
    if (m_options.dropAfter >= 0 && !m_dropAfterDone && m_receivedTotal + (long long)n >= m_options.dropAfter) {
        // Cannot be negative: until the drop has happened the total stays below dropAfter, as the
        // call that reaches it is the one that drops.
        n = size_t(m_options.dropAfter - m_receivedTotal);
        dropNow = true;
        // Once for the modem, not once per link, so the next connection gets through.
        m_dropAfterDone = true;
    }
    m_receivedTotal += (long long)n;
    return n;
}

// The order of the checks decides which fault wins. Those before execute return early, so the
// command has no effect on the modem; those after it change only the answer to a command already
// carried out.
ModemReply Modem::handle(const ModemCommand &c, LinkState &link)
{
    const std::string &m = c.mnemonic;
    if (m_options.neverAnswers) {
        logEvent("not answered (--fault silent)");
        return ModemReply();
    }
    int blockNumber = -1;
    // Compared as a number, so "007" matches 7. The block is not stored, and as this happens only
    // once, sending it again after a reconnect gets past this check.
    if (m == "BLK" && m_options.dropAtBlock >= 0 && !m_blockDropDone && parseBlockNumber(c.blockNumber, blockNumber)
        && blockNumber == m_options.dropAtBlock) {
        m_blockDropDone = true;
        logEvent("block " + c.blockNumber + " arrived: dropping the link (--drop-at-block)");
        ModemReply r;
        r.drop = true;
        return r;
    }
    ModemReply r;
    if (m_options.silent.count(m)) {
        logEvent(m + " not answered (--silent)");
        return r;
    }
    auto error = m_options.errors.find(m);
    if (error != m_options.errors.end()) {
        r.bytes = "ERROR: " + std::to_string(error->second) + "\r\n";
        return r;
    }
    if (m_options.garbage.count(m)) {
        r.bytes = "#?GARBAGE?#\r\n";
        return r;
    }
    if (m_options.longLine.count(m)) {
        r.bytes = std::string(1024, 'X');
        return r;
    }
    // Needs a finished login and spares the commands around it, so the link breaks in the
    // operation itself.
    if (m_options.dropsMidOperation && link.loggedIn && isKnown(m) && m != "WRX" && m != "STOP" && m != "START")
        return dropMidOperation(c);
    // Settled before execute, so it reflects the login state in which the command arrived. WRX
    // itself is never echoed.
    const bool echo = m_options.echoes && link.loggedIn && m != "WRX";
    r = execute(c);
    // Only an accepted WRX yields exactly this answer. It has to be checked before the answer can
    // be cleared below, so a login counts even when its answer is lost.
    if (m == "WRX" && r.bytes == "OK\r\n")
        link.loggedIn = true;
    if (m == "STOP" && m_options.answersStop) {
        logEvent("STOP answered (--answer-stop)");
        r.bytes = "OK\r\n";
    }
    if (m_options.loseAnswer.count(m)) {
        logEvent(m + " carried out, its answer lost (--lose-answer)");
        r.bytes.clear();
    }
    if (echo) {
        // The line as it came (up to its CR), then the answer: what a
        // loopback plug or a modem with its echo on sends back.
        const size_t cr = c.raw.find('\r');
        logEvent("command echoed (--fault echo)");
        // A PUT packet may hold no CR; substr then takes all of it.
        r.bytes = c.raw.substr(0, cr) + "\r\n" + r.bytes;
    }
    // An entry for the command itself comes before the one for "*".
    auto drip = m_options.drip.find(m);
    if (drip == m_options.drip.end())
        drip = m_options.drip.find("*");
    if (drip != m_options.drip.end() && !r.bytes.empty()) {
        r.dripMs = drip->second;
        logEvent(m + " answered one byte every " + std::to_string(r.dripMs) + " ms (--drip)");
    }
    return r;
}

// The link goes while the operation after the login runs: a listing (GET,
// INFO) breaks off after half its lines, any other command is not carried out.
ModemReply Modem::dropMidOperation(const ModemCommand &c)
{
    ModemReply r;
    r.drop = true;
    std::string full;
    if (c.mnemonic == "GET")
        full = settingsAnswer();
    else if (c.mnemonic == "INFO")
        full = infoAnswer();
    size_t keep = 0;
    // Counts half the line ends, rounded down, and moves keep behind that many. A listing of five
    // lines keeps two, so the final OK is never sent. For other commands full is empty and nothing
    // is kept.
    for (size_t lines = std::count(full.begin(), full.end(), '\n') / 2; lines > 0; --lines)
        keep = full.find('\n', keep) + 1;
    r.bytes = full.substr(0, keep);
    logEvent(c.mnemonic + " breaks off: dropping the link after " + std::to_string(r.bytes.size())
             + " bytes of the answer (--fault drop)");
    return r;
}

ModemReply Modem::execute(const ModemCommand &c)
{
    ModemReply r;
    const std::string &m = c.mnemonic;
    if (m.empty() || !isKnown(m)) {
        logEvent("not a command, no answer");
        return r;
    }
    // Every command brings its own password and is checked on its own; execute does not ask
    // whether a login came first.
    const bool passwordOk = c.password == m_password && !m_options.refusesPassword;
    if (m == "STOP" || m == "START") {
        // The tool reads no answer to these: a modem that answered would
        // spoil the login that follows STOP.
        if (passwordOk) {
            m_stopped = (m == "STOP");
            logEvent(m_stopped ? "stopped for configuration" : "started");
        } else {
            logEvent(m + " with a wrong password ignored");
        }
        return r;
    }
    if (!passwordOk) {
        logEvent(m
                 + (m_options.refusesPassword ? " refused: no password is right (--fault badpass)"
                                              : " with a wrong password"));
        // The error numbers in use are 0 for the password, 1 for a transfer that is not open, a
        // block out of sequence or a wrong checksum, and 2 for arguments that cannot be read.
        r.bytes = "ERROR: 0\r\n";
        return r;
    }
    if (m == "WRX") {
        r.bytes = "OK\r\n";
    } else if (m == "GET") {
        r.bytes = settingsAnswer();
    } else if (m == "PUT") {
        // Tested before the loop, so a bad packet changes none of the settings.
        if (c.malformed) {
            logEvent("PUT packet with an item that is not KEY=value");
            r.bytes = "ERROR: 2\r\n";
            return r;
        }
        for (const auto &item : c.items) {
            // The answer is still OK; the sender can notice the old value only by reading the
            // settings back.
            if (m_options.keepOld.count(item.first)) {
                logEvent("PUT: " + item.first + " keeps its old value (--keep-old)");
                continue;
            }
            // Keys are not checked against the defaults, so an unknown one is simply added.
            m_settings[item.first] = item.second;
        }
        ++m_puts;
        writeState();
        logEvent("PUT stored " + std::to_string(c.items.size()) + " values"
                 + (c.terminator == '*' ? ", more packets follow" : ", last packet"));
        r.bytes = "OK\r\n";
    } else if (m == "RST") {
        logEvent("reset");
        // A reset abandons an open transfer: BLK and ENF are refused until the next ERF.
        m_stopped = false;
        m_transferOpen = false;
        // The modem counts as away from here on, yet the OK is still returned for the caller to
        // deliver. restart also writes the state file.
        restart();
        r.bytes = "OK\r\n";
    } else if (m == "DEF") {
        restoreDefaults();
        writeState();
        logEvent("settings back to defaults");
        r.bytes = "OK\r\n";
    } else if (m == "INFO") {
        r.bytes = infoAnswer();
    } else if (m == "PSW") {
        if (!c.hasRest) {
            r.bytes = "ERROR: 2\r\n";
            return r;
        }
        // Takes effect with the next command, even on the same link. The new password may be
        // empty, if the ';' was sent.
        m_password = c.rest;
        writeState();
        logEvent("password changed");
        r.bytes = "OK\r\n";
    } else if (m == "VER") {
        r.bytes = hexByte(m_options.hwVersion) + " V2.17 build 0412\r\nOK\r\n";
    } else if (m == "ERF") {
        // Also starts a transfer over when one is already open. Writing the empty image at once
        // keeps an earlier one from being taken for the new.
        m_transferOpen = true;
        m_nextBlock = 0;
        m_image.clear();
        writeImage();
        logEvent("flash erased, ready for block 000");
        r.bytes = "OK\r\n";
    } else if (m == "ERS") {
        restoreDefaults();
        writeState();
        logEvent("settings erased to defaults");
        r.bytes = "OK\r\n";
    } else if (m == "BLK") {
        return block(c);
    } else if (m == "ENF") {
        if (!m_transferOpen) {
            logEvent("ENF without ERF");
            r.bytes = "ERROR: 1\r\n";
            return r;
        }
        // Closes the transfer, so further blocks are refused and a second ENF gets an error.
        m_transferOpen = false;
        writeImage();
        logEvent("firmware complete: " + std::to_string(m_nextBlock) + " blocks, " + std::to_string(m_image.size())
                 + " bytes");
        r.bytes = "OK\r\n";
    }
    return r;
}

// A refused block leaves the image and m_nextBlock as they were, so the sender can repeat the same
// block.
ModemReply Modem::block(const ModemCommand &c)
{
    ModemReply r;
    int number = 0;
    if (!parseBlockNumber(c.blockNumber, number)) {
        logEvent("block number \"" + escapeBytes(c.blockNumber) + "\" is not a number");
        r.bytes = "ERROR: 2\r\n";
        return r;
    }
    // The answer for the three refusals below; it is replaced only once the block is stored.
    r.bytes = "ERROR: 1\r\n";
    if (!m_transferOpen) {
        logEvent("BLK without ERF");
        return r;
    }
    char expected[16];
    // Compared as text, so where "007" is expected both "7" and "0007" are refused. From block
    // 1000 on the number simply grows to four digits.
    std::snprintf(expected, sizeof expected, "%03d", m_nextBlock);
    if (c.blockNumber != expected) {
        logEvent("block number " + escapeBytes(c.blockNumber) + " out of sequence, expected " + expected);
        return r;
    }
    unsigned sum = 0;
    for (unsigned char b : c.blockData)
        sum += b;
    // The checksum is the low byte of the sum: 512 bytes of 0xFF add up to 0x1FE00, so 0x00 is
    // expected.
    if ((sum & 0xFF) != c.checksum) {
        logEvent("block " + c.blockNumber + " checksum " + hexByte(c.checksum) + " does not match the data ("
                 + hexByte(int(sum)) + ")");
        return r;
    }
    m_image += c.blockData;
    ++m_nextBlock;
    writeImage();
    r.bytes = "OK\r\n";
    return r;
}

// ---------------------------------------------------------------------------

void ModemEndpoint::received(const std::string &bytes)
{
    // Commands are only queued here and have no effect until next takes them, which leaves their
    // timing to the caller.
    for (ModemCommand &c : m_parser.feed(bytes))
        m_pending.push_back(std::move(c));
}

// Handles one command per call. When none is waiting it returns false and leaves both arguments
// alone.
bool ModemEndpoint::next(ModemCommand &command, ModemReply &reply)
{
    if (m_pending.empty())
        return false;
    command = std::move(m_pending.front());
    m_pending.pop_front();
    // Logged when the command is handled, not when its bytes arrive, so it stands directly before
    // the events it causes.
    logBytes("RX", command.raw);
    reply = m_modem.handle(command, m_link);
    return true;
}

// Makes the endpoint ready for another link. Half a command must not be joined to the next
// client's bytes, commands still queued are dropped without being carried out, and the login has
// to be made again.
void ModemEndpoint::reset()
{
    m_parser.reset();
    m_pending.clear();
    m_link = LinkState();
}
