// SPDX-License-Identifier: MIT
#include "tests/support/SpawnedProcess.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "tests/support/BuiltPaths.h"
#include "tests/support/RunningUnderWine.h"

namespace {

constexpr std::string_view kPasswordName = "ZR715_PASSWORD";

// One argument as the C run-time reads it back from the command line: in quotes when it is empty
// or holds a blank or a quote; a quote, and the backslashes before a quote, escaped.
std::string Quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

std::string CommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        line += Quoted(argument);
    }
    return line;
}

std::string NameOf(std::string_view entry) {
    // Entries for the drives' folders begin with '=': their name runs to the second one.
    std::string name(entry.substr(0, entry.find('=', 1)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// Ours minus ZR715_PASSWORD and whatever `added` sets, then `added`; sorted by name, without
// regard to case, as Windows keeps an environment.
std::string EnvironmentBlock(const std::vector<std::string>& added) {
    std::vector<std::string> entries;
    const auto dropped = [&added](std::string_view entry) {
        const std::string name = NameOf(entry);
        return name == kPasswordName ||
               std::any_of(added.begin(), added.end(),
                           [&name](const std::string& own) { return NameOf(own) == name; });
    };
    char* const block = GetEnvironmentStringsA();
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (!dropped(entry)) {
            entries.emplace_back(entry);
        }
    }
    FreeEnvironmentStringsA(block);
    entries.insert(entries.end(), added.begin(), added.end());
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const std::string& a, const std::string& b) { return NameOf(a) < NameOf(b); });
    std::string joined;
    for (const std::string& entry : entries) {
        joined += entry + '\0';
    }
    return joined + '\0';
}

HANDLE Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
}

std::mutex g_starting;

}  // namespace

struct SpawnedProcess::System {
    PROCESS_INFORMATION process{};
    bool running = false;
    bool console = false;
    // Filled by the readers; taken by Pump.
    std::mutex lock;
    std::condition_variable arrived;
    std::string out;
    std::string err;
    int openStreams = 0;
    bool closedUnseen = false;
    std::vector<std::thread> readers;
    // Attached to a terminal's console, so that the console outlives the program.
    std::unique_ptr<SpawnedProcess> keeper;

    // Takes what comes through `pipe` until its writers are gone. With `process` (a program at a
    // terminal), also once that has ended and the pipe has stayed empty for a while: the console
    // host Wine starts for the program's console inherits the program's ends of its pipes, and
    // lives on while a keeper holds that console. An anonymous pipe has nothing to wait on, so
    // then this looks every 10 ms while it is empty. What the program wrote last may still be on
    // its way through the console host when it has ended, later on a busy machine: the pipe must
    // stay empty for half a second after the end.
    void Read(HANDLE pipe, HANDLE process, std::string System::*text) {
        constexpr int kEmptyLooksAtTheEnd = 50;
        constexpr DWORD kLookMs = 10;
        std::array<char, 4096> chunk;
        for (int emptyAtTheEnd = 0; emptyAtTheEnd < kEmptyLooksAtTheEnd;) {
            DWORD waiting = 0;
            const bool peeked =
                process != nullptr && PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr);
            if (peeked && waiting == 0) {
                // An ended process's wait returns at once: the look then waits its time here.
                if (WaitForSingleObject(process, kLookMs) != WAIT_TIMEOUT) {
                    ++emptyAtTheEnd;
                    Sleep(kLookMs);
                }
                continue;
            }
            emptyAtTheEnd = 0;
            const DWORD size = peeked ? std::min<DWORD>(waiting, static_cast<DWORD>(chunk.size()))
                                      : static_cast<DWORD>(chunk.size());
            DWORD got = 0;
            if (!ReadFile(pipe, chunk.data(), size, &got, nullptr) || got == 0) {
                break;
            }
            const std::lock_guard<std::mutex> held(lock);
            (this->*text).append(chunk.data(), got);
            arrived.notify_all();
        }
        CloseHandle(pipe);
        if (process != nullptr) {
            CloseHandle(process);
        }
        const std::lock_guard<std::mutex> held(lock);
        --openStreams;
        closedUnseen = true;
        arrived.notify_all();
    }
};

// With SpawnOptions::terminal, or stoppable, the child gets a console of its own, without a
// window; a standard input left empty is then that console (as Wine has it).
SpawnedProcess::SpawnedProcess(const SpawnOptions& options, bool stoppable)
    : m_system(std::make_unique<System>()) {
    // Only one child at a time is started: each inherits every inheritable handle there is, and
    // must get no other child's.
    std::unique_lock<std::mutex> one(g_starting);
    System& child = *m_system;
    child.console = stoppable || options.terminal;
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    HANDLE inRead = nullptr, inWrite = nullptr;
    const bool fromInput = options.inputFrom == kNoStream && !options.terminal && options.input;
    if (!CreatePipe(&outRead, &outWrite, nullptr, 0) ||
        !CreatePipe(&errRead, &errWrite, nullptr, 0) ||
        (fromInput && !CreatePipe(&inRead, &inWrite, nullptr, 0))) {
        return;
    }
    HANDLE input = nullptr;
    if (options.inputFrom != kNoStream) {
        input = Inheritable(options.inputFrom);
    } else if (fromInput) {
        input = Inheritable(inRead);
    } else if (!options.terminal) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = Inheritable(options.outputTo != kNoStream ? options.outputTo : outWrite);
    startup.hStdError = Inheritable(errWrite);
    std::string commandLine = CommandLine(options.arguments);
    std::string environment = EnvironmentBlock(options.environment);
    child.running = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                   child.console ? CREATE_NO_WINDOW : DETACHED_PROCESS,
                                   environment.data(), nullptr, &startup, &child.process);
    for (const HANDLE handle :
         {input, startup.hStdOutput, startup.hStdError, outWrite, errWrite, inRead}) {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    if (inWrite != nullptr) {
        // Small texts fit the pipe, so this cannot block on a child that does not read.
        DWORD written = 0;
        WriteFile(inWrite, options.input->data(), static_cast<DWORD>(options.input->size()),
                  &written, nullptr);
        CloseHandle(inWrite);
    }
    child.openStreams = 2;
    for (const auto& [pipe, text] : {std::pair{outRead, &System::out}, {errRead, &System::err}}) {
        HANDLE process = nullptr;
        if (child.running && options.terminal) {
            DuplicateHandle(GetCurrentProcess(), child.process.hProcess, GetCurrentProcess(),
                            &process, SYNCHRONIZE, FALSE, 0);
        }
        child.readers.emplace_back(
            [&child, pipe, process, text] { child.Read(pipe, process, text); });
    }
    one.unlock();
    if (child.running && options.terminal) {
        SpawnOptions hold;
        hold.arguments = {built::kConsoleDriverPath, std::to_string(Pid()), "hold"};
        child.keeper = std::unique_ptr<SpawnedProcess>(new SpawnedProcess(hold, false));
        child.keeper->ReadOutputLine(std::chrono::seconds{10});
    }
}

SpawnedProcess::~SpawnedProcess() {
    if (m_system->running) {
        WaitForExit(true);
    }
    for (std::thread& reader : m_system->readers) {
        reader.join();
    }
}

bool SpawnedProcess::Started() const {
    return m_system->running;
}

ProcessId SpawnedProcess::Pid() const {
    return m_system->process.dwProcessId;
}

bool SpawnedProcess::StreamsOpen() const {
    const std::lock_guard<std::mutex> held(m_system->lock);
    return m_system->openStreams > 0;
}

bool SpawnedProcess::Pump(std::chrono::milliseconds timeout) {
    System& child = *m_system;
    std::unique_lock<std::mutex> held(child.lock);
    child.arrived.wait_for(held, timeout, [&child] {
        return !child.out.empty() || !child.err.empty() || child.closedUnseen ||
               child.openStreams == 0;
    });
    const bool news = !child.out.empty() || !child.err.empty() || child.closedUnseen;
    m_outText += child.out;
    m_errText += child.err;
    child.out.clear();
    child.err.clear();
    child.closedUnseen = false;
    return news;
}

namespace {

// What console_driver did with the console of `pid`: its exit status and what it printed.
ProcessOutcome DriveConsole(ProcessId pid, std::vector<std::string> action) {
    action.insert(action.begin(), {built::kConsoleDriverPath, std::to_string(pid)});
    return RunProcess(action);
}

}  // namespace

std::optional<std::string> UnsendableSignal(int signal) {
    if (signal != SIGINT && signal != SIGTERM) {
        return "Windows has no signal " + std::to_string(signal) + " nor a stand-in for it";
    }
    if (signal == SIGTERM && RunningUnderWine()) {
        return "Wine generates Ctrl+C but no Ctrl+Break, the stand-in for SIGTERM";
    }
    return std::nullopt;
}

bool SpawnedProcess::Signal(int signal) {
    if (!m_system->running || !m_system->console || UnsendableSignal(signal)) {
        return false;
    }
    return DriveConsole(Pid(), {signal == SIGINT ? "ctrl-c" : "ctrl-break"}).exitCode == 0;
}

bool SpawnedProcess::TypeAtTerminal(std::string_view keys) {
    return m_system->keeper &&
           DriveConsole(m_system->keeper->Pid(), {"type", std::string(keys)}).exitCode == 0;
}

// Through the keeper, whose console it is too: the program may have ended.
std::optional<bool> SpawnedProcess::TerminalEchoes() const {
    const int status =
        m_system->keeper ? DriveConsole(m_system->keeper->Pid(), {"echoes"}).exitCode : -1;
    if (status != 0 && status != 1) {
        return std::nullopt;
    }
    return status == 0;
}

std::string SpawnedProcess::TerminalShows() const {
    return m_system->keeper ? DriveConsole(m_system->keeper->Pid(), {"shows"}).out : std::string();
}

int SpawnedProcess::WaitForExit(bool kill) {
    System& child = *m_system;
    if (kill) {
        TerminateProcess(child.process.hProcess, 1);
    }
    WaitForSingleObject(child.process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(child.process.hProcess, &status);
    CloseHandle(child.process.hProcess);
    CloseHandle(child.process.hThread);
    child.running = false;
    return status == STATUS_CONTROL_C_EXIT ? -1 : static_cast<int>(status);
}
