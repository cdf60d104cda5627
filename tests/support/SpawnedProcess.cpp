// SPDX-License-Identifier: MIT
#include "tests/support/SpawnedProcess.h"

namespace {

// Builds timed reading and finishing on the members each system supplies: Pump appends arriving
// bytes to m_outText and m_errText, and the methods here search those texts between pumps.
// m_outRead marks how much output was handed out as lines; the text itself is kept for Finish.
SpawnOptions ArgumentsOnly(std::vector<std::string> arguments) {
    SpawnOptions options;
    options.arguments = std::move(arguments);
    return options;
}

// Rounds up so that a remaining 0.4 ms becomes a 1 ms wait instead of counting as expired.
std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                        std::chrono::steady_clock::now());
}

}  // namespace

SpawnedProcess::SpawnedProcess(const SpawnOptions& options) : SpawnedProcess(options, true) {}

SpawnedProcess::SpawnedProcess(std::vector<std::string> arguments)
    : SpawnedProcess(ArgumentsOnly(std::move(arguments))) {}

std::optional<std::string> SpawnedProcess::ReadOutputLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered text is searched before waiting. After "a\nb\n" arrives in one read, two calls
        // return "a" and "b" and move m_outRead to 2, then 4. A last line without LF is not
        // returned, but stays in m_outText.
        const std::size_t lineFeed = m_outText.find('\n', m_outRead);
        if (lineFeed != std::string::npos) {
            std::string line = m_outText.substr(m_outRead, lineFeed - m_outRead);
            m_outRead = lineFeed + 1;
            return line;
        }
        const std::chrono::milliseconds left = Left(deadline);
        if (left.count() <= 0 || !Pump(left)) {
            return std::nullopt;
        }
    }
}

bool SpawnedProcess::WaitForError(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searching from the start finds text that came earlier or was split between two reads.
    while (m_errText.find(text) == std::string::npos) {
        const std::chrono::milliseconds left = Left(deadline);
        if (left.count() <= 0 || !Pump(left)) {
            return false;
        }
    }
    return true;
}

ProcessOutcome SpawnedProcess::Finish(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (StreamsOpen()) {
        const std::chrono::milliseconds left = Left(deadline);
        if (left.count() <= 0 || !Pump(left)) {
            break;
        }
    }
    ProcessOutcome outcome{-1, m_outText, m_errText};
    if (Started()) {
        // A stream still open here means reading stopped before its end, so the program is killed
        // instead of awaited.
        outcome.exitCode = WaitForExit(StreamsOpen());
    }
    return outcome;
}

ProcessOutcome RunProcess(const SpawnOptions& options) {
    SpawnedProcess process(options, false);
    return process.Finish();
}

ProcessOutcome RunProcess(std::vector<std::string> arguments) {
    return RunProcess(ArgumentsOnly(std::move(arguments)));
}
