// SPDX-License-Identifier: MIT
#include "bench/PollingProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <vector>

extern char** environ;

namespace bench {

PollingProcess::PollingProcess(std::vector<std::string> arguments, const std::string& password)
    : m_started(std::chrono::steady_clock::now()) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> environment = {"ZR715_PASSWORD=" + password};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    m_err = err[0];
}

PollingProcess::~PollingProcess() {
    Stop();
}

std::optional<long long> PollingProcess::Stop() {
    if (m_pid <= 0) {
        return std::nullopt;
    }
    kill(m_pid, SIGTERM);
    m_stopped = std::chrono::steady_clock::now();
    std::string messages;
    char chunk[4096];
    for (ssize_t got; (got = read(m_err, chunk, sizeof chunk)) > 0;) {
        messages.append(chunk, static_cast<std::size_t>(got));
    }
    close(m_err);
    m_err = -1;
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    std::smatch statistics;
    if (!std::regex_search(messages, statistics, std::regex("polls (\\d+),"))) {
        return std::nullopt;
    }
    const long long polls = std::stoll(statistics[1].str());
    return polls > 0 ? std::optional(polls) : std::nullopt;
}

}  // namespace bench
