// SPDX-License-Identifier: MIT
#include "SpawnedSimulator.h"
#include "tests/support/BuiltPaths.h"

namespace {

// Builds the command line for the simulator, starts it and reads its start line to learn where it
// listens. When limits are given, prlimit comes first and runs the rest of the line under them.
const std::string kSpawnedProgram = built::kZr715SimPath;
constexpr const char* kPrlimit = "/usr/bin/prlimit";

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments,
                                     std::optional<DescriptorLimits> limits) {
    std::vector<std::string> line;
    if (limits) {
        // Soft and hard limits of 32 give --nofile=32:32. prlimit then replaces itself with the
        // simulator, so the pid stays the same.
        line = {kPrlimit,
                "--nofile=" + std::to_string(limits->soft) + ":" + std::to_string(limits->hard)};
    }
    line.push_back(kSpawnedProgram);
    for (const char* fixed : {"--port", "0", "--password", "pw", "--static"}) {
        line.emplace_back(fixed);
    }
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

}  // namespace

SpawnedSimulator::SpawnedSimulator(const std::vector<std::string>& arguments,
                                   std::optional<DescriptorLimits> limits)
    : m_program(CommandLine(arguments, limits)) {
    // Without a running program there is no start line to wait for.
    if (m_program.Started()) {
        m_listening = ReadStartLine(m_program);
    }
}
