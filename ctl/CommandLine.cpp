// SPDX-License-Identifier: MIT
#include "ctl/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "ctl/ArgumentText.h"
#include "ctl/ExitCode.h"
#include "link/ModuleAddress.h"

namespace zr715ctl {
namespace {

// Turns the arguments into CtlOptions, or into an exit code once the message has been printed.
// Numbers are first bound to strings, and validators built on StrictDecimal and DecimalSeconds
// check them while CLI11 parses; only after a successful parse are they converted, so the
// conversions rely on the ranges checked before. The callback of the chosen subcommand sets the
// action. The limits below appear in those validators and keep the later casts in range.
constexpr double kLongestIntervalSeconds = 24.0 * 60 * 60;
constexpr std::uint64_t kLongestTimeoutMs = 10 * 60 * 1000;
constexpr std::uint64_t kHighestPort = 65535;
constexpr std::uint64_t kMostFailures = 1000000;

struct ExitCodeText {
    ExitCode code;
    const char* meaning;
};

// Footer() prints these in the order given here, so a new exit code needs an entry to show up in
// the help.
constexpr ExitCodeText kExitCodeTexts[] = {
    {kExitOk, "done"},
    {kExitBadArguments,
     "bad arguments (unknown command, channel outside 1 to 8, bad address, ...)"},
    {kExitCannotConnect, "cannot connect"},
    {kExitLoginRefused, "login refused"},
    {kExitConnectionLost, "connection lost during the command"},
    {kExitNoPassword, "no usable password"},
    {kExitReplyMissing,
     "a reply the command needed did not come in time or did not fit (the login's too)"},
    {kExitCommandRefused, "the module answered set or clear with ERROR"},
    {kExitOutputFailed, "cannot write the results (standard output or --output)"},
};

std::string Footer() {
    std::string footer =
        "The password never comes from the command line: it is the first line of the\n"
        "--password-file when one is given, else taken from the environment variable\n"
        "ZR715_PASSWORD, else asked for without echo when standard input is a terminal, else\n"
        "read as the first line of standard input. An empty password, one holding CR or LF,\n"
        "or one longer than 1024 bytes is refused before anything is sent.\n\n"
        "Exit status:\n";
    for (const ExitCodeText& entry : kExitCodeTexts) {
        footer += "  " + std::to_string(entry.code) + "  " + entry.meaning + '\n';
    }
    return footer;
}

// A check that reads the text with `read` and reports `problem` when it gives nothing.
template <typename Read>
CLI::Validator Check(Read read, std::string problem, std::string name) {
    // CLI11 takes an empty string from a validator as success and any other text as the error to
    // show. `read` and `problem` are captured by copy because the validator outlives this call.
    return CLI::Validator(
        [read, problem](std::string& text) { return read(text) ? std::string() : problem; },
        std::move(name));
}

// Both ends are allowed. With 1 to 65535, "65535" passes, while "65536", "0" and "080" are
// refused, the last for its leading zero.
CLI::Validator DecimalBetween(std::uint64_t lowest, std::uint64_t highest, std::string name) {
    return Check(
        [lowest, highest](const std::string& text) {
            const std::optional<std::uint64_t> value = StrictDecimal(text);
            return value && *value >= lowest && *value <= highest;
        },
        "must be a decimal number from " + std::to_string(lowest) + " to " +
            std::to_string(highest) + " without leading zeros",
        std::move(name));
}

// AddressProblem gives a message or nothing, which is turned here into the text or empty string
// that CLI11 expects.
const CLI::Validator kAddress(
    [](std::string& text) { return zr715::AddressProblem(text).value_or(std::string()); },
    "ADDRESS");

// A line break inside the argument would turn the one line of `send` into several.
const CLI::Validator kNoLineBreak(
    [](std::string& text) {
        return text.find_first_of("\r\n") == std::string::npos ? std::string()
                                                               : "the line cannot hold CR or LF";
    },
    "LINE");

// The description is empty so that the help shows just the FILE that the options set as their type
// name.
const CLI::Validator kNotEmpty(
    [](std::string& text) { return text.empty() ? "cannot be empty" : std::string(); }, "");

const CLI::Validator kSeconds = Check(
    [](const std::string& text) {
        const std::optional<double> seconds = DecimalSeconds(text);
        return seconds && *seconds <= kLongestIntervalSeconds;
    },
    "must be decimal seconds from 0 to 86400, as in 5 or 0.25", "SECONDS");

// The text has passed its validator by the time this is called, so the fallback of 0 is for a
// value that was not given: the channel stays 0 for poll, watch and send.
std::uint64_t DecimalOf(const std::string& text) {
    return StrictDecimal(text).value_or(0);
}

}  // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
    CtlOptions options;
    bool json = false;
    bool csv = false;
    // The initial strings are the defaults, and capture_default_str shows them in the help. They
    // are kept as text so that StrictDecimal decides what a number is, not CLI11's own conversion,
    // which also knows other bases.
    std::string portText = std::to_string(zr715::kDefaultPort);
    std::string timeoutText = std::to_string(zr715::kReplyTimeLimit.count());
    std::string intervalText = "1";
    std::string maxFailuresText = "0";
    std::string channelText;
    std::string state;

    CLI::App app{"zr715ctl: read and switch a ZR715 I/O module from the command line"};
    app.footer(Footer());
    // Lets the general options follow the command too, as in "poll --port 5000". Subcommands
    // inherit this setting when they are created, so it has to come before the first
    // add_subcommand.
    app.fallthrough();
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("zr715ctl ") + quorvel::kVersion);
    app.add_option("--address", options.address,
                   "module address: dotted decimal IPv4, or a host name (required)")
        ->required()
        ->check(kAddress);
    app.add_option("--port", portText, "module TCP port")
        ->capture_default_str()
        ->check(DecimalBetween(1, kHighestPort, "PORT"));
    app.add_option("--timeout", timeoutText, "milliseconds to wait for each reply")
        ->capture_default_str()
        ->check(DecimalBetween(1, kLongestTimeoutMs, "MS"));
    app.add_option("--password-file", options.passwordFile,
                   "read the password from FILE's first line (a regular file of at most 4096 "
                   "bytes); wins over ZR715_PASSWORD and the prompt")
        ->type_name("FILE")
        ->check(kNotEmpty);
    app.add_flag("--verbose", options.verbose,
                 "write every line sent and received to standard error (password masked)");
    auto* jsonFlag = app.add_flag("--json", json, "print one JSON object per channel and line");
    // Since the two flags exclude each other, the order in which the format is chosen after
    // parsing does not matter.
    app.add_flag("--csv", csv, "print CSV, with a header at the start of a file")
        ->excludes(jsonFlag);

    // The callbacks run inside app.parse() and write to the locals captured by reference, so
    // parsing has to happen in this function, while those are alive.
    app.add_subcommand("poll", "print the eight inputs (ON/OFF) and counters once")->callback([&] {
        options.action = Action::Poll;
    });
    auto* watch = app.add_subcommand(
        "watch", "poll at the interval until interrupted, reconnecting after failures");
    watch->add_option("--interval", intervalText, "seconds from one poll to the next")
        ->capture_default_str()
        ->check(kSeconds);
    watch
        ->add_option("--output", options.outputPath,
                     "append to FILE instead of standard output; reopened on SIGHUP (on "
                     "Windows: once renamed or deleted)")
        ->type_name("FILE")
        ->check(kNotEmpty);
    watch
        ->add_option("--max-failures", maxFailuresText,
                     "end after N failed connections in a row (0: never)")
        ->capture_default_str()
        ->check(DecimalBetween(0, kMostFailures, "N"));
    watch->callback([&] { options.action = Action::Watch; });
    auto* set = app.add_subcommand("set", "switch output N on or off, then poll channel N");
    set->add_option("N", channelText, "channel 1 to 8")
        ->required()
        ->check(DecimalBetween(zr715::kFirstChannel, zr715::kLastChannel, "N"));
    set->add_option("STATE", state, "on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}, CLI::ignore_case));
    set->callback([&] { options.action = Action::SetOutput; });
    auto* clear = app.add_subcommand("clear", "reset the counter of input N to zero");
    // Shares channelText with `set`; exactly one subcommand is accepted, so only one of them fills
    // it.
    clear->add_option("N", channelText, "channel 1 to 8")
        ->required()
        ->check(DecimalBetween(zr715::kFirstChannel, zr715::kLastChannel, "N"));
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
        // For "zr715ctl pol", CLI11 reports that a subcommand is missing and keeps "pol" as left
        // over. With no subcommand recognised, that word is named instead. When a command was
        // recognised, the missing argument is what matters, and CLI11's own message is printed
        // below.
        if (!leftOver.empty() && app.get_subcommands().empty()) {
            err << "zr715ctl: unknown command: " << leftOver.front() << '\n';
            return {std::nullopt, kExitBadArguments};
        }
        app.exit(error, out, err);
        return {std::nullopt, kExitBadArguments};
    } catch (const CLI::ParseError& error) {
        // --help and --version also arrive here as exceptions, with exit code 0. CLI11's other
        // codes are all mapped to kExitBadArguments, so that they cannot be mistaken for one of
        // the codes listed in the footer.
        const int code = app.exit(error, out, err);
        return {std::nullopt, code == 0 ? kExitOk : kExitBadArguments};
    }

    options.format = json ? OutputFormat::Json : csv ? OutputFormat::Csv : OutputFormat::Table;
    options.port = static_cast<unsigned>(DecimalOf(portText));
    options.replyLimit = std::chrono::milliseconds{DecimalOf(timeoutText)};
    // Rounded to whole milliseconds: "0.25" gives 250, and anything below half a millisecond gives
    // 0. The upper limit of a day is 86400000 ms.
    options.interval =
        std::chrono::milliseconds{std::llround(DecimalSeconds(intervalText).value_or(0) * 1000)};
    options.maxFailures = static_cast<int>(DecimalOf(maxFailuresText));
    options.channel = static_cast<int>(DecimalOf(channelText));
    // The check on STATE ignores case, so "ON" gets this far and has to be lowered before the
    // comparison. tolower needs a value in the range of unsigned char, hence the inner cast.
    for (char& c : state) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // For commands other than `set` the state is empty and this is false; it means something only
    // together with Action::SetOutput.
    options.outputOn = state == "on";
    return {options, kExitOk};
}

}  // namespace zr715ctl
