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

#include "tests/support/posix/PseudoTerminal.h"

// Runs a child through posix_spawn and collects its output with poll. The constructor wires up the
// child's streams and keeps the read ends, Pump moves their bytes into the text buffers, and
// WaitForExit reaps the child. In the shared System state -1 means absent: a pid not started or
// already reaped, or a stream that has closed.
extern char** environ;

namespace {

// The "=" belongs to the prefix, so a longer name that merely begins the same way is still
// inherited.
constexpr std::string_view kPasswordEntry = "ZR715_PASSWORD=";

// Only inherited entries are filtered, so a password in `added` does reach the child.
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

// The pointers borrow the strings' storage, so `texts` must outlive them unchanged. The final null
// marks the end of the list for posix_spawn.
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

struct SpawnedProcess::System {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    std::unique_ptr<PseudoTerminal> terminal;
};

// A signal reaches any process, so `stoppable` changes nothing here.
SpawnedProcess::SpawnedProcess(const SpawnOptions& options, bool)
    : m_system(std::make_unique<System>()) {
    System& child = *m_system;
    int out[2], err[2], in[2] = {-1, -1};
    const bool fromInput = options.inputFrom == kNoStream && !options.terminal && options.input;
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 lack
    // the flag and survive. Otherwise the child would hold the write end of its own input and
    // never see it end.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        (fromInput && pipe2(in, O_CLOEXEC) != 0)) {
        return;
    }
    if (options.terminal) {
        child.terminal = std::make_unique<PseudoTerminal>();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.inputFrom != kNoStream) {
        posix_spawn_file_actions_adddup2(&actions, options.inputFrom, STDIN_FILENO);
    } else if (child.terminal) {
        posix_spawn_file_actions_adddup2(&actions, child.terminal->Secondary(), STDIN_FILENO);
    } else if (fromInput) {
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    // With outputTo set, nobody but this process holds out[1], so closing it below makes the
    // unused pipe report its end at the first read.
    posix_spawn_file_actions_adddup2(
        &actions, options.outputTo != kNoStream ? options.outputTo : out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = ChildEnvironment(options.environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);
    // No PATH search takes place, so argv[0] must be a path. After a failure the pid's value is
    // unspecified, hence the reset that Started relies on.
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The write ends had to be closed here first, or these read ends would never report end of
    // file.
    child.out = out[0];
    child.err = err[0];
    if (in[1] >= 0) {
        ::close(in[0]);
        // Small texts fit the pipe, so this cannot block on a child that does not read.
        [[maybe_unused]] const ssize_t written =
            ::write(in[1], options.input->data(), options.input->size());
        ::close(in[1]);
    }
}

SpawnedProcess::~SpawnedProcess() {
    // Finish leaves the pid at -1 after reaping, so a finished child is neither killed nor awaited
    // again.
    if (m_system->pid > 0) {
        WaitForExit(true);
    }
    CloseIfOpen(m_system->out);
    CloseIfOpen(m_system->err);
}

bool SpawnedProcess::Started() const {
    return m_system->pid > 0;
}

ProcessId SpawnedProcess::Pid() const {
    return m_system->pid;
}

bool SpawnedProcess::StreamsOpen() const {
    return m_system->out >= 0 || m_system->err >= 0;
}

bool SpawnedProcess::Pump(std::chrono::milliseconds timeout) {
    System& child = *m_system;
    // poll ignores negative descriptors and reports no events for them, so a closed stream needs
    // no special case while the other is read.
    std::array<pollfd, 2> fds = {pollfd{child.out, POLLIN, 0}, pollfd{child.err, POLLIN, 0}};
    if (!StreamsOpen() || ::poll(fds.data(), fds.size(), timeout.count()) <= 0) {
        return false;
    }
    const std::array<std::pair<int*, std::string*>, 2> streams = {
        std::pair{&child.out, &m_outText}, std::pair{&child.err, &m_errText}};
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // Any event leads to a read, including a hang-up without data; that read returns 0 and
        // closes the stream.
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
    // True even if a stream merely ended, so callers look at their condition again before pumping
    // once more.
    return true;
}

bool SpawnedProcess::Signal(int signal) {
    // The pid check matters: kill with -1 would signal every process this user may signal.
    return m_system->pid > 0 && ::kill(m_system->pid, signal) == 0;
}

bool SpawnedProcess::TypeAtTerminal(std::string_view keys) {
    return m_system->terminal && m_system->terminal->Type(std::string(keys));
}

std::optional<bool> SpawnedProcess::TerminalEchoes() const {
    if (!m_system->terminal) {
        return std::nullopt;
    }
    return m_system->terminal->Echoes();
}

std::string SpawnedProcess::TerminalShows() const {
    return m_system->terminal ? m_system->terminal->Shown() : std::string();
}

std::optional<std::string> UnsendableSignal(int) {
    return std::nullopt;
}

// Needs a pid that has not been reaped. The wait has no time limit, but SIGKILL cannot be caught
// or ignored. A child calling exit(3) gives 3; one ended by a signal gives -1.
int SpawnedProcess::WaitForExit(bool kill) {
    System& child = *m_system;
    if (kill) {
        ::kill(child.pid, SIGKILL);
    }
    int status = 0;
    const bool exited = ::waitpid(child.pid, &status, 0) == child.pid && WIFEXITED(status);
    child.pid = -1;
    return exited ? WEXITSTATUS(status) : -1;
}
