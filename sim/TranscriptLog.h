#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zr715sim {

// Every byte received from clients, in arrival order, overall and per connection.
// Keeps at most kTranscriptLimit bytes in all; bytes past that are dropped from the record
// (the conversation itself goes on), so a client that floods cannot exhaust memory.
class TranscriptLog {
  public:
    // Starts the record of a new connection; returns its index.
    std::size_t AddConnection();
    void Record(std::size_t connection, std::string_view bytes);
    std::string Transcript() const;
    std::vector<std::string> ConnectionTranscripts() const;
    std::size_t ConnectionCount() const;
    // Waits until `done(Transcript())` holds or the timeout passes; returns whether it holds.
    bool WaitFor(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds timeout) const;

  private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_all;
    std::vector<std::string> m_perConnection;
};

}  // namespace zr715sim
