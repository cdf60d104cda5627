// SPDX-License-Identifier: MIT
// zr715-bridge: every configured ZR715 module on an MQTT broker.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <cstdlib>
#include <iostream>

#include "QuorvelVersion.h"
#include "bridge/Bridge.h"
#include "bridge/Log.h"
#include "bridge/config/ConfigFile.h"
#include "bridge/totals/TotalsForget.h"
#include "bridge/totals/TotalsStore.h"
#include "platform/net/DescriptorLimit.h"

namespace {

// Turns the command line into one of three outcomes: one module's counter totals removed, a
// configuration checked, or the bridge run until it stops. The modes that exit early are settled
// first, so no later step runs for them. Removing totals happens before any configuration is
// loaded; checking and running both load it, and the run then adds the state folder and hands the
// configuration over by move. Whatever stops the program before the bridge exists becomes exit
// status 1 or 2; after that the status is what the bridge's loop returns.
constexpr int kExitBadConfiguration = 2;
// Sockets the bridge holds besides one per module: the broker, epoll, signals, the standard
// streams and the library's own.
constexpr std::size_t kOtherDescriptors = 16;
// What systemd sets when the unit has StateDirectory=; more than one folder come separated by ':'.
constexpr char kStateDirectoryVariable[] = "STATE_DIRECTORY";

// --state-dir, else the service's state folder, else none.
std::optional<std::filesystem::path> StateDirectory(const std::string& given) {
    if (!given.empty()) {
        return given;
    }
    const char* variable = std::getenv(kStateDirectoryVariable);
    // A variable that is set but empty counts as unset, so an empty path is never taken for a
    // folder.
    if (variable == nullptr || *variable == '\0') {
        return std::nullopt;
    }
    const std::string folders(variable);
    // Only the first folder is used: "/a/x:/a/y" gives "/a/x". Without a ':' find returns npos and
    // substr takes the whole text. A folder given by option is never split.
    return folders.substr(0, folders.find(':'));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "zr715-bridge: publishes ZR715 I/O modules on an MQTT broker and takes commands "
        "from it"};
    std::string configPath;
    app.add_option("--config", configPath, "the configuration file (TOML)")->type_name("FILE");
    std::string stateDirectory;
    app.add_option("--state-dir", stateDirectory,
                   "where the counter totals are kept (default $STATE_DIRECTORY, else nowhere)")
        ->type_name("DIR");
    bool check = false;
    app.add_flag("--check", check,
                 "read the configuration and every file it names, report every fault found, and "
                 "exit without connecting to anything");
    std::string forgotten;
    app.add_option("--forget-totals", forgotten,
                   "take module NAME's counter totals out of the state file and exit; while the "
                   "bridge is stopped")
        ->type_name("NAME");
    app.set_version_flag("--version", std::string("zr715-bridge ") + quorvel::kVersion);
    app.footer(
        "SIGHUP reads the file again for its modules. Exit status: 0 after SIGINT or SIGTERM (with "
        "--check: the file is sound; with --forget-totals: they are gone), 1 when the loop or the "
        "metrics listener cannot be set up (with --forget-totals: the state file holds none of "
        "that module, or cannot be read or written), 2 for bad arguments or a bad configuration "
        "file (nothing is connected then). See zr715-bridge(1).");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // exit() prints the help, version or error text and gives 0 for the first two. The
        // library's various error codes all become 2, which keeps 1 for failures met later.
        const int status = app.exit(error);
        return status == 0 ? 0 : kExitBadConfiguration;
    }

    // Needs no configuration: run by hand, the service's credential paths cannot be read.
    if (!forgotten.empty()) {
        if (check) {
            std::cerr << "zr715-bridge: --forget-totals and --check go alone\n";
            return kExitBadConfiguration;
        }
        const std::optional<std::filesystem::path> directory = StateDirectory(stateDirectory);
        if (!directory) {
            std::cerr << "zr715-bridge: --forget-totals needs --state-dir or $STATE_DIRECTORY\n";
            return kExitBadConfiguration;
        }
        // The result is inverted from the usual: a value is the problem's text, and none means the
        // totals are gone.
        if (const std::optional<std::string> problem =
                zr715bridge::ForgetTotals(*directory, forgotten)) {
            std::cerr << "zr715-bridge: " << *problem << '\n';
            return 1;
        }
        std::cout << "counter totals of module " << forgotten << " taken out of "
                  << (*directory / zr715bridge::kTotalsFileName).string() << '\n';
        return 0;
    }
    // The parser does not mark the option as required, because removing totals works without it;
    // hence the check here, once that mode has returned.
    if (configPath.empty()) {
        std::cerr << "zr715-bridge: --config FILE is required\nRun with --help for more "
                     "information.\n";
        return kExitBadConfiguration;
    }

    zr715bridge::ConfigOutcome loaded = zr715bridge::LoadConfigFile(configPath);
    if (!loaded.config) {
        for (const std::string& fault : loaded.faults) {
            std::cerr << "zr715-bridge: " << fault << '\n';
        }
        return kExitBadConfiguration;
    }
    if (check) {
        std::cout << configPath << ": sound; " << loaded.config->modules.size() << " modules\n";
        return 0;
    }
    loaded.config->state.directory = StateDirectory(stateDirectory);
    // With 40 modules this asks for 56 descriptors. It has to be worked out before the
    // configuration is moved away below.
    const std::size_t needed = loaded.config->modules.size() + kOtherDescriptors;
    const std::size_t allowed = platform::RaiseDescriptorLimit();
    // Too low a limit is only logged, and the bridge starts all the same.
    if (allowed < needed) {
        zr715bridge::Log("only " + std::to_string(allowed) + " open descriptors allowed, " +
                         std::to_string(needed) + " wanted: some modules will not connect");
    }

    // A vanished peer must not end the process.
    signal(SIGPIPE, SIG_IGN);

    zr715bridge::Bridge bridge(std::move(*loaded.config), configPath);
    return bridge.Run();
}
