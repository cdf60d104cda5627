// SPDX-License-Identifier: MIT
#include "SpawnedSimulator.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::string kProgram = ZR715_SIM_PATH;
constexpr const char* kPrlimit = "/usr/bin/prlimit";

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments,
                                     std::optional<DescriptorLimits> limits) {
    std::vector<std::string> line;
    if (limits) {
        line = {kPrlimit,
                "--nofile=" + std::to_string(limits->soft) + ":" + std::to_string(limits->hard)};
    }
    line.push_back(kProgram);
    for (const char* fixed : {"--port", "0", "--password", "pw", "--static"}) {
        line.emplace_back(fixed);
    }
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

}  // namespace

std::optional<Listening> ReadStartLine(SpawnedProcess& program) {
    const std::optional<std::string> line = program.ReadOutputLine(std::chrono::seconds{5});
    static const std::regex kStartLine(
        R"(zr715-sim listening on 127\.0\.0\.1:(\d+)(, password: (\S+))?)");
    std::smatch match;
    if (!line || !std::regex_match(*line, match, kStartLine)) {
        ADD_FAILURE() << "start line: " << line.value_or("(none)");
        return std::nullopt;
    }
    Listening listening;
    listening.port = static_cast<std::uint16_t>(std::stoi(match[1]));
    if (match[2].matched) {
        listening.password = match[3];
    }
    return listening;
}

SpawnedSimulator::SpawnedSimulator(const std::vector<std::string>& arguments,
                                   std::optional<DescriptorLimits> limits)
    : m_program(CommandLine(arguments, limits)) {
    if (m_program.Started()) {
        m_listening = ReadStartLine(m_program);
    }
}
