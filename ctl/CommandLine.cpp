#include "ctl/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "ctl/ExitCode.h"

namespace zr715ctl {
namespace {

constexpr double kLongestIntervalSeconds = 24.0 * 60 * 60;

std::string Footer() {
    return "The password never comes from the command line: it is taken from the environment\n"
           "variable ZR715_PASSWORD, else asked for without echo when standard input is a\n"
           "terminal, else read as the first line of standard input. A password holding CR or\n"
           "LF is refused.\n\n"
           "Exit status:\n"
           "  " +
           std::to_string(kExitOk) +
           "  done\n"
           "  " +
           std::to_string(kExitBadArguments) +
           "  bad arguments (unknown command, channel outside 1 to 8, bad address, ...)\n"
           "  " +
           std::to_string(kExitCannotConnect) +
           "  cannot connect\n"
           "  " +
           std::to_string(kExitLoginRefused) +
           "  login refused\n"
           "  " +
           std::to_string(kExitConnectionLost) +
           "  connection lost during the command\n"
           "  " +
           std::to_string(kExitNoPassword) + "  no usable password\n";
}

const CLI::Validator kNoLineBreak(
    [](std::string& text) {
        return text.find_first_of("\r\n") == std::string::npos ? std::string()
                                                               : "the line cannot hold CR or LF";
    },
    "LINE");

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
    CtlOptions options;
    bool json = false;
    bool csv = false;
    double intervalSeconds = 1.0;
    std::string state;

    CLI::App app{"zr715ctl: read and switch a ZR715 I/O module from the command line"};
    app.footer(Footer());
    app.fallthrough();
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("zr715ctl ") + quorvel::kVersion);
    app.add_option("--address", options.address, "module address, dotted IPv4 (required)")
        ->required()
        ->check(CLI::ValidIPV4);
    app.add_option("--port", options.port, "module TCP port")
        ->capture_default_str()
        ->check(CLI::Range(1, 65535));
    app.add_flag("--verbose", options.verbose,
                 "write every line sent and received to standard error (password masked)");
    auto* jsonFlag = app.add_flag("--json", json, "print JSON");
    app.add_flag("--csv", csv, "print CSV with a header line")->excludes(jsonFlag);

    app.add_subcommand("poll", "print the eight inputs (ON/OFF) and counters once")->callback([&] {
        options.action = Action::Poll;
    });
    auto* watch = app.add_subcommand(
        "watch", "poll at the interval until interrupted, one line per poll stamped in UTC");
    watch->add_option("--interval", intervalSeconds, "seconds from one poll to the next")
        ->capture_default_str()
        ->check(CLI::Range(0.0, kLongestIntervalSeconds));
    watch->callback([&] { options.action = Action::Watch; });
    auto* set = app.add_subcommand("set", "switch output N on or off, then poll channel N");
    set->add_option("N", options.channel, "channel 1 to 8")
        ->required()
        ->check(CLI::Range(zr715::kFirstChannel, zr715::kLastChannel));
    set->add_option("STATE", state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}, CLI::ignore_case));
    set->callback([&] { options.action = Action::SetOutput; });
    auto* clear = app.add_subcommand("clear", "reset the counter of input N to zero");
    clear->add_option("N", options.channel, "channel 1 to 8")
        ->required()
        ->check(CLI::Range(zr715::kFirstChannel, zr715::kLastChannel));
    clear->callback([&] { options.action = Action::ClearCounter; });
    auto* send = app.add_subcommand("send", "send one raw line and print its reply");
    send->add_option("LINE", options.line, "the line, without its line end")
        ->required()
        ->check(kNoLineBreak);
    send->callback([&] { options.action = Action::SendLine; });

    try {
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& error) {
        // A word that names no command would otherwise show only as a missing command.
        const std::vector<std::string> leftOver = app.remaining();
        if (!leftOver.empty() && app.get_subcommands().empty()) {
            err << "zr715ctl: unknown command: " << leftOver.front() << '\n';
            return {std::nullopt, kExitBadArguments};
        }
        app.exit(error, out, err);
        return {std::nullopt, kExitBadArguments};
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitBadArguments};
    }

    options.format = json ? OutputFormat::Json : csv ? OutputFormat::Csv : OutputFormat::Table;
    options.interval = std::chrono::milliseconds{static_cast<long long>(intervalSeconds * 1000)};
    for (char& c : state) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    options.outputOn = state == "on";
    return {options, kExitOk};
}

}  // namespace zr715ctl
