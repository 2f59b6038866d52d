#pragma once

#include "simlog.h"
#include "simoptions.h"
#include "simsignal.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One command as it came off the line.
struct ModemCommand
{
    std::string raw; // the exact bytes, terminator included
    std::string mnemonic; // "GET", "PUT", ... (empty when the line has no '=')
    std::string password; // first argument
    std::string rest; // everything after the password and its ';'
    bool hasRest = false; // a ';' followed the password (PSW needs one)
    std::vector<std::pair<std::string, std::string>> items; // PUT items
    char terminator = 0; // PUT: '*' or '#'
    std::string blockNumber; // BLK
    std::string blockData; // BLK: 512 bytes
    unsigned char checksum = 0; // BLK
    bool malformed = false;
};

// Splits the byte stream into commands: lines ended by CR, PUT packets ended
// by '*' or '#', and BLK packets with their 513 raw bytes.
class CommandParser
{
public:
    std::vector<ModemCommand> feed(const std::string &bytes);
    void reset() { m_buffer.clear(); }

private:
    enum class Header { Incomplete, Separator, Line };
    // The next ';' of a PUT or BLK header from `from` on, or the CR (or the
    // header's length limit) that makes it an ordinary line instead.
    Header findSeparator(size_t from, size_t &at) const;
    bool takeMalformedLine(ModemCommand &c);
    bool takePut(ModemCommand &c);
    bool takeBlock(ModemCommand &c);
    bool takeLine(ModemCommand &c);
    std::string m_buffer;
};

struct ModemReply
{
    std::string bytes; // what goes back on the line (may be empty)
    bool drop = false; // the link is dropped once the bytes are out
    int dripMs = 0; // the bytes leave one every this many ms (--drip)
};

// What the modem knows about one link (a pty opening, a TCP client).
struct LinkState
{
    bool loggedIn = false; // a WRX with the right password was answered OK
};

// The modem behind the line: settings, password, firmware transfer. Shared
// by every link, as a real modem has one configuration whatever port is used.
class Modem
{
public:
    explicit Modem(const SimOptions &options);
    ModemReply handle(const ModemCommand &c, LinkState &link);

    // --drop-after counts the bytes of all links of this modem and fires
    // once: how many of n received bytes are still taken, and whether the
    // link is to drop after them.
    size_t takeBeforeDrop(size_t n, bool &dropNow);
    void writeState() const;

    // Restarting after RST: away (TCP refused, the pty silent) until the
    // restart is over, or for good (a network that does not know the APN,
    // --fault never-back). *until is when it is back; false when it is not
    // away or never comes back.
    bool isAway() const;
    bool backAt(SimClock::time_point &until) const;
    // Notes the end of a restart (log, state file); call now and then.
    void tick();

    static std::vector<std::pair<std::string, std::string>> factoryDefaults();

private:
    ModemReply execute(const ModemCommand &c);
    ModemReply block(const ModemCommand &c);
    ModemReply dropMidOperation(const ModemCommand &c);
    void restoreDefaults();
    void writeImage() const;
    std::string settingsAnswer() const;
    std::string infoAnswer();

    const SimOptions &m_options;
    std::vector<std::pair<std::string, std::string>> m_defaults;
    std::map<std::string, std::string> m_settings;
    std::string m_password;
    bool m_stopped = false;
    bool m_transferOpen = false;
    int m_nextBlock = 0;
    std::string m_image;
    bool m_blockDropDone = false;
    long long m_receivedTotal = 0;
    bool m_dropAfterDone = false;
    SignalQuality m_signal;
    // The state file names these only when restarts are played.
    bool playsRestarts() const;
    void restart();
    long long m_puts = 0;
    long long m_resets = 0;
    bool m_awayForever = false;
    bool m_restarting = false;
    SimClock::time_point m_awayUntil{};
};

// The modem's end of one link, without any I/O: received bytes are split
// into commands and each is carried out and answered in turn. The pty, the
// TCP clients and the fuzz target all drive the modem through it.
class ModemEndpoint
{
public:
    explicit ModemEndpoint(Modem &modem)
        : m_modem(modem)
    {
    }

    void received(const std::string &bytes);
    // Carries out the next complete command; false when none is complete.
    bool next(ModemCommand &command, ModemReply &reply);
    void reset(); // the line went away: forget half a command

private:
    Modem &m_modem;
    CommandParser m_parser;
    std::deque<ModemCommand> m_pending;
    LinkState m_link;
};
