#include "sim/OutgoingQueue.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace zr715sim {

void OutgoingQueue::Push(std::string bytes, Clock::time_point due) {
    if (bytes.empty()) {
        return;
    }
    if (!m_pieces.empty()) {
        due = std::max(due, m_pieces.back().due);
    }
    m_pendingBytes += bytes.size();
    m_pieces.push_back({std::move(bytes), 0, due});
}

bool OutgoingQueue::WriteDue(int fd, Clock::time_point now) {
    m_blocked = false;
    while (!m_pieces.empty() && m_pieces.front().due <= now) {
        Piece& piece = m_pieces.front();
        const ssize_t written =
            ::send(fd, piece.bytes.data() + piece.sent, piece.bytes.size() - piece.sent,
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_blocked = true;
                return true;
            }
            return false;
        }
        piece.sent += static_cast<std::size_t>(written);
        m_pendingBytes -= static_cast<std::size_t>(written);
        if (piece.sent < piece.bytes.size()) {
            m_blocked = true;
            return true;
        }
        m_pieces.pop_front();
    }
    return true;
}

std::optional<OutgoingQueue::Clock::time_point> OutgoingQueue::NextDue() const {
    if (m_pieces.empty() || m_blocked) {
        return std::nullopt;
    }
    return m_pieces.front().due;
}

void OutgoingQueue::Clear() {
    m_pieces.clear();
    m_pendingBytes = 0;
    m_blocked = false;
}

}  // namespace zr715sim
