// SPDX-License-Identifier: MIT
#include "SimulatorStartLine.h"

#include <gtest/gtest.h>

#include <regex>

// Waits up to 5 s for the first output line and takes the port and, if printed, the password from
// it. A missing or different line is recorded as a test failure and gives nullopt, so callers can
// stop without reporting it again.
std::optional<Listening> ReadStartLine(SpawnedProcess& program) {
    std::optional<std::string> line = program.ReadOutputLine(std::chrono::seconds{5});
    // The simulator's standard output is text: on Windows its lines end in CR LF.
    if (line && line->ends_with('\r')) {
        line->pop_back();
    }
    static const std::regex kStartLine(
        R"(zr715-sim listening on 127\.0\.0\.1:(\d+)(, password: (\S+))?)");
    std::smatch match;
    if (!line || !std::regex_match(*line, match, kStartLine)) {
        ADD_FAILURE() << "start line: " << line.value_or("(none)");
        return std::nullopt;
    }
    Listening listening;
    listening.port = static_cast<std::uint16_t>(std::stoi(match[1]));
    // The password part is optional; without it the field stays nullopt.
    if (match[2].matched) {
        listening.password = match[3];
    }
    return listening;
}
