// SPDX-License-Identifier: MIT
// zr715-sim: a simulated ZR715 module on the command line, for trying the panel without
// hardware and for scripts.
#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "QuorvelVersion.h"
#include "platform/net/DescriptorLimit.h"
#include "sim/Simulator.h"

namespace {

constexpr std::size_t kGeneratedPasswordLength = 6;
constexpr int kBadArguments = 2;  // exit status

std::string RandomPassword() {
    static constexpr std::string_view kAlphabet = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device entropy;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string password;
    for (std::size_t i = 0; i < kGeneratedPasswordLength; ++i) {
        password += kAlphabet[pick(entropy)];
    }
    return password;
}

void AddOptions(CLI::App& app, zr715sim::SimulatorOptions& options, bool& staticInputs,
                int& replyDelayMs) {
    zr715sim::Faults& faults = options.faults;
    app.add_option("--port", options.port, "TCP port to listen on (0: any free port)")
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--password", options.password,
                   "password the login must match (default: a random one, printed at start)");
    app.add_flag("--crlf", options.crlf, "end replies with CR LF instead of LF");
    app.add_option("--listen", options.listenAddress, "IPv4 address to listen on")
        ->check(CLI::ValidIPV4)
        ->type_name("ADDRESS")
        ->capture_default_str();
    app.add_flag("--static", staticInputs,
                 "inputs stay as they are (no demo: by default input n "
                 "toggles every n seconds and its counter counts)");
    app.add_flag("--no-greeting", faults.noGreeting, "fault: send no greeting line");
    app.add_flag("--two-line-greeting", faults.twoLineGreeting, "fault: greet with two lines");
    app.add_option("--reply-delay-ms", replyDelayMs,
                   "fault: wait this many milliseconds before every reply, greeting included")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--silent-after-login", faults.silentAfterLogin,
                 "fault: answer the login, then never reply again");
    app.add_flag("--dribble", faults.dribble, "fault: send replies one byte at a time");
    app.add_flag("--oversize-reply", faults.oversizeReply,
                 "fault: replies after the login are longer than 255 bytes");
    app.add_option("--close-after", faults.closeAfterCommands,
                   "fault: close the connection after answering N commands after the login")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--reset", faults.resetInsteadOfClose,
                 "fault: end connections with a TCP reset instead of a close");
    app.add_flag("--stop-reading", faults.stopReading,
                 "fault: after the login, read nothing more from the connection (its receive "
                 "buffer is made small, so a writing client soon blocks)");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zr715-sim: a simulated ZR715 I/O module speaking its TCP line protocol"};
    zr715sim::SimulatorOptions options;
    bool staticInputs = false;
    int replyDelayMs = 0;
    AddOptions(app, options, staticInputs, replyDelayMs);
    app.set_version_flag("--version", std::string("zr715-sim ") + quorvel::kVersion);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives this way too, and exits 0; CLI11's own codes for the rest tell
        // a script nothing more than "bad arguments".
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }

    if (options.password.find_first_of("\r\n") != std::string::npos) {
        std::cerr << "zr715-sim: the password cannot hold a line break\n";
        return kBadArguments;
    }
    if (options.password.empty() && app.count("--password") == 0) {
        options.password = RandomPassword();
    }
    options.demo = !staticInputs;
    // Nobody can read a transcript from here, and a long run must not grow with every session.
    options.recordTranscript = false;
    options.faults.replyDelay = std::chrono::milliseconds{replyDelayMs};

    // A client that vanishes must not end the process; SIGINT and SIGTERM are taken by
    // sigwait below, so every thread started from here on has them blocked.
    std::signal(SIGPIPE, SIG_IGN);
    // A shell starts background jobs with SIGINT ignored, and an ignored signal never
    // reaches sigwait; "kill -INT" must stop the simulator all the same.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Every client takes a descriptor.
    std::string error;
    platform::RaiseDescriptorLimit(&error);
    if (!error.empty()) {
        std::cerr << "zr715-sim: cannot raise the descriptor limit: " << error << '\n';
    }
    zr715sim::Simulator simulator(options);
    if (!simulator.Start(&error)) {
        std::cerr << "zr715-sim: " << error << '\n';
        return 1;
    }
    std::cout << "zr715-sim listening on " << options.listenAddress << ':' << simulator.Port()
              << ", password: " << options.password << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.Stop();
    return 0;
}
