#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program run for a test, its standard output and error read through one pipe.
class ChildProcess {
  public:
    explicit ChildProcess(const std::vector<std::string>& arguments);
    ~ChildProcess();  // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The next output line without its LF; nullopt when none comes within `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // All output until the program closes it (it has ended).
    std::string ReadAll();
    void Signal(int signal);
    // The exit status once it has ended; -1 when a signal ended it.
    int Wait();

  private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
};
