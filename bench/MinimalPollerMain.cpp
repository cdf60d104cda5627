// SPDX-License-Identifier: MIT
// The minimal client as a process of its own: logs in to 127.0.0.1:<port> with ZR715_PASSWORD,
// polls every channel back to back until SIGTERM, then writes "polls N," to standard error, as
// zr715ctl watch does, so that both are measured alike.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/MinimalClient.h"
#include "link/ProtocolConstants.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnTerminate(int) {
    g_stop = 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* password = std::getenv("ZR715_PASSWORD");
    if (argc != 2 || password == nullptr) {
        std::fprintf(stderr, "usage: ZR715_PASSWORD=... minimal_poller PORT\n");
        return 2;
    }
    // No SA_RESTART: the signal also ends a recv under way.
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigaction(SIGTERM, &action, nullptr);

    bench::MinimalClient client(static_cast<std::uint16_t>(std::atoi(argv[1])));
    client.ReadLine();
    if (!client.Connected() || client.Exchange(std::string(password) + "\n") != "OK") {
        std::fprintf(stderr, "cannot log in\n");
        return 1;
    }
    long long polls = 0;
    while (g_stop == 0) {
        for (int channel = zr715::kFirstChannel; channel <= zr715::kLastChannel; ++channel) {
            client.Exchange("get_input" + std::to_string(channel) + "\n");
            client.Exchange("get_icnt" + std::to_string(channel) + "\n");
        }
        ++polls;
    }
    std::fprintf(stderr, "minimal client: polls %lld,\n", polls - 1);
    return 0;
}
