// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPeer.h"

// Plays a module that answers the login at once and every later line one byte at a time, with
// `pace` before each byte, on a loopback peer in a thread of its own. It reads one line, trickles
// its answer from `answers`, then reads the next; it stops at a line it has no answer for, or once
// the client is gone. Joins on destruction; Lines() tells which lines it answered.
class TricklingModule {
  public:
    TricklingModule(std::string password, std::map<std::string, std::string> answers,
                    std::chrono::milliseconds pace)
        : m_thread([this, password = std::move(password), answers = std::move(answers), pace] {
              if (!m_peer.Accept() || !m_peer.Write("ZR715 ready\n") ||
                  NextLine() != password + "\n" || !m_peer.Write("OK\n")) {
                  return;
              }
              for (;;) {
                  const std::string line = NextLine();
                  const auto answer = answers.find(line);
                  if (line.empty() || answer == answers.end()) {
                      return;
                  }
                  m_lines.push_back(line);
                  for (const char byte : answer->second) {
                      std::this_thread::sleep_for(pace);
                      if (!m_peer.Write(std::string(1, byte))) {
                          return;
                      }
                  }
              }
          }) {}
    ~TricklingModule() { Join(); }
    TricklingModule(const TricklingModule&) = delete;
    TricklingModule& operator=(const TricklingModule&) = delete;

    std::uint16_t Port() const { return m_peer.Port(); }
    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // The lines answered, LF included; once joined.
    const std::vector<std::string>& Lines() const { return m_lines; }

  private:
    // The next whole line the client sent; empty once it is gone.
    std::string NextLine() {
        std::size_t lineEnd;
        while ((lineEnd = m_read.find('\n')) == std::string::npos) {
            const std::string more = m_peer.ReadAtLeast(1, std::chrono::seconds{30});
            if (more.empty()) {
                return {};
            }
            m_read += more;
        }
        std::string line = m_read.substr(0, lineEnd + 1);
        m_read.erase(0, lineEnd + 1);
        return line;
    }

    testsupport::LoopbackPeer m_peer;
    std::string m_read;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};
