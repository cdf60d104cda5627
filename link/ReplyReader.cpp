/*
 * Reads one reply line per call into the program's shared buffer, within a time limit for the
 * whole line. Each round waits with poll, peeks at what has come to find the line end, then takes
 * just those bytes and hands them to Consume, which stores or drops them. The flag for an
 * over-long line outlives the call, so one reader must stay with one connection and be reset for
 * the next.
 */
#include "link/ReplyReader.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "link/ReplyBuffer.h"
#include "platform/net/MillisecondClock.h"

namespace zr715 {
namespace {

// Peeked at a time; bounds the memory a read uses however much the peer sends.
constexpr std::size_t kChunkSize = 4096;

bool Transient(int error) {
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

ReplyReader::Outcome ReplyReader::ReadLine(int socket, std::chrono::milliseconds limit) {
    const std::int64_t deadline = platform::MillisecondsSinceStart() + limit.count();
    g_nReplyLen = 0;
    Outcome outcome = Outcome::TimeLimit;
    std::array<char, kChunkSize> chunk;
    for (;;) {
        // Worked out anew each round, so a peer that trickles bytes cannot stretch the limit.
        const std::int64_t left = deadline - platform::MillisecondsSinceStart();
        if (left <= 0) {
            break;
        }
        pollfd waiting{socket, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        // Peeking leaves the bytes in the socket until the line end is known. MSG_DONTWAIT keeps a
        // false wake-up of poll from blocking past the deadline.
        const ssize_t peeked = recv(socket, chunk.data(), chunk.size(), MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && Transient(errno)) {
            continue;
        }
        if (peeked <= 0) {
            outcome = Outcome::ConnectionEnded;
            break;
        }
        const void* lineEnd = std::memchr(chunk.data(), kLineEnd, static_cast<std::size_t>(peeked));
        const std::size_t wanted =
            lineEnd != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - chunk.data()) + 1
                : static_cast<std::size_t>(peeked);
        // May take fewer than wanted; the rest is then peeked at again in the next round.
        const ssize_t taken = recv(socket, chunk.data(), wanted, MSG_DONTWAIT);
        if (taken < 0 && Transient(errno)) {
            continue;
        }
        if (taken <= 0) {
            outcome = Outcome::ConnectionEnded;
            break;
        }
        if (Consume(chunk.data(), static_cast<std::size_t>(taken))) {
            outcome = Outcome::LineEnded;
            break;
        }
    }
    // The length is at most 255, so the NUL fits in the 256 bytes.
    g_szReply[g_nReplyLen] = '\0';
    return outcome;
}

bool ReplyReader::Consume(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const char byte = bytes[i];
        if (byte == kLineEnd) {
            // Nothing stored yet means this LF ends a line an earlier read already returned.
            const bool endsEarlierLine = m_droppingLineTail && g_nReplyLen == 0;
            m_droppingLineTail = false;
            if (!endsEarlierLine) {
                return true;
            }
        } else if (m_droppingLineTail) {
            continue;
        } else if (static_cast<std::size_t>(g_nReplyLen) < kReplyTextLimit) {
            g_szReply[g_nReplyLen++] = byte;
        } else {
            // The 256th byte of a line lands here and is dropped, as are those after it. When the
            // limit runs out before the LF, the flag makes the next call drop the remaining tail
            // first.
            m_droppingLineTail = true;
        }
    }
    return false;
}

}  // namespace zr715
