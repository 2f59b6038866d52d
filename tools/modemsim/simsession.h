#pragma once

#include "simlog.h"
#include "simmodem.h"
#include "simoptions.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

// Deferred work of the one event loop (meter waiting for the rate switch).
class SimTimers
{
public:
    void after(int ms, std::function<void()> work);
    bool empty() const { return m_due.empty(); }
    SimClock::time_point next() const { return m_due.begin()->first; }
    void runDue();

private:
    std::multimap<SimClock::time_point, std::function<void()>> m_due;
};

// One link to the tool (the pty or one TCP client) with what stands on the
// line in front of the modem: optionally the local AT modem of a dial-up
// call and the electricity meter's optical port.
class SimSession
{
public:
    enum class Kind { Pty, Tcp };

    SimSession(Kind kind, Modem &modem, const SimOptions &options, SimTimers &timers);

    Kind kind() const { return m_kind; }
    int fd() const { return m_fd; }
    void attach(int fd); // the link is up (pty opened, client accepted)
    void detach(const std::string &why); // the link went away; forget the line state
    bool isUp() const { return m_up; }

    void received(const std::string &bytes);
    void flushOutput(); // writes the bytes whose time has come
    bool hasDueOutput() const;
    bool wantsTime(SimClock::time_point &when) const;
    void runDueInput();

    bool isDeaf() const { return m_deaf; }
    void checkDeafMark(); // a dropped pty answers again once reopened

    bool closeRequested() const { return m_closeRequested; }
    void clearCloseRequest() { m_closeRequested = false; }

private:
    int lineRate() const;
    void deliver(const std::string &bytes, int rate);
    void afterAtModem(const std::string &bytes, int rate);
    void toModem(const std::string &bytes);
    void send(const char *tag, const std::string &bytes, int dripMs = 0);
    void dropLink(const std::string &why);
    void resetLine();

    // Local AT modem
    void atFeed(const std::string &bytes, int rate);
    void atCommandBytes(const std::string &bytes);
    void atCommandLine(const std::string &raw);
    void atModemCommandDone();

    // Meter
    void meterFeed(const std::string &bytes, int rate);
    void meterSignOnBytes(const std::string &bytes);
    void meterProgrammingBytes(const std::string &bytes);
    void meterMessage(const std::string &message);
    void meterWaitForRate(int generation, int waitedMs);

    const Kind m_kind;
    Modem &m_modem;
    const SimOptions &m_options;
    SimTimers &m_timers;
    int m_fd = -1;
    bool m_up = false;
    bool m_deaf = false;
    bool m_closeRequested = false;
    bool m_dropWhenSent = false; // the modem drops the link after its last answer
    int m_generation = 0;

    struct OutByte
    {
        SimClock::time_point when;
        char byte;
    };
    std::deque<OutByte> m_out;
    SimClock::time_point m_outFree;
    struct InChunk
    {
        SimClock::time_point when;
        std::string bytes;
        int rate;
    };
    std::deque<InChunk> m_in;
    SimClock::time_point m_inFree;

    ModemEndpoint m_endpoint;

    // Local AT modem state
    bool m_atOnline = false;
    bool m_atCallUp = false;
    std::string m_atLine;
    SimClock::time_point m_atLastRx;
    int m_atPlus = 0;
    int m_atCommandsInCall = 0;

    // Meter state
    enum class MeterPhase { Idle, SignedOn, WaitSwitch, Programming, Transparent };
    MeterPhase m_meterPhase = MeterPhase::Idle;
    std::string m_meterBuffer;
    int m_meterRate = 0;
    bool m_meterPasswordOk = false;
    SimClock::time_point m_meterLastRx;
};
