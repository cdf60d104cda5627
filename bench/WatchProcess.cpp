#include "bench/WatchProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace bench {

WatchProcess::WatchProcess(std::uint16_t port, const std::string& password) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open across exec, while O_CLOEXEC closes both original ends in
    // the child.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> arguments = {ZR715CTL_PATH,        "--address", "127.0.0.1",  "--port",
                                          std::to_string(port), "watch",     "--interval", "0"};
    std::vector<std::string> environment = {"ZR715_PASSWORD=" + password};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    // The pointers lead into the strings above, so both lists must be complete first: growing them
    // could move the strings.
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
    // With the write end still open here, read would never report the end of the output after the
    // child exits.
    close(out[1]);
    m_out = out[0];
}

WatchProcess::~WatchProcess() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) {
        close(m_out);
    }
}

bool WatchProcess::NextLine() {
    std::size_t end;
    while ((end = m_pending.find('\n')) == std::string::npos) {
        char chunk[4096];
        const ssize_t got = read(m_out, chunk, sizeof chunk);
        if (got <= 0) {
            return false;
        }
        m_pending.append(chunk, static_cast<std::size_t>(got));
    }
    m_pending.erase(0, end + 1);
    return true;
}

}  // namespace bench
