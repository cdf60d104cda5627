// SPDX-License-Identifier: MIT
// The yardstick for zr715-bridge's processor time: the plainest program that keeps COUNT modules
// at 127.0.0.1:PORT polled as the bridge does, and nothing else. One thread and one epoll set,
// every module logged in with ZR715_PASSWORD and read whole (both lines of each channel) once a
// second, the first polls spread over the first second, and at most one pass of the loop per
// 2 ms, as the bridge gathers what arrives. No MQTT, no JSON, no reply limits: the simulator
// always answers. Runs until SIGTERM, then writes "minimal poller: polls N, late M" to standard
// error (late: started over 100 ms after their due time).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/ProtocolConstants.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kInterval{1000};
constexpr std::chrono::milliseconds kLate{100};
constexpr std::chrono::microseconds kGatheringTime{2000};
constexpr int kLinesPerPoll = 2 * zr715::kChannelCount;
constexpr int kEventsPerWait = 1024;

volatile std::sig_atomic_t g_stop = 0;

void OnTerminate(int) {
    g_stop = 1;
}

enum class Phase { Greeting, LoggingIn, Idle, Polling };

struct Module {
    int socket = -1;
    Phase phase = Phase::Greeting;
    std::string pending;  // bytes received after the last whole line
    int line = 0;         // the poll's next line, 0 to kLinesPerPoll - 1
    Clock::time_point due{};
};

// The poll's line number `line`: get_input1, get_icnt1, get_input2 ...
std::string PollLine(int line) {
    const int channel = zr715::kFirstChannel + line / 2;
    return (line % 2 == 0 ? "get_input" : "get_icnt") + std::to_string(channel) + "\n";
}

int Connect(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

void Send(const Module& module, const std::string& line) {
    send(module.socket, line.data(), line.size(), MSG_NOSIGNAL);
}

}  // namespace

int main(int argc, char** argv) {
    const char* password = std::getenv("ZR715_PASSWORD");
    if (argc != 3 || password == nullptr) {
        std::fprintf(stderr, "usage: ZR715_PASSWORD=... minimal_many_poller PORT COUNT\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigaction(SIGTERM, &action, nullptr);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    std::vector<Module> modules(static_cast<std::size_t>(std::atoi(argv[2])));
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < modules.size(); ++i) {
        modules[i].socket = Connect(port);
        epoll_event event{EPOLLIN, {.u64 = i}};
        if (modules[i].socket < 0 ||
            epoll_ctl(epoll, EPOLL_CTL_ADD, modules[i].socket, &event) != 0) {
            std::fprintf(stderr, "cannot connect module %zu\n", i);
            return 1;
        }
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> spread(0, kInterval.count() - 1);
    std::set<std::pair<Clock::time_point, std::size_t>> idle;  // due polls, earliest first
    long long polls = 0;
    long long late = 0;
    std::vector<epoll_event> events(kEventsPerWait);
    Clock::time_point lastPass{};
    while (g_stop == 0) {
        std::this_thread::sleep_until(lastPass + kGatheringTime);
        int timeout = -1;
        if (!idle.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                idle.begin()->first - Clock::now());
            timeout = static_cast<int>(std::max<long long>(left.count() + 1, 0));
        }
        const int ready = epoll_wait(epoll, events.data(), kEventsPerWait, timeout);
        lastPass = Clock::now();
        for (int e = 0; e < ready; ++e) {
            const std::size_t index = events[e].data.u64;
            Module& module = modules[index];
            char chunk[512];
            for (ssize_t got; (got = recv(module.socket, chunk, sizeof chunk, 0)) > 0;) {
                module.pending.append(chunk, static_cast<std::size_t>(got));
            }
            for (std::size_t end; (end = module.pending.find('\n')) != std::string::npos;) {
                module.pending.erase(0, end + 1);
                switch (module.phase) {
                    case Phase::Greeting:
                        Send(module, std::string(password) + "\n");
                        module.phase = Phase::LoggingIn;
                        break;
                    case Phase::LoggingIn:
                        module.phase = Phase::Idle;
                        module.due = lastPass + std::chrono::milliseconds(spread(random));
                        idle.insert({module.due, index});
                        break;
                    case Phase::Polling:
                        if (++module.line < kLinesPerPoll) {
                            Send(module, PollLine(module.line));
                        } else {
                            module.phase = Phase::Idle;
                            idle.insert({module.due, index});
                        }
                        break;
                    case Phase::Idle:
                        break;
                }
            }
        }
        const Clock::time_point now = Clock::now();
        while (!idle.empty() && idle.begin()->first <= now) {
            Module& module = modules[idle.begin()->second];
            idle.erase(idle.begin());
            ++polls;
            late += now - module.due > kLate ? 1 : 0;
            module.due += kInterval;
            module.phase = Phase::Polling;
            module.line = 0;
            Send(module, PollLine(0));
        }
    }
    std::fprintf(stderr, "minimal poller: polls %lld, late %lld\n", polls, late);
    return 0;
}
