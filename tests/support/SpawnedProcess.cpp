// SPDX-License-Identifier: MIT
#include "tests/support/SpawnedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace {

constexpr std::string_view kPasswordEntry = "ZR715_PASSWORD=";

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with(kPasswordEntry)) {
            entries.emplace_back(*entry);
        }
    }
    entries.insert(entries.end(), added.begin(), added.end());
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

SpawnedProcess::SpawnedProcess(const SpawnOptions& options) {
    int out[2], err[2], in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        (options.inputFd < 0 && options.input && pipe2(in, O_CLOEXEC) != 0)) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.inputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, options.inputFd, STDIN_FILENO);
    } else if (options.input) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, options.outputFd >= 0 ? options.outputFd : out[1],
                                     STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = ChildEnvironment(options.environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    m_out = out[0];
    m_err = err[0];
    if (in[1] >= 0) {
        ::close(in[0]);
        // Small texts fit the pipe, so this cannot block on a child that does not read.
        [[maybe_unused]] const ssize_t written =
            ::write(in[1], options.input->data(), options.input->size());
        ::close(in[1]);
    }
}

SpawnedProcess::~SpawnedProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CloseIfOpen(m_out);
    CloseIfOpen(m_err);
}

bool SpawnedProcess::Pump(std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> fds = {pollfd{m_out, POLLIN, 0}, pollfd{m_err, POLLIN, 0}};
    if ((m_out < 0 && m_err < 0) || ::poll(fds.data(), fds.size(), timeout.count()) <= 0) {
        return false;
    }
    const std::array<std::pair<int*, std::string*>, 2> streams = {std::pair{&m_out, &m_outText},
                                                                  std::pair{&m_err, &m_errText}};
    for (std::size_t i = 0; i < streams.size(); ++i) {
        if (fds[i].revents == 0) {
            continue;
        }
        std::array<char, 4096> chunk;
        const ssize_t got = ::read(*streams[i].first, chunk.data(), chunk.size());
        if (got > 0) {
            streams[i].second->append(chunk.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            CloseIfOpen(*streams[i].first);
        }
    }
    return true;
}

std::optional<std::string> SpawnedProcess::ReadOutputLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t lineFeed = m_outText.find('\n', m_outRead);
        if (lineFeed != std::string::npos) {
            std::string line = m_outText.substr(m_outRead, lineFeed - m_outRead);
            m_outRead = lineFeed + 1;
            return line;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Pump(left)) {
            return std::nullopt;
        }
    }
}

bool SpawnedProcess::WaitForError(std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_errText.find(text) == std::string::npos) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Pump(left)) {
            return false;
        }
    }
    return true;
}

void SpawnedProcess::Signal(int signal) {
    if (m_pid > 0) {
        ::kill(m_pid, signal);
    }
}

ProcessOutcome SpawnedProcess::Finish(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (m_out >= 0 || m_err >= 0) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Pump(left)) {
            break;
        }
    }
    ProcessOutcome outcome{-1, m_outText, m_errText};
    if (m_pid <= 0) {
        return outcome;
    }
    if (m_out >= 0 || m_err >= 0) {
        ::kill(m_pid, SIGKILL);
    }
    int status = 0;
    if (::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    }
    m_pid = -1;
    return outcome;
}

ProcessOutcome RunProcess(const SpawnOptions& options) {
    SpawnedProcess process(options);
    return process.Finish();
}

namespace {

SpawnOptions ArgumentsOnly(std::vector<std::string> arguments) {
    SpawnOptions options;
    options.arguments = std::move(arguments);
    return options;
}

}  // namespace

SpawnedProcess::SpawnedProcess(std::vector<std::string> arguments)
    : SpawnedProcess(ArgumentsOnly(std::move(arguments))) {}

ProcessOutcome RunProcess(std::vector<std::string> arguments) {
    return RunProcess(ArgumentsOnly(std::move(arguments)));
}
