// SPDX-License-Identifier: MIT
#include "sim/OutgoingQueue.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace zr715sim {

void OutgoingQueue::Push(std::string bytes, Clock::time_point due, Clock::duration pace) {
    if (bytes.empty()) {
        return;
    }
    if (!m_pieces.empty()) {
        due = std::max(due, m_pieces.back().due);
    }
    m_pendingBytes += bytes.size();
    m_pieces.push_back({std::move(bytes), 0, due, pace});
}

bool OutgoingQueue::WriteDue(int fd, Clock::time_point now) {
    m_blocked = false;
    while (!m_pieces.empty() && m_pieces.front().due <= now) {
        Piece& piece = m_pieces.front();
        const bool paced = piece.pace > Clock::duration::zero();
        const std::size_t length = paced ? 1 : piece.bytes.size() - piece.sent;
        const ssize_t written =
            ::send(fd, piece.bytes.data() + piece.sent, length, MSG_NOSIGNAL | MSG_DONTWAIT);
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
        const bool done = piece.sent == piece.bytes.size();
        if (!done && !paced) {
            m_blocked = true;
            return true;
        }
        const Clock::duration pause = piece.pace;
        if (done) {
            m_pieces.pop_front();
        }
        if (paced && !m_pieces.empty()) {
            // The next byte, of this piece or the next one, waits out the pause.
            m_pieces.front().due = std::max(m_pieces.front().due, now + pause);
        }
    }
    return true;
}

std::optional<OutgoingQueue::Clock::time_point> OutgoingQueue::NextDue() const {
    if (m_pieces.empty() || m_blocked) {
        return std::nullopt;
    }
    return m_pieces.front().due;
}

std::size_t OutgoingQueue::Footprint() const {
    return m_pendingBytes + m_pieces.size() * sizeof(Piece);
}

void OutgoingQueue::Clear() {
    m_pieces.clear();
    m_pendingBytes = 0;
    m_blocked = false;
}

}  // namespace zr715sim
