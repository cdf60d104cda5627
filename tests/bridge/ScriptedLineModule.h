// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// A module whose answers a test writes: after the greeting and the password, every line is
// answered with the bytes `answer` gives for it (whole lines, their LFs included, or several
// lines, or nothing). Serves one connection after another on 127.0.0.1, from a thread of its
// own, from construction to destruction; `answer` runs on that thread.
class ScriptedLineModule {
  public:
    using Answer = std::function<std::string(const std::string& line)>;

    ScriptedLineModule(std::string password, Answer answer);
    ~ScriptedLineModule();
    ScriptedLineModule(const ScriptedLineModule&) = delete;
    ScriptedLineModule& operator=(const ScriptedLineModule&) = delete;

    std::uint16_t Port() const { return m_port; }

  private:
    void Serve();
    void Converse(int connection);

    const std::string m_password;
    const Answer m_answer;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
