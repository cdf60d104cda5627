// SPDX-License-Identifier: MIT
#include "sim/TranscriptLog.h"

#include "sim/SimulatorConstants.h"

namespace zr715sim {

// Keeps what clients send in one overall string and one string per connection, all under m_mutex.
// AddConnection() hands out the index that Record() needs, and each change wakes WaitFor().
// Nothing is ever removed, so once a connection gets no record, no later one does, and an index
// below the number of records always finds its own.
std::size_t TranscriptLog::AddConnection() {
    std::lock_guard lock(m_mutex);
    if (m_recording && m_perConnectionSize + sizeof(std::string) <= kTranscriptLimit) {
        m_perConnection.emplace_back();
        m_perConnectionSize += sizeof(std::string);
    }
    m_changed.notify_all();
    return m_connections++;
}

void TranscriptLog::Record(std::size_t connection, std::string_view bytes) {
    if (!m_recording) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Cannot wrap, as m_all never outgrows the limit: with 10 bytes of room, 25 arriving bytes
    // leave their first 10.
    const std::string_view kept = bytes.substr(0, kTranscriptLimit - m_all.size());
    if (kept.empty()) {
        return;
    }
    m_all.append(kept);
    if (connection < m_perConnection.size()) {
        const std::string_view own = kept.substr(0, kTranscriptLimit - m_perConnectionSize);
        m_perConnection[connection].append(own);
        m_perConnectionSize += own.size();
    }
    m_changed.notify_all();
}

std::string TranscriptLog::Transcript() const {
    std::lock_guard lock(m_mutex);
    return m_all;
}

std::vector<std::string> TranscriptLog::ConnectionTranscripts() const {
    std::lock_guard lock(m_mutex);
    return m_perConnection;
}

std::size_t TranscriptLog::ConnectionCount() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool TranscriptLog::WaitFor(const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    // `done` runs with m_mutex held, so it must not call this log.
    return m_changed.wait_for(lock, timeout, [&] { return done(m_all); });
}

}  // namespace zr715sim
