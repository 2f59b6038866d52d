/*
 * Carries bytes between one link, a pty or a TCP connection, and the simulated modem, on a pty
 * optionally through a local AT modem and an electricity meter. Input passes received, deliver,
 * atFeed, afterAtModem, meterFeed and toModem in that order, and a stage that is switched off is
 * skipped. Answers go through send into a queue of time-stamped bytes, and flushOutput writes
 * those that are due. Nothing here waits, so the owning loop has to keep calling runDueInput,
 * flushOutput, checkDeafMark and SimTimers::runDue. A dropped link stays mute until detach or
 * checkDeafMark runs resetLine.
 */
#include "simsession.h"

#include <algorithm>
#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace {

// Framing of the meter's messages: SOH or STX opens one, STX also stands before the data, ETX ends
// it, and one check byte follows the ETX.
const char SOH = 0x01, STX = 0x02, ETX = 0x03, ACK = 0x06, NAK = 0x15;

// The B constants are codes and need not equal the rate, hence the table. 0 means unknown, and
// callers then do without pacing.
int speedToRate(speed_t s)
{
    switch (s) {
    case B50:
        return 50;
    case B75:
        return 75;
    case B110:
        return 110;
    case B134:
        return 134;
    case B150:
        return 150;
    case B200:
        return 200;
    case B300:
        return 300;
    case B600:
        return 600;
    case B1200:
        return 1200;
    case B1800:
        return 1800;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    case B460800:
        return 460800;
    case B921600:
        return 921600;
    default:
        return 0;
    }
}

// Baud rate characters of the identification and option select messages.
int rateOfBaudChar(char c)
{
    // The character is an index: '0' gives 300, '5' gives 9600. Anything outside '0' to '6' gives
    // 0, which meterSignOnBytes refuses.
    static const int rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200};
    return (c >= '0' && c <= '6') ? rates[c - '0'] : 0;
}

// Appends the XOR of everything after the first byte; the opening SOH or STX does not count. For
// STX "()" ETX that is 0x28 ^ 0x29 ^ 0x03 = 0x02. meterMessage uses it for checking too, by
// rebuilding a message and comparing.
std::string withBcc(const std::string &fromSohOn)
{
    unsigned char bcc = 0;
    for (size_t i = 1; i < fromSohOn.size(); ++i)
        bcc ^= static_cast<unsigned char>(fromSohOn[i]);
    return fromSohOn + char(bcc);
}

// Changes ASCII letters in place and keeps the length, so atCommandLine can use positions found in
// the result on the raw line as well.
std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

const char meterIdentification[] = "/VLK5MTR-100\r\n";
const char meterSerial[] = "31415926";
// Compared with the whole data field of a W1 message, parentheses included.
const char transparentRegister[] = "S0N(0A50)";
// A VTIME value that dropLink leaves in the pty's settings and checkDeafMark looks for. It tells a
// reopened port only if programs using the port set a different value.
const cc_t deafMark = 77;

} // namespace

// The work runs from runDue, so ms is the least delay; the real one depends on how often the loop
// calls runDue.
void SimTimers::after(int ms, std::function<void()> work)
{
    m_due.emplace(SimClock::now() + std::chrono::milliseconds(ms), std::move(work));
}

void SimTimers::runDue()
{
    // The time is read once, so work that schedules itself again some milliseconds ahead, as
    // meterWaitForRate does, waits for a later call instead of keeping this loop busy.
    const auto now = SimClock::now();
    while (!m_due.empty() && m_due.begin()->first <= now) {
        // Take the entry out before running it: the work may add timers, and one of those could
        // become the first entry and be erased in its place.
        auto work = std::move(m_due.begin()->second);
        m_due.erase(m_due.begin());
        work();
    }
}

// ---------------------------------------------------------------------------

SimSession::SimSession(Kind kind, Modem &modem, const SimOptions &options, SimTimers &timers)
    : m_kind(kind)
    , m_modem(modem)
    , m_options(options)
    , m_timers(timers)
    , m_endpoint(modem)
{
    m_outFree = m_inFree = m_atLastRx = m_meterLastRx = SimClock::now();
    if (options.meter && options.meterTransparent && kind == Kind::Pty) {
        m_meterPhase = MeterPhase::Transparent;
        logEvent("meter: transparent from the start");
    }
}

// The guard time for "+++" counts from here, so an escape sent right after opening the port is too
// early. Queues and AT state are not touched; detach has already cleared them through resetLine.
void SimSession::attach(int fd)
{
    m_fd = fd;
    m_up = true;
    m_deaf = false;
    m_atLastRx = SimClock::now();
}

// Does not close the descriptor. A TCP session forgets it, while a pty session keeps it for the
// next time the port is opened.
void SimSession::detach(const std::string &why)
{
    logEvent(why);
    m_up = false;
    if (m_kind == Kind::Tcp)
        m_fd = -1;
    resetLine();
}

void SimSession::resetLine()
{
    m_deaf = false;
    m_dropWhenSent = false;
    // A meterWaitForRate still waiting in the timers carries the old number and gives up when it
    // sees the new one.
    ++m_generation;
    m_out.clear();
    m_in.clear();
    // A dripping answer that was cut off holds no later answer back.
    m_outFree = m_inFree = SimClock::now();
    m_endpoint.reset();
    if (m_atCallUp)
        logEvent("AT: call ended with the port");
    m_atOnline = m_atCallUp = false;
    m_atLine.clear();
    m_atPlus = 0;
    m_meterBuffer.clear();
    // Transparent mode outlives a closed port and ends through the idle time in meterFeed; a
    // sign-on or programming session that was under way is lost.
    if (m_meterPhase != MeterPhase::Transparent)
        m_meterPhase = MeterPhase::Idle;
}

// Reads the speed the program has set on its side of the pty, which shares its settings with the
// master. 0 for TCP, without a descriptor, on failure or for a speed not in the table.
int SimSession::lineRate() const
{
    if (m_kind != Kind::Pty || m_fd < 0)
        return 0;
    termios t{};
    if (tcgetattr(m_fd, &t) != 0)
        return 0;
    return speedToRate(cfgetospeed(&t));
}

void SimSession::received(const std::string &bytes)
{
    bool dropNow = false;
    // The limit can fall inside a chunk. If 3 of 10 bytes still count and there is no pacing,
    // those 3 are handled, then the link drops, and on a pty the other 7 go to deliver just to be
    // logged as ignored.
    const std::string take = bytes.substr(0, m_modem.takeBeforeDrop(bytes.size(), dropNow));

    const int rate = lineRate();
    if (m_options.pace && rate > 0 && !take.empty()) {
        // The bytes are taken as they would come off a cable: the last one
        // is in only after 10 bit times per byte.
        const auto now = SimClock::now();
        // A chunk that arrives while an earlier one is still coming in starts after it, as on a
        // real cable.
        const auto start = std::max(now, m_inFree);
        // In microseconds: 96 bytes at 9600 baud take 10000000 * 96 / 9600 = 100000, so 100 ms.
        const auto done = start + std::chrono::microseconds(10000000LL * (long long)take.size() / rate);
        m_inFree = done;
        // The rate is stored with the bytes because the program may have switched speed by the
        // time they are delivered, and meterFeed judges them by the speed at arrival.
        m_in.push_back({done, take, rate});
    } else if (!take.empty()) {
        deliver(take, rate);
    }
    if (dropNow) {
        dropLink("received " + std::to_string(m_options.dropAfter) + " bytes: dropping the link (--drop-after)");
        if (m_deaf && bytes.size() > take.size())
            deliver(bytes.substr(take.size()), rate);
    }
}

void SimSession::runDueInput()
{
    const auto now = SimClock::now();
    while (!m_in.empty() && m_in.front().when <= now) {
        // Copy and remove the chunk first: deliver can end in dropLink or resetLine, which empty
        // m_in and would destroy a chunk still in use.
        InChunk chunk = m_in.front();
        m_in.pop_front();
        deliver(chunk.bytes, chunk.rate);
    }
}

// The checks are made at delivery, so paced bytes that arrived before a restart are still ignored
// if the modem is away when they come due.
void SimSession::deliver(const std::string &bytes, int rate)
{
    if (m_deaf || m_dropWhenSent || m_modem.isAway()) {
        logBytes("IGNORED", bytes);
        return;
    }
    if (m_options.atModem && m_kind == Kind::Pty)
        atFeed(bytes, rate);
    else
        afterAtModem(bytes, rate);
}

void SimSession::afterAtModem(const std::string &bytes, int rate)
{
    if (m_options.meter && m_kind == Kind::Pty)
        meterFeed(bytes, rate);
    else
        toModem(bytes);
}

void SimSession::toModem(const std::string &bytes)
{
    m_endpoint.received(bytes);
    ModemCommand c;
    ModemReply reply;
    // One chunk can complete several commands, so keep asking until the endpoint has no more.
    while (m_endpoint.next(c, reply)) {
        if (reply.drop) {
            if (reply.bytes.empty()) {
                dropLink("link dropped");
            } else {
                send("TX", reply.bytes, reply.dripMs);
                // The partial answer has to leave first; flushOutput drops the link once the queue
                // is empty, and deliver ignores input until then.
                m_dropWhenSent = true;
            }
            return;
        }
        if (!reply.bytes.empty())
            send("TX", reply.bytes, reply.dripMs);
        if (m_modem.isAway()) {
            // Restarting: a TCP client loses its connection once the answer
            // is out; the pty hears nothing until the restart is over.
            m_endpoint.reset();
            if (m_kind == Kind::Tcp)
                m_dropWhenSent = true;
            return;
        }
        // Counted after the answer is queued, so that a "NO CARRIER" from the local modem follows
        // the answer.
        if (m_options.atModem && m_kind == Kind::Pty)
            atModemCommandDone();
        if (m_deaf || !m_up)
            return;
    }
}

void SimSession::send(const char *tag, const std::string &bytes, int dripMs)
{
    logBytes(tag, bytes);
    if (!m_up || m_deaf)
        return;
    // A mobile network hands the answer over a while after the modem sent it.
    const auto now = SimClock::now() + std::chrono::milliseconds(m_options.latencyMs);
    // The slowest of trickle, drip and line speed sets the gap between bytes. At 9600 baud pacing
    // asks for 10000000 / 9600 = 1041 us, so a trickle of 5 ms wins with 5000.
    long long stepUs = 1000LL * std::max(m_options.trickleMs, dripMs);
    if (m_options.pace) {
        const int rate = lineRate();
        if (rate > 0)
            stepUs = std::max(stepUs, 10000000LL / rate);
    }
    // These bytes may carry an earlier time than a dripping answer ahead of them. The order still
    // holds, because flushOutput stops at the first byte that is not due.
    if (stepUs == 0) {
        for (char b : bytes)
            m_out.push_back({now, b});
        return;
    }
    // Continue after the previous slow answer. With a 100 ms drip, two bytes leave at 100 and 200
    // ms, and an answer queued meanwhile starts at 300 ms.
    auto t = std::max(now, m_outFree);
    for (char b : bytes) {
        t += std::chrono::microseconds(stepUs);
        m_out.push_back({t, b});
    }
    m_outFree = t;
}

bool SimSession::hasDueOutput() const
{
    return m_up && !m_out.empty() && m_out.front().when <= SimClock::now();
}

// Gives the earlier of the next output and next input time. With both queues empty it returns
// false and leaves when untouched. Work in SimTimers is not counted.
bool SimSession::wantsTime(SimClock::time_point &when) const
{
    bool any = false;
    if (m_up && !m_out.empty()) {
        when = m_out.front().when;
        any = true;
    }
    if (!m_in.empty() && (!any || m_in.front().when < when)) {
        when = m_in.front().when;
        any = true;
    }
    return any;
}

void SimSession::flushOutput()
{
    if (!m_up || m_fd < 0)
        return;
    const auto now = SimClock::now();
    std::string chunk;
    for (const OutByte &b : m_out) {
        if (b.when > now)
            break;
        chunk += b.byte;
    }
    if (!chunk.empty()) {
        // The write may take fewer bytes than offered, so n of them are removed and the rest,
        // already due, go out with the next call.
        ssize_t n = ::write(m_fd, chunk.data(), chunk.size());
        if (n > 0) {
            m_out.erase(m_out.begin(), m_out.begin() + n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            // The reader side notices the closed link and detaches.
            m_out.clear();
        }
    }
    // Waits for the whole queue, bytes not yet due included, so a delayed or dripping partial
    // answer is complete before the link goes.
    if (m_dropWhenSent && m_out.empty()) {
        m_dropWhenSent = false;
        dropLink("link dropped after a partial answer");
    }
}

// For TCP this just raises m_closeRequested and leaves the descriptor open, since callers such as
// toModem are still at work on the session. A pty goes deaf instead.
void SimSession::dropLink(const std::string &why)
{
    logEvent(why);
    m_out.clear();
    m_in.clear();
    if (m_kind == Kind::Tcp) {
        m_closeRequested = true;
    } else {
        m_deaf = true;
        logEvent("pty: not answering any more until the port is closed and reopened");
        // A close and reopen can be over before the hang-up shows on the
        // master. Qt's serial port rewrites the line settings on open and
        // restores them on close, so a mark left in them tells as well.
        termios t{};
        if (tcgetattr(m_fd, &t) == 0) {
            t.c_cc[VTIME] = deafMark;
            tcsetattr(m_fd, TCSANOW, &t);
        }
    }
}

// Has to be polled while the session is deaf. A changed mark counts as a reopened port and
// resetLine makes the session listen again; if the settings can't be read, it stays deaf.
void SimSession::checkDeafMark()
{
    if (!m_deaf || m_kind != Kind::Pty || m_fd < 0)
        return;
    termios t{};
    if (tcgetattr(m_fd, &t) == 0 && t.c_cc[VTIME] != deafMark) {
        logEvent("pty: line settings rewritten, the port was closed or reopened");
        resetLine();
    }
}

// --- local AT modem ---------------------------------------------------------

void SimSession::atFeed(const std::string &bytes, int rate)
{
    const auto now = SimClock::now();
    // The silence before this chunk decides whether a leading '+' may start an escape. It must be
    // measured before m_atLastRx is overwritten.
    const bool guardKept = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_atLastRx).count()
                           >= m_options.atGuardMs;
    m_atLastRx = now;
    if (m_atOnline && m_options.atIgnoresHangUp) {
        // A local modem whose escape is off: +++ and ATH0 are data.
        afterAtModem(bytes, rate);
        return;
    }
    if (!m_atOnline) {
        // In command mode a lone "+++" is answered at once, because it has no '\r' and would
        // otherwise sit in m_atLine in front of the next command.
        if (guardKept && m_atLine.empty() && bytes == "+++") {
            logBytes("AT RX", bytes);
            send("AT TX", "OK\r\n");
            return;
        }
        atCommandBytes(bytes);
        return;
    }
    std::string pass;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // m_atPlus counts plus signs held back, also across chunks, so "+" followed by "++" in the
        // next one still escapes. For "+++ATH\r" the count reaches 3 at i = 2 and "ATH\r" is
        // handled as a command.
        if (m_atPlus > 0) {
            if (c == '+') {
                if (++m_atPlus == 3) {
                    m_atPlus = 0;
                    if (!pass.empty())
                        afterAtModem(pass, rate);
                    logBytes("AT RX", "+++");
                    logEvent("AT: escape to command mode, call still up");
                    m_atOnline = false;
                    send("AT TX", "OK\r\n");
                    atCommandBytes(bytes.substr(i + 1));
                    return;
                }
                continue;
            }
            // Not an escape after all: the plus signs held back were data and must reach the other
            // side ahead of this character.
            pass.append(size_t(m_atPlus), '+');
            m_atPlus = 0;
            pass += c;
        } else if (c == '+' && i == 0 && guardKept) {
            m_atPlus = 1;
        } else {
            pass += c;
        }
    }
    if (!pass.empty())
        afterAtModem(pass, rate);
}

void SimSession::atCommandBytes(const std::string &bytes)
{
    for (char c : bytes) {
        if (c == '\r') {
            std::string raw = m_atLine + '\r';
            m_atLine.clear();
            // m_atLine is emptied before the call, so the handler starts with no leftover line.
            atCommandLine(raw);
        } else if (c == '\n' && m_atLine.empty()) {
            // Drops the '\n' of a "\r\n" ending, which would otherwise begin the next command.
            continue;
        } else if (m_atLine.size() < 256) {
            m_atLine += c;
        }
    }
}

void SimSession::atCommandLine(const std::string &raw)
{
    logBytes("AT RX", raw);
    if (m_options.atEcho)
        send("AT TX", raw + '\n');
    std::string line = upper(raw.substr(0, raw.size() - 1));
    // The last "AT" counts, so noise or an unfinished command before it is skipped: "ATATH" is
    // read as "ATH".
    const size_t at = line.rfind("AT");
    if (line.empty())
        return;
    if (at == std::string::npos) {
        send("AT TX", "ERROR\r\n");
        return;
    }
    const std::string cmd = line.substr(at);
    if (cmd.compare(0, 3, "ATD") == 0) {
        // Cut from the raw line to keep its case. For "xxATDT123" at is 2 and the length 9 - 2 - 3
        // = 4, which gives "T123".
        const std::string number = raw.substr(at + 3, line.size() - at - 3);
        logEvent("AT: dialling " + number);
        if (m_atCallUp) {
            send("AT TX", "ERROR\r\n");
            return;
        }
        switch (m_options.atDial) {
        case DialResult::Connect:
            m_atCallUp = m_atOnline = true;
            m_atCommandsInCall = 0;
            // Half a command from an earlier call must not join the first bytes of this one.
            m_endpoint.reset();
            send("AT TX", m_options.atConnect + "\r\n");
            logEvent("AT: call up, the remote modem is on the line");
            break;
        case DialResult::NoCarrier:
            send("AT TX", "NO CARRIER\r\n");
            break;
        case DialResult::Busy:
            send("AT TX", "BUSY\r\n");
            break;
        case DialResult::Silent:
            logEvent("AT: no answer to the dial command (--at-dial silent)");
            break;
        }
    } else if (cmd == "ATH" || cmd == "ATH0") {
        if (m_atCallUp)
            logEvent("AT: call ended");
        m_atCallUp = false;
        send("AT TX", "OK\r\n");
    } else if (cmd == "ATO" || cmd == "ATO0") {
        // Goes back to a call that "+++" left up. The count of commands in the call carries on;
        // dialling is what clears it.
        if (m_atCallUp) {
            m_atOnline = true;
            send("AT TX", m_options.atConnect + "\r\n");
        } else {
            send("AT TX", "NO CARRIER\r\n");
        }
    } else {
        send("AT TX", "OK\r\n");
    }
}

void SimSession::atModemCommandDone()
{
    if (!m_atOnline || m_options.atDropAfterCommands <= 0)
        return;
    // With a limit of 3, the third command still gets its answer and "NO CARRIER" is queued behind
    // it.
    if (++m_atCommandsInCall >= m_options.atDropAfterCommands) {
        logEvent("AT: the call drops after " + std::to_string(m_atCommandsInCall) + " commands");
        m_atOnline = m_atCallUp = false;
        m_endpoint.reset();
        send("AT TX", "NO CARRIER\r\n");
    }
}

// --- electricity meter --------------------------------------------------------

void SimSession::meterFeed(const std::string &bytes, int rate)
{
    if (m_meterPhase == MeterPhase::Transparent) {
        // The idle time is checked when bytes arrive, not by a timer. With 5000 ms, a chunk
        // arriving after 5200 ms ends transparent mode and is then treated as meter input, so at
        // 9600 baud it is ignored.
        if (m_options.meterIdleMs > 0 && msSince(m_meterLastRx) > m_options.meterIdleMs) {
            logEvent("meter: line idle for more than " + std::to_string(m_options.meterIdleMs)
                     + " ms, transparent mode ends");
            m_meterPhase = MeterPhase::Idle;
            m_meterBuffer.clear();
        } else {
            m_meterLastRx = SimClock::now();
            toModem(bytes);
            return;
        }
    }
    // 300 baud means sign-on in every phase but transparent, so a program can start over by going
    // back to that speed.
    if (rate == 300) {
        meterSignOnBytes(bytes);
    } else if (m_meterPhase == MeterPhase::Programming && rate == m_meterRate) {
        meterProgrammingBytes(bytes);
    } else {
        logBytes(("METER IGNORED@" + std::to_string(rate)).c_str(), bytes);
    }
}

void SimSession::meterSignOnBytes(const std::string &bytes)
{
    m_meterBuffer += bytes;
    size_t lf;
    while ((lf = m_meterBuffer.find('\n')) != std::string::npos) {
        const std::string message = m_meterBuffer.substr(0, lf + 1);
        m_meterBuffer.erase(0, lf + 1);
        logBytes("METER RX", message);
        const size_t n = message.size();
        // The shortest sign-on is "/?!\r\n", 5 bytes. Whatever stands between '/' and '!' is
        // accepted, and a new sign-on withdraws an accepted password.
        if (n >= 5 && message[0] == '/' && message.compare(n - 3, 3, "!\r\n") == 0) {
            m_meterPhase = MeterPhase::SignedOn;
            m_meterPasswordOk = false;
            send("METER TX", meterIdentification);
        } else if (m_meterPhase == MeterPhase::SignedOn && n == 6 && message[0] == ACK
                   && message.compare(4, 2, "\r\n") == 0) {
            // In ACK "051\r\n" the '5' at index 2 selects 9600 baud and the '1' at index 3
            // programming mode; the character at index 1 is not checked.
            const char baud = message[2];
            const char mode = message[3];
            const int rate = rateOfBaudChar(baud);
            if (mode != '1' || rate == 0) {
                logEvent(std::string("meter: option select mode '") + mode + "' baud '" + baud
                         + "' not served, back to idle");
                m_meterPhase = MeterPhase::Idle;
                continue;
            }
            m_meterRate = rate;
            m_meterPhase = MeterPhase::WaitSwitch;
            logEvent("meter: programming mode, waiting for the port to switch to " + std::to_string(rate) + " baud");
            meterWaitForRate(m_generation, 0);
        } else {
            logEvent("meter: message not understood at 300 baud");
        }
    }
    if (m_meterBuffer.size() > 256)
        m_meterBuffer.clear();
}

// Polls every 10 ms for up to 2000 ms, as a speed change on the pty brings no bytes to react to.
// The meter speaks first at the new rate, so its P0 message must wait until the port has switched.
void SimSession::meterWaitForRate(int generation, int waitedMs)
{
    if (generation != m_generation || m_meterPhase != MeterPhase::WaitSwitch)
        return;
    if (lineRate() == m_meterRate) {
        m_meterPhase = MeterPhase::Programming;
        m_meterBuffer.clear();
        send("METER TX", withBcc(std::string(1, SOH) + "P0" + STX + '(' + meterSerial + ')' + ETX));
        return;
    }
    if (waitedMs >= 2000) {
        logEvent("meter: the port never switched to " + std::to_string(m_meterRate) + " baud, back to idle");
        m_meterPhase = MeterPhase::Idle;
        return;
    }
    // The timer holds a plain pointer to this session, which must still exist when the work runs;
    // the generation number covers a reset line, not a destroyed session.
    m_timers.after(10, [this, generation, waitedMs] { meterWaitForRate(generation, waitedMs + 10); });
}

void SimSession::meterProgrammingBytes(const std::string &bytes)
{
    m_meterBuffer += bytes;
    for (;;) {
        const size_t soh = m_meterBuffer.find(SOH);
        if (soh == std::string::npos) {
            if (!m_meterBuffer.empty())
                logBytes("METER IGNORED", m_meterBuffer);
            m_meterBuffer.clear();
            return;
        }
        if (soh > 0) {
            logBytes("METER IGNORED", m_meterBuffer.substr(0, soh));
            m_meterBuffer.erase(0, soh);
        }
        const size_t etx = m_meterBuffer.find(ETX);
        // The check byte follows the ETX, so a message is complete one byte later: SOH "B0" ETX
        // has its ETX at index 3 and needs 5 bytes.
        if (etx == std::string::npos || etx + 1 >= m_meterBuffer.size()) {
            if (m_meterBuffer.size() > 256)
                m_meterBuffer.clear();
            return;
        }
        const std::string message = m_meterBuffer.substr(0, etx + 2);
        m_meterBuffer.erase(0, etx + 2);
        logBytes("METER RX", message);
        meterMessage(message);
        if (m_meterPhase == MeterPhase::Transparent) {
            // Bytes behind the W1 message in the same chunk already belong to the modem.
            if (!m_meterBuffer.empty())
                toModem(m_meterBuffer);
            m_meterBuffer.clear();
            return;
        }
    }
}

void SimSession::meterMessage(const std::string &message)
{
    const std::string body = message.substr(0, message.size() - 1);
    const bool bccOk = withBcc(body) == message;
    const std::string command = message.substr(1, 2);
    const size_t stx = message.find(STX);
    // Takes what lies between STX and ETX. SOH "P1" STX "(1234)" ETX and check byte make 12 bytes
    // with the STX at 3, so 12 - 2 - 4 = 6 characters from index 4: "(1234)".
    const std::string data = stx == std::string::npos ? std::string()
                                                      : message.substr(stx + 1, message.size() - 2 - (stx + 1));
    if (!bccOk) {
        logEvent("meter: " + command + " with a wrong block check character");
        send("METER TX", std::string(1, NAK));
        return;
    }
    if (command == "P1") {
        // The parentheses are part of the comparison. After a rejection the meter stays in
        // programming mode, so another P1 can follow.
        m_meterPasswordOk = data == "(" + m_options.meterPassword + ")";
        logEvent(std::string("meter: password ") + (m_meterPasswordOk ? "accepted" : "rejected"));
        send("METER TX", std::string(1, m_meterPasswordOk ? ACK : NAK));
    } else if (command == "W1") {
        if (!m_meterPasswordOk || data != transparentRegister) {
            logEvent(m_meterPasswordOk ? "meter: W1 to an unknown register" : "meter: W1 without the password");
            send("METER TX", std::string(1, NAK));
            return;
        }
        const std::string answer = withBcc(std::string(1, STX) + "()" + ETX);
        if (m_options.meterBadAnswer) {
            logEvent("meter: W1 answered with 4 bytes (--meter-bad-answer)");
            // The full answer has 5 bytes: STX, two parentheses, ETX and the check byte. The first
            // 4 leave out the check byte, and the meter does not become transparent.
            send("METER TX", answer.substr(0, 4));
            return;
        }
        send("METER TX", answer);
        if (m_options.meterNeverTransparent) {
            logEvent("meter: claims transparent mode but stays a meter (--meter-never-transparent)");
            return;
        }
        logEvent("meter: transparent mode, passing bytes to the modem");
        m_meterPhase = MeterPhase::Transparent;
        m_meterLastRx = SimClock::now();
        // The modem must start with an empty line, without remains of a command from before.
        m_endpoint.reset();
    } else if (command == "B0") {
        logEvent("meter: break, back to idle");
        m_meterPhase = MeterPhase::Idle;
    } else {
        logEvent("meter: command " + command + " not served");
        send("METER TX", std::string(1, NAK));
    }
}
