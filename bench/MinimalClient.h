// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// The plainest blocking client of the line protocol: send a line, recv until the LF. The
// yardstick the link's own cost is measured against.
class MinimalClient {
  public:
    explicit MinimalClient(std::uint16_t port);  // connects to 127.0.0.1
    ~MinimalClient();
    MinimalClient(const MinimalClient&) = delete;
    MinimalClient& operator=(const MinimalClient&) = delete;

    bool Connected() const { return m_socket >= 0; }
    // Sends `line` (LF included) and returns the reply without its LF.
    std::string Exchange(std::string_view line);
    std::string ReadLine();

  private:
    int m_socket;
    std::string m_pending;
};

}  // namespace bench
