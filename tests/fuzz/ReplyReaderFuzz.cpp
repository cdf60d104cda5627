// SPDX-License-Identifier: MIT
// Feeds arbitrary module output through a connected socket pair into the reply reader and
// checks every reply against the line it should be: the bytes up to the next LF, at most the
// first 255 of them, NUL-terminated.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "link/CDeviceLink.h"
#include "link/ReplyBuffer.h"

namespace {

// Small enough to fit the socket buffer whole before anything reads it.
constexpr std::size_t kMaxInput = 64 * 1024;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) {
        return 0;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return 0;
    }
    std::size_t written = 0;
    while (written < size) {
        const ssize_t sent = send(ends[1], data + written, size - written, MSG_NOSIGNAL);
        if (sent <= 0) {
            break;
        }
        written += static_cast<std::size_t>(sent);
    }
    // The end of the stream ends the last read at once instead of after the time limit.
    shutdown(ends[1], SHUT_WR);

    CDeviceLink link;
    link.AdoptSocketForTesting(ends[0]);
    std::string_view rest(reinterpret_cast<const char*>(data), written);
    // Every line, then one read that meets the end of the stream, then one after it.
    const std::size_t reads =
        static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')) + 2;
    for (std::size_t read = 0; read < reads; ++read) {
        const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, std::min<std::size_t>(lineEnd, 255));
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));

        const char* reply = link.ReadReply();
        Check(reply == g_szReply);
        Check(g_nReplyLen >= 0 && g_nReplyLen <= 255);
        Check(g_szReply[g_nReplyLen] == '\0');
        Check(std::string_view(g_szReply, static_cast<std::size_t>(g_nReplyLen)) == line);
    }
    Check(link.ConnectionLost());
    link.DropLink();
    close(ends[1]);
    return 0;
}
