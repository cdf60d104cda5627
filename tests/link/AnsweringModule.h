// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPeer.h"

namespace linktest {

// Plays the module on a loopback peer in a thread of its own: writes the greeting, then answers
// each line as it comes whole, in turn, with the next of `answers` (an empty answer: none).
// Joins on destruction; Lines() tells what was read.
class AnsweringModule {
  public:
    AnsweringModule(testsupport::LoopbackPeer& peer, std::string greeting,
                    std::vector<std::string> answers)
        : m_thread([this, &peer, greeting = std::move(greeting), answers = std::move(answers)] {
              if (!greeting.empty() && !peer.Write(greeting)) {
                  return;
              }
              std::string read;
              for (const std::string& answer : answers) {
                  std::size_t lineEnd;
                  while ((lineEnd = read.find('\n')) == std::string::npos) {
                      const std::string more = peer.ReadAtLeast(1);
                      if (more.empty()) {
                          return;
                      }
                      read += more;
                  }
                  m_lines.push_back(read.substr(0, lineEnd + 1));
                  read.erase(0, lineEnd + 1);
                  if (!answer.empty() && !peer.Write(answer)) {
                      return;
                  }
              }
          }) {}
    ~AnsweringModule() { Join(); }
    AnsweringModule(const AnsweringModule&) = delete;
    AnsweringModule& operator=(const AnsweringModule&) = delete;

    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // The lines read, LF included; once joined.
    const std::vector<std::string>& Lines() const { return m_lines; }

  private:
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

}  // namespace linktest
