/*
 * Carries one blocking line-by-line exchange over a socket: a line goes out whole, then one reply
 * line is read into the shared g_szReply. Sends pass through SendWhole, which traces the line and
 * marks the connection lost when a send fails. ReadReply sets the same mark at the end of the
 * stream, and from then on returns the empty text without reading. OpenLink clears the mark, and
 * DropLink is where a held socket is closed.
 */
#include "link/DeviceLink.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

#include "link/ProtocolConstants.h"
#include "link/ReplyBuffer.h"

namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first two bytes of `answer` are "OK" in any case; a shorter answer never matches.
bool AcceptsLogin(const char* answer) {
    // An empty answer fails on its NUL at index 0, so index 1 is not looked at; a one-byte "O"
    // fails on the NUL at index 1.
    return AsciiUpper(answer[0]) == zr715::kLoginAccepted[0] &&
           AsciiUpper(answer[1]) == zr715::kLoginAccepted[1];
}

std::string_view WithoutLineEnd(std::string_view line) {
    return line.substr(0, line.find(zr715::kLineEnd));
}

}  // namespace

CDeviceLink::CDeviceLink() : m_hSocket(kNoSocket) {}

CDeviceLink::~CDeviceLink() {
    DropLink();
}

bool CDeviceLink::OpenLink(const std::string& address, unsigned port) {
    DropLink();
    // A mark left from the last connection would make ReadReply return empty text without reading.
    m_bConnectionLost = false;
    m_replyReader.Reset();
    m_hSocket = zr715::ConnectWithin(address, static_cast<std::uint16_t>(port & 0xFFFFu),
                                     zr715::kConnectTimeLimit);
    return IsOpen();
}

bool CDeviceLink::LogIn(const std::string& password) {
    // The greeting has to be taken first, or it would be judged as the answer to the password.
    ReadReply();
    SendWhole(TraceKind::SentSecret, password, password + zr715::kLineEnd);
    return AcceptsLogin(ReadReply());
}

void CDeviceLink::SendCommand(zr715::Command command, int channel) {
    const std::string line = zr715::FormatCommand(command, channel);
    SendWhole(TraceKind::Sent, WithoutLineEnd(line), line);
}

const char* CDeviceLink::ReadReply() {
    // Emptied before any return, so no path can hand back the previous reply. The caller's pointer
    // is to this same buffer, and the next call overwrites it.
    g_nReplyLen = 0;
    g_szReply[0] = '\0';
    if (!IsOpen()) {
        return g_szReply;
    }
    if (!m_bConnectionLost && m_replyReader.ReadLine(m_hSocket, zr715::kReplyTimeLimit) ==
                                  zr715::ReplyReader::Outcome::ConnectionEnded) {
        m_bConnectionLost = true;
    }
    Trace(TraceKind::Received, std::string_view(g_szReply, static_cast<std::size_t>(g_nReplyLen)));
    return g_szReply;
}

void CDeviceLink::SendLine(std::string_view text) {
    // An LF inside the text would reach the module as two lines, each with its own answer, and
    // later replies would be matched to the wrong line.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return;
    }
    SendWhole(TraceKind::Sent, text, std::string(text) + zr715::kLineEnd);
}

void CDeviceLink::CloseLink() {
    if (!IsOpen()) {
        return;
    }
    SendWhole(TraceKind::Sent, WithoutLineEnd(zr715::kQuitLine), zr715::kQuitLine);
    DropLink();
}

void CDeviceLink::DropLink() {
    if (!IsOpen()) {
        return;
    }
    zr715::CloseSocket(m_hSocket);
    // With the handle cleared, a second DropLink or the destructor does not close the same
    // descriptor number again.
    m_hSocket = kNoSocket;
}

void CDeviceLink::AdoptSocketForTesting(int socket) {
    DropLink();
    m_bConnectionLost = false;
    m_replyReader.Reset();
    m_hSocket = socket;
}

void CDeviceLink::SendWhole(TraceKind kind, std::string_view traced, std::string_view bytes) {
    if (!IsOpen()) {
        return;
    }
    // Traced before the send, so a line whose send fails appears in the trace too.
    Trace(kind, traced);
    // One send hands the line over whole; only a signal can cut it short, and then the rest
    // follows at once. MSG_NOSIGNAL: a dead peer must not end the process.
    while (!bytes.empty()) {
        const ssize_t sent = send(m_hSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0) {
            m_bConnectionLost = true;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void CDeviceLink::Trace(TraceKind kind, std::string_view line) const {
    if (m_trace) {
        m_trace(kind, line);
    }
}
