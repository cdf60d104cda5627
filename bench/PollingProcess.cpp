// SPDX-License-Identifier: MIT
#include "bench/PollingProcess.h"

#include <signal.h>

#include <regex>

namespace bench {
namespace {

SpawnOptions WithPassword(std::vector<std::string> arguments, const std::string& password) {
    SpawnOptions options;
    options.arguments = std::move(arguments);
    options.environment = {"ZR715_PASSWORD=" + password};
    return options;
}

}  // namespace

// m_started is declared before m_process, so the clock is read before the process is spawned and
// Ran() includes the start.
PollingProcess::PollingProcess(std::vector<std::string> arguments, const std::string& password)
    : m_started(std::chrono::steady_clock::now()),
      m_process(WithPassword(std::move(arguments), password)) {}

std::optional<long long> PollingProcess::Stop() {
    if (!m_process.Started()) {
        return std::nullopt;
    }
    m_process.Signal(SIGTERM);
    // Taken before Finish, so the time Finish takes is not part of Ran().
    m_stopped = std::chrono::steady_clock::now();
    const ProcessOutcome outcome = m_process.Finish();
    std::smatch statistics;
    if (!std::regex_search(outcome.err, statistics, std::regex("polls (\\d+),"))) {
        return std::nullopt;
    }
    const long long polls = std::stoll(statistics[1].str());
    // Zero polls count as no result, because MeasurePolls divides the running time by this number.
    return polls > 0 ? std::optional(polls) : std::nullopt;
}

}  // namespace bench
