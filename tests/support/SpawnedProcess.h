// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/StreamHandle.h"

struct SpawnOptions {
    std::vector<std::string> arguments;    // arguments[0]: the program's path
    std::vector<std::string> environment;  // NAME=value added to ours, minus ZR715_PASSWORD
                                           // (a password only reaches a child on purpose)
    std::optional<std::string> input;      // written to standard input, which is then closed
    StreamHandle inputFrom = kNoStream;    // standard input when given (a file); else `terminal`,
                                           // else `input`, else the null device
    StreamHandle outputTo = kNoStream;     // standard output when given (a file, a pipe); else read
                                           // through a pipe
    // Standard input is a terminal of the program's own that the test types at (TypeAtTerminal):
    // a pseudo-terminal on POSIX systems, a console on Windows.
    bool terminal = false;
};

struct ProcessOutcome {
    // -1: ended by a signal, or on Windows with the status Ctrl+C ends a program with
    // (STATUS_CONTROL_C_EXIT); or never started.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A program run for a test with its standard output and error read through pipes of their own.
// The system's side of it lives in the folder named for the system.
class SpawnedProcess {
  public:
    explicit SpawnedProcess(const SpawnOptions& options);
    // The program and its arguments, nothing else set up.
    explicit SpawnedProcess(std::vector<std::string> arguments);
    ~SpawnedProcess();  // kills it if it still runs
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    bool Started() const;
    ProcessId Pid() const;
    // The next line of standard output without its LF; nullopt when none comes within `timeout`.
    std::optional<std::string> ReadOutputLine(std::chrono::milliseconds timeout);
    // Waits until standard error holds `text`.
    bool WaitForError(std::string_view text, std::chrono::milliseconds timeout);
    // Sends `signal`. Windows has no signals; a console control event stands in for the two that
    // ask a program to stop: Ctrl+C for SIGINT, Ctrl+Break for SIGTERM. False when it could not
    // be sent (another signal on Windows).
    bool Signal(int signal);
    // With SpawnOptions::terminal: types `keys` at the terminal, '\n' being Enter; says whether
    // the terminal echoes what is typed, and what it shows (its echo included).
    bool TypeAtTerminal(std::string_view keys);
    std::optional<bool> TerminalEchoes() const;
    std::string TerminalShows() const;
    // Reads both streams to their end and waits for the exit; kills the program when that takes
    // longer than `timeout`. `out` holds all of standard output, lines already read included.
    ProcessOutcome Finish(std::chrono::milliseconds timeout = std::chrono::seconds{30});

  private:
    struct System;  // the running program as the system knows it

    // `stoppable`: Signal will be used. A console control event reaches only a program with a
    // console, which takes Wine a moment to make, so on Windows only such a program gets one.
    SpawnedProcess(const SpawnOptions& options, bool stoppable);
    friend ProcessOutcome RunProcess(const SpawnOptions& options);

    // Reads what arrives within `timeout`; false when nothing more can come or nothing came.
    bool Pump(std::chrono::milliseconds timeout);
    bool StreamsOpen() const;
    // Waits for the end, after killing the program when `kill`; the exit code as in
    // ProcessOutcome.
    int WaitForExit(bool kill);

    std::unique_ptr<System> m_system;
    std::string m_outText;
    std::size_t m_outRead = 0;
    std::string m_errText;
};

// Why SpawnedProcess::Signal cannot send `signal` here; nothing when it can. Wine makes Ctrl+C but
// no Ctrl+Break.
std::optional<std::string> UnsendableSignal(int signal);

// Runs a program to its end (it cannot be signalled).
ProcessOutcome RunProcess(const SpawnOptions& options);
// The program and its arguments, nothing else set up.
ProcessOutcome RunProcess(std::vector<std::string> arguments);
