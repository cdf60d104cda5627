// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SpawnOptions {
    std::vector<std::string> arguments;    // arguments[0]: the program's path
    std::vector<std::string> environment;  // NAME=value added to ours, minus ZR715_PASSWORD
                                           // (a password only reaches a child on purpose)
    std::optional<std::string> input;      // written to standard input, which is then closed
    int inputFd = -1;                      // standard input when >= 0 (a terminal); else
                                           // `input`, else /dev/null
    int outputFd = -1;  // standard output when >= 0 (a file, a pipe); else read through a pipe
};

struct ProcessOutcome {
    int exitCode = -1;  // -1: ended by a signal or never started
    std::string out;
    std::string err;
};

// A program run for a test with its standard output and error read through pipes of their own.
class SpawnedProcess {
  public:
    explicit SpawnedProcess(const SpawnOptions& options);
    // The program and its arguments, nothing else set up.
    explicit SpawnedProcess(std::vector<std::string> arguments);
    ~SpawnedProcess();  // kills it if it still runs
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The next line of standard output without its LF; nullopt when none comes within `timeout`.
    std::optional<std::string> ReadOutputLine(std::chrono::milliseconds timeout);
    // Waits until standard error holds `text`.
    bool WaitForError(std::string_view text, std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Reads both streams to their end and waits for the exit; kills the program when that takes
    // longer than `timeout`. `out` holds all of standard output, lines already read included.
    ProcessOutcome Finish(std::chrono::milliseconds timeout = std::chrono::seconds{30});

  private:
    // Reads what arrives within `timeout`; false when nothing more can come or nothing came.
    bool Pump(std::chrono::milliseconds timeout);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outText;
    std::size_t m_outRead = 0;
    std::string m_errText;
};

// Runs a program to its end.
ProcessOutcome RunProcess(const SpawnOptions& options);
// The program and its arguments, nothing else set up.
ProcessOutcome RunProcess(std::vector<std::string> arguments);
