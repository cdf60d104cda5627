// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zr715sim {

// Every byte received from clients, in arrival order, overall and per connection, while
// recording is on; otherwise only the count of connections. The overall record keeps at most
// kTranscriptLimit bytes, and so do the per-connection records together (their bytes and one
// string each), so neither a client that floods nor a long run of short sessions can exhaust
// memory; past that, the conversations go on unrecorded.
class TranscriptLog {
  public:
    explicit TranscriptLog(bool recording) : m_recording(recording) {}

    // Counts a new connection and starts its record while there is room; returns its index.
    std::size_t AddConnection();
    void Record(std::size_t connection, std::string_view bytes);
    std::string Transcript() const;
    // One per connection, in the order they came, for as many as got a record.
    std::vector<std::string> ConnectionTranscripts() const;
    std::size_t ConnectionCount() const;
    // Waits until `done(Transcript())` holds or the timeout passes; returns whether it holds.
    bool WaitFor(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds timeout) const;

  private:
    const bool m_recording;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::size_t m_connections = 0;
    std::string m_all;
    std::vector<std::string> m_perConnection;
    std::size_t m_perConnectionSize = 0;  // their bytes plus one std::string each
};

}  // namespace zr715sim
