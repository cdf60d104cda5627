// SPDX-License-Identifier: MIT
#include "platform/net/WakeChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace platform {

// Wakes a poll through a pipe: Notify writes a byte, which keeps the read end readable until Drain
// empties it. Neither end blocks, so Notify returns even when the pipe is full and Drain stops
// once it is empty.
WakeChannel::WakeChannel() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_read = ends[0];
        m_write = ends[1];
    }
}

WakeChannel::~WakeChannel() {
    if (Valid()) {
        close(m_read);
        close(m_write);
    }
}

void WakeChannel::Notify() const {
    const char byte = 0;
    // A full pipe already wakes the reader.
    [[maybe_unused]] const ssize_t written = write(m_write, &byte, 1);
}

void WakeChannel::Drain() const {
    std::array<char, 64> taken;
    while (Valid() && read(m_read, taken.data(), taken.size()) > 0) {
    }
}

}  // namespace platform
