// modemsim: plays a Velkora modem on the far side of a pseudo-terminal or a
// TCP connection, so that the tool can be tried and tested without hardware.
// It is written from the modem's side of the protocol and deliberately shares
// no code with the tool. See docs/modemsim.md.

#include "simfleet.h"
#include "simlog.h"
#include "simmodem.h"
#include "simoptions.h"
#include "simsession.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in the signal handler and read by the main loop; volatile sig_atomic_t is the type that may
// be shared this way.
volatile std::sig_atomic_t g_quit = 0;

// Only records the request, since little else is allowed in a handler; main leaves its loop and
// does the cleaning up.
void onSignal(int)
{
    g_quit = 1;
}

int makeImage(const SimOptions &o)
{
    if (o.makeImageSize > maxImageSize) {
        std::fprintf(stderr, "modemsim: --size %lld is too large: an image has at most %lld bytes\n", o.makeImageSize,
                     maxImageSize);
        return 2;
    }
    FILE *out = std::fopen(o.makeImage.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "modemsim: cannot write %s: %s\n", o.makeImage.c_str(), std::strerror(errno));
        return 1;
    }
    std::uint32_t x = 0x2545F491u; // fixed seed: the same image every time
    const long long versionOffset = 1280;
    const unsigned char versionMask = 0x5A;
    std::vector<char> chunk(64 * 1024);
    bool ok = true;
    for (long long done = 0; ok && done < o.makeImageSize;) {
        const size_t n = size_t(std::min<long long>((long long)chunk.size(), o.makeImageSize - done));
        for (size_t i = 0; i < n; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            chunk[i] = char(x >> 24);
        }
        if (versionOffset >= done && versionOffset < done + (long long)n)
            chunk[size_t(versionOffset - done)] = char((unsigned char)o.makeImageHw ^ versionMask);
        ok = std::fwrite(chunk.data(), 1, n, out) == n;
        done += (long long)n;
    }
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "modemsim: cannot write %s: %s\n", o.makeImage.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Bytes the modem wrote that the last user of the port never read would reach
// the next user; on a real cable they are lost when the port closes.
void discardUnreadOutput(const std::string &slave)
{
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal.
    int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    // Seen from the slave, what the master wrote is input, hence TCIFLUSH on this side.
    tcflush(fd, TCIFLUSH);
    ::close(fd);
}

// One modem's TCP server: a listener and the session of the client it
// serves, one client after another.
struct TcpPoint
{
    std::string logPrefix; // the modem's name in a fleet, else empty
    int listener = -1;
    // While the modem restarts: its port bound but not listening.
    int held = -1;
    int port = 0;
    std::unique_ptr<SimSession> session;
    Modem *modem = nullptr;
    // Place of this point's entry in the poll list, valid for one pass of the main loop because
    // the list is rebuilt each time.
    int pollIndex = -1;
};

// A fleet modem with what its point refers to.
struct FleetModem
{
    FleetMember member;
    std::unique_ptr<Modem> modem;
};

// A socket bound to the port of 127.0.0.1, not yet listening.
int bindPort(int port, int &actualPort)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    actualPort = ntohs(addr.sin_port);
    setNonBlocking(fd);
    return fd;
}

int openListener(int port, int &actualPort)
{
    const int fd = bindPort(port, actualPort);
    if (fd >= 0 && ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Accepts a waiting client, reads what the client sent, sends what is due
// and closes the client when the modem drops the link.
void serveTcp(TcpPoint &point, short revents, char *buffer, size_t size)
{
    SimSession &tcp = *point.session;
    // Runs on every pass, even when the socket reported nothing, because input can fall due by
    // time alone.
    tcp.runDueInput();
    // A new client is accepted only while the session is free; others wait in the listen queue.
    if (!tcp.isUp() && (revents & POLLIN)) {
        int client = ::accept(point.listener, nullptr, nullptr);
        if (client >= 0) {
            setNonBlocking(client);
            tcp.attach(client);
            logEvent("TCP client connected");
        }
    } else if (tcp.isUp() && revents) {
        // Reads until the socket is empty, but stops as soon as the modem asks to drop the link,
        // leaving later bytes unread.
        for (;;) {
            ssize_t n = ::read(tcp.fd(), buffer, size);
            if (n > 0) {
                tcp.received(std::string(buffer, size_t(n)));
                if (tcp.closeRequested())
                    break;
                continue;
            }
            // Nothing more for now. After EINTR too the loop can stop, as poll reports remaining
            // data again.
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                break;
            // End of file or a real error. The descriptor is fetched before detach and closed
            // here, as this function accepted it.
            int fd = tcp.fd();
            tcp.detach("TCP client closed");
            ::close(fd);
            break;
        }
    }
    tcp.flushOutput();
    // Checked after flushOutput, so output already due gets its chance to leave before the close.
    // The request is cleared so that it cannot end the next client's session.
    if (tcp.closeRequested()) {
        tcp.clearCloseRequest();
        int fd = tcp.fd();
        tcp.detach("TCP client disconnected by the modem");
        ::close(fd);
    }
}

// A restarting modem refuses connections: its listener is closed while it is
// away and opened on the same port once it is back.
void followRestart(TcpPoint &point)
{
    point.modem->tick();
    if (point.session->isUp())
        return;
    if (point.modem->isAway() && point.listener >= 0) {
        ::close(point.listener);
        point.listener = -1;
        // The port stays bound, not listening: connections are refused as
        // by a restarting modem, and no other socket (a client's own port
        // of a large fleet's many links) takes it before the modem is back.
        int port = 0;
        point.held = bindPort(point.port, port);
        logEvent("restarting: TCP connections refused");
    } else if (!point.modem->isAway() && point.listener < 0) {
        int port = 0;
        if (point.held >= 0 && ::listen(point.held, 16) == 0) {
            point.listener = point.held;
        } else {
            if (point.held >= 0)
                ::close(point.held);
            point.listener = openListener(point.port, port);
        }
        point.held = -1;
        if (point.listener < 0)
            logEvent("cannot listen again on port " + std::to_string(point.port) + ": " + std::strerror(errno));
        else
            logEvent("back: accepting TCP connections");
    }
}

// Every modem of a fleet holds a listening socket; the usual soft limit of
// 1024 open files would end a large fleet early.
void raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const SimOptions options = parseOptions(argc, argv);
    if (!options.makeImage.empty())
        return makeImage(options);
    setLogEnabled(!options.quiet);

    // Tests start the simulator as a child; it must not outlive a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    struct sigaction sa
    {
    };
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    SimTimers timers;
    std::unique_ptr<Modem> modem; // one modem, or
    std::vector<FleetModem> fleet; // a fleet of them
    std::vector<TcpPoint> points;
    std::unique_ptr<SimSession> pty;
    int master = -1;
    std::string slave;

    if (options.fleetSize > 0) {
        std::vector<FleetMember> plan;
        std::string error;
        if (!planFleet(options, plan, error)) {
            std::fprintf(stderr, "modemsim: %s\n", error.c_str());
            return 2;
        }
        raiseOpenFileLimit();
        fleet.resize(plan.size());
        points.resize(plan.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            FleetModem &f = fleet[i];
            f.member = std::move(plan[i]);
            const int wanted = options.tcpBase > 0 ? options.tcpBase + int(i) : 0;
            TcpPoint &point = points[i];
            point.listener = openListener(wanted, point.port);
            if (point.listener < 0) {
                std::fprintf(stderr, "modemsim: cannot listen on 127.0.0.1:%d for %s: %s\n", wanted,
                             f.member.name.c_str(), std::strerror(errno));
                return 1;
            }
            f.member.port = point.port;
            f.modem = std::make_unique<Modem>(f.member.options);
            point.logPrefix = f.member.name + ' ';
            point.modem = f.modem.get();
            point.session = std::make_unique<SimSession>(SimSession::Kind::Tcp, *f.modem, f.member.options, timers);
        }
        std::vector<FleetMember> members;
        for (const FleetModem &f : fleet)
            members.push_back(f.member);
        if (!writeFleetFiles(options.fleetCsv, members, error)) {
            std::fprintf(stderr, "modemsim: %s\n", error.c_str());
            return 1;
        }
        for (FleetModem &f : fleet)
            f.modem->writeState();
        for (const FleetModem &f : fleet)
            std::printf("MODEM %s %d\n", f.member.name.c_str(), f.member.port);
        std::printf("READY fleet %zu\n", fleet.size());
        std::fflush(stdout);
    } else {
        modem = std::make_unique<Modem>(options);
        if (options.pty) {
            master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master)) {
                std::fprintf(stderr, "modemsim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
                return 1;
            }
            slave = ptsname(master);
            setNonBlocking(master);
            termios t{};
            if (tcgetattr(master, &t) == 0) {
                cfmakeraw(&t);
                cfsetspeed(&t, B9600);
                tcsetattr(master, TCSANOW, &t);
            }
            if (!options.link.empty()) {
                struct stat st
                {
                };
                if (lstat(options.link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                    ::unlink(options.link.c_str());
                if (::symlink(slave.c_str(), options.link.c_str()) != 0) {
                    std::fprintf(stderr, "modemsim: cannot place the link %s: %s\n", options.link.c_str(),
                                 std::strerror(errno));
                    return 1;
                }
            }
            pty = std::make_unique<SimSession>(SimSession::Kind::Pty, *modem, options, timers);
            pty->attach(master);
        }
        if (options.tcpPort >= 0) {
            points.resize(1);
            TcpPoint &point = points[0];
            point.listener = openListener(options.tcpPort, point.port);
            if (point.listener < 0) {
                std::fprintf(stderr, "modemsim: cannot listen on 127.0.0.1:%d: %s\n", options.tcpPort,
                             std::strerror(errno));
                return 1;
            }
            point.modem = modem.get();
            point.session = std::make_unique<SimSession>(SimSession::Kind::Tcp, *modem, options, timers);
        }

        modem->writeState();
        if (pty)
            std::printf("PTY %s\n", slave.c_str());
        if (!options.link.empty())
            std::printf("LINK %s\n", options.link.c_str());
        if (!points.empty())
            std::printf("TCP %d\n", points[0].port);
        std::printf("READY\n");
        std::fflush(stdout);
    }

    char buffer[4096];
    auto readPty = [&] {
        for (;;) {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                if (!pty->isUp()) {
                    pty->attach(master);
                    logEvent("pty opened");
                }
                pty->received(std::string(buffer, size_t(n)));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN) {
                if (!pty->isUp()) {
                    pty->attach(master);
                    logEvent("pty opened");
                }
                return;
            }
            // EIO: no one holds the slave open.
            if (pty->isUp()) {
                pty->detach("pty closed");
                discardUnreadOutput(slave);
            }
            return;
        }
    };

    std::vector<pollfd> fds;
    while (!g_quit) {
        fds.clear();
        int ptyIndex = -1;
        // Microseconds: paced traffic schedules bytes well below a millisecond
        // apart, and rounding every wait up to whole milliseconds would slow
        // the simulated line down.
        long long timeout = -1;
        auto consider = [&](SimClock::time_point when) {
            long long us = std::chrono::duration_cast<std::chrono::microseconds>(when - SimClock::now()).count();
            us = std::max(0LL, us);
            if (timeout < 0 || us < timeout)
                timeout = std::min(us, 60000000LL);
        };
        if (pty) {
            if (pty->isUp()) {
                ptyIndex = int(fds.size());
                fds.push_back({master, short(POLLIN | (pty->hasDueOutput() ? POLLOUT : 0)), 0});
            }
            if ((!pty->isUp() || pty->isDeaf()) && (timeout < 0 || timeout > 20000)) {
                // With no slave open the master reports a hang-up without
                // pause; look again shortly instead of spinning on it.
                timeout = 20000;
            }
            SimClock::time_point when;
            if (pty->wantsTime(when))
                consider(when);
        }
        for (TcpPoint &point : points) {
            SimSession &tcp = *point.session;
            point.pollIndex = int(fds.size());
            // A closed listener (a modem restarting) is -1, which poll skips.
            if (tcp.isUp())
                fds.push_back({tcp.fd(), short(POLLIN | (tcp.hasDueOutput() ? POLLOUT : 0)), 0});
            else
                fds.push_back({point.listener, POLLIN, 0});
            SimClock::time_point when;
            if (tcp.wantsTime(when))
                consider(when);
            if (point.modem->backAt(when))
                consider(when);
            // Back, but its port could not be listened on again: tried
            // again shortly, not only when another modem wakes the loop.
            else if (point.listener < 0 && !tcp.isUp() && !point.modem->isAway())
                consider(SimClock::now() + std::chrono::milliseconds(100));
        }
        if (modem && pty) {
            SimClock::time_point when;
            if (modem->backAt(when))
                consider(when);
        }
        if (!timers.empty())
            consider(timers.next());

        timespec wait{};
        wait.tv_sec = timeout / 1000000;
        wait.tv_nsec = (timeout % 1000000) * 1000;
        int r = ::ppoll(fds.data(), fds.size(), timeout < 0 ? nullptr : &wait, nullptr);
        if (r < 0 && errno != EINTR) {
            std::perror("modemsim: poll");
            break;
        }
        if (g_quit)
            break;

        timers.runDue();
        if (pty) {
            modem->tick();
            pty->checkDeafMark();
            pty->runDueInput();
            if (!pty->isUp() || (ptyIndex >= 0 && fds[size_t(ptyIndex)].revents))
                readPty();
            pty->flushOutput();
        }
        for (TcpPoint &point : points) {
            setLogPrefix(point.logPrefix);
            serveTcp(point, fds[size_t(point.pollIndex)].revents, buffer, sizeof buffer);
            followRestart(point);
        }
        setLogPrefix(std::string());
    }

    if (!options.link.empty())
        ::unlink(options.link.c_str());
    logEvent("exit");
    return 0;
}
