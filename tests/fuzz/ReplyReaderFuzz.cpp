// SPDX-License-Identifier: MIT
// Feeds arbitrary module output through a loopback connection into the device link's reader and
// checks the reply against what it must be: the bytes up to the first LF, at most the first 255
// of them, NUL-terminated; the empty text when no line end came before the end of the stream.
#include <arpa/inet.h>
#include <netinet/in.h>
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

// Small enough to fit the socket buffers whole before anything reads it.
constexpr std::size_t kMaxInput = 64 * 1024;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// One listener for the whole run, on a free loopback port.
struct Listener {
    Listener() {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        Check(bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0);
        Check(listen(fd, 1) == 0);
        Check(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        port = ntohs(address.sin_port);
    }
    int fd;
    std::uint16_t port;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Listener listener;
    if (size > kMaxInput) {
        return 0;
    }
    CDeviceLink link;
    Check(link.OpenLink("127.0.0.1", listener.port));
    const int module = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    Check(module >= 0);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t sent = send(module, data + written, size - written, MSG_NOSIGNAL);
        if (sent <= 0) {
            break;
        }
        written += static_cast<std::size_t>(sent);
    }
    // The end of the stream ends the read at once instead of after the time limit.
    shutdown(module, SHUT_WR);

    const std::string_view stream(reinterpret_cast<const char*>(data), written);
    const std::size_t lineEnd = stream.find('\n');
    const std::string_view expected = lineEnd == std::string_view::npos
                                          ? ""
                                          : stream.substr(0, std::min<std::size_t>(lineEnd, 255));
    const char* reply = link.ReadReply();
    Check(reply == g_szReply);
    Check(g_nReplyLen >= 0 && g_nReplyLen <= 255);
    Check(g_szReply[g_nReplyLen] == '\0');
    Check(std::string_view(g_szReply, static_cast<std::size_t>(g_nReplyLen)) == expected);
    link.DropLink();
    close(module);
    return 0;
}
