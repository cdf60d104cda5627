// SPDX-License-Identifier: MIT
#include "sim/OutgoingQueue.h"

#include <algorithm>

#include "platform/net/SocketIo.h"

namespace zr715sim {

// Holds timed pieces of output in a deque and sends them from the front, so order is kept even
// when a later piece asks for an earlier time. WriteDue sends until nothing is due or the socket
// is full; NextDue and Blocked then tell whether to wait for a time or for the socket.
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

bool OutgoingQueue::WriteDue(platform::SocketHandle socket, Clock::time_point now) {
    m_blocked = false;
    while (!m_pieces.empty() && m_pieces.front().due <= now) {
        Piece& piece = m_pieces.front();
        const bool paced = piece.pace > Clock::duration::zero();
        const std::size_t length = paced ? 1 : piece.bytes.size() - piece.sent;
        // Resumes after the bytes already sent, so a partial send neither repeats nor skips any.
        const platform::IoResult sent =
            platform::SendSome(socket, std::string_view(piece.bytes).substr(piece.sent, length));
        if (sent.status == platform::IoStatus::WouldBlock) {
            m_blocked = true;
            return true;
        }
        if (sent.status == platform::IoStatus::Ended) {
            return false;
        }
        piece.sent += sent.count;
        m_pendingBytes -= sent.count;
        const bool done = piece.sent == piece.bytes.size();
        // A short send of an unpaced piece means the buffer filled up, so there is no point in
        // trying again now.
        if (!done && !paced) {
            m_blocked = true;
            return true;
        }
        // Copied first because pop_front destroys the piece that `piece` refers to.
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
    // A blocked queue gives no time: its front piece is already due, and a wait until then would
    // end at once, over and over.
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
