// SPDX-License-Identifier: MIT
// zr715-sim: a simulated ZR715 module on the command line, for trying the panel without
// hardware and for scripts.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "QuorvelVersion.h"
#include "platform/net/DescriptorLimit.h"
#include "sim/PasswordChoice.h"
#include "sim/Simulator.h"
#include "sim/StopRequest.h"

namespace {

// Turns the command line into SimulatorOptions and runs one Simulator with them until a stop
// request comes. Parsing fills the options and a CommandLine through the references AddOptions()
// binds, and main() converts what CommandLine holds before the simulator is built. The exit status
// is 0 after a requested stop, --help or --version, 1 when the simulator cannot start, and 2 when
// the arguments or the password cannot be used.
constexpr int kBadArguments = 2;  // exit status

// What the command line says beside the simulator's own options.
struct CommandLine {
    bool staticInputs = false;
    int replyDelayMs = 0;
    // This and passwordFile stay without a value unless their option is given, which is how
    // ChoosePassword() can tell.
    std::optional<std::string> password;
    std::optional<std::string> passwordFile;
};

// The app keeps references to `options` and `line`, so both must outlive the parse. A field whose
// option is not given keeps its default.
void AddOptions(CLI::App& app, zr715sim::SimulatorOptions& options, CommandLine& line) {
    zr715sim::Faults& faults = options.faults;
    // The 16-bit field bounds the value: 70000 does not convert and is a parse error.
    app.add_option("--port", options.port, "TCP port to listen on (0: any free port)")
        ->type_name("N")
        ->capture_default_str();
    CLI::Option* password = app.add_option(
        "--password", line.password,
        std::string("password the login must match; else the first line of --password-file, "
                    "else the environment variable ") +
            zr715sim::kPasswordVariable + ", else a random one, printed at start");
    app.add_option("--password-file", line.passwordFile,
                   "file whose first line is the password the login must match")
        ->type_name("FILE")
        ->excludes(password);
    app.add_flag("--crlf", options.crlf, "end replies with CR LF instead of LF");
    app.add_option("--listen", options.listenAddress, "IPv4 address to listen on")
        ->check(CLI::ValidIPV4)
        ->type_name("ADDRESS")
        ->capture_default_str();
    app.add_flag("--static", line.staticInputs,
                 "inputs stay as they are (no demo: by default input n "
                 "toggles every n seconds and its counter counts)");
    app.add_flag("--no-greeting", faults.noGreeting, "fault: send no greeting line");
    app.add_flag("--two-line-greeting", faults.twoLineGreeting, "fault: greet with two lines");
    app.add_option("--reply-delay-ms", line.replyDelayMs,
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
    CommandLine line;
    AddOptions(app, options, line);
    app.set_version_flag("--version", std::string("zr715-sim ") + quorvel::kVersion);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives this way too, and exits 0; CLI11's own codes for the rest tell
        // a script nothing more than "bad arguments".
        return app.exit(error) == 0 ? 0 : kBadArguments;
    }

    std::string error;
    const std::optional<zr715sim::PasswordChoice> password =
        zr715sim::ChoosePassword(line.password, line.passwordFile, &error);
    if (!password) {
        std::cerr << "zr715-sim: " << error << '\n';
        return kBadArguments;
    }
    options.password = password->password;
    options.demo = !line.staticInputs;
    // Nobody can read a transcript from here, and a long run must not grow with every session.
    options.recordTranscript = false;
    // The simulator takes its options by value, so they must be complete before it is built.
    options.faults.replyDelay = std::chrono::milliseconds{line.replyDelayMs};

    // A request that comes during startup stays pending until WaitForStopRequest() takes it.
    zr715sim::CatchStopRequests();
    // Every client takes a descriptor.
    platform::RaiseDescriptorLimit(&error);
    // Judged by the text alone, so `error` must still be empty after the password was chosen. A
    // failure here is only a warning: the simulator starts all the same.
    if (!error.empty()) {
        std::cerr << "zr715-sim: cannot raise the descriptor limit: " << error << '\n';
    }
    zr715sim::Simulator simulator(options);
    if (!simulator.Start(&error)) {
        std::cerr << "zr715-sim: " << error << '\n';
        return 1;
    }
    // A password given to it is not repeated where others may read it.
    std::cout << "zr715-sim listening on " << options.listenAddress << ':' << simulator.Port();
    if (password->madeUp) {
        std::cout << ", password: " << password->password;
    }
    // Flushes as well: into a pipe, the line could otherwise sit in the buffer while main() waits,
    // and a script reading the port would hang.
    std::cout << std::endl;

    zr715sim::WaitForStopRequest();
    simulator.Stop();
    return 0;
}
