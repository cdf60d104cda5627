#include "sim/TranscriptLog.h"

#include <algorithm>

#include "sim/ModuleProtocol.h"

namespace zr715sim {

std::size_t TranscriptLog::AddConnection() {
    std::lock_guard lock(m_mutex);
    m_perConnection.emplace_back();
    m_changed.notify_all();
    return m_perConnection.size() - 1;
}

void TranscriptLog::Record(std::size_t connection, std::string_view bytes) {
    std::lock_guard lock(m_mutex);
    if (connection >= m_perConnection.size()) {
        return;
    }
    const std::size_t room = kTranscriptLimit - std::min(kTranscriptLimit, m_all.size());
    const std::string_view kept = bytes.substr(0, std::min(room, bytes.size()));
    if (kept.empty()) {
        return;
    }
    m_all.append(kept);
    m_perConnection[connection].append(kept);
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
    return m_perConnection.size();
}

bool TranscriptLog::WaitFor(const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return done(m_all); });
}

}  // namespace zr715sim
