#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "link/CommandFormat.h"
#include "link/ReplyReader.h"
#include "link/SocketConnect.h"

// The client side of one TCP connection to one ZR715 module. Every operation blocks its caller
// until it returns; none reports an error code. Replies land in g_szReply (link/ReplyBuffer.h).
class CDeviceLink {
  public:
    enum class TraceKind { Sent, SentSecret, Received };  // SentSecret: the password line
    using TraceFunction = std::function<void(TraceKind, std::string_view line)>;

    static constexpr int kNoSocket = zr715::kNoSocket;

    CDeviceLink();
    // Drops an open socket without sending anything.
    ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // Connects to `address` (dotted IPv4 text only) on the low 16 bits of `port`. Returns true
    // when connected. Drops a socket still open first. Text that is not a dotted IPv4 address
    // fails at once, without a socket or any traffic; otherwise blocks until connected, refused,
    // or 20 s have passed. On failure no socket is held.
    bool OpenLink(const std::string& address, unsigned port);

    // Reads the greeting (ignored), sends the password and LF in one piece, whatever its length,
    // and reads the answer. Returns true when the answer begins with "OK" in any case. Blocks up
    // to about 2 s. The socket stays open either way. Without a socket: false at once.
    bool LogIn(const std::string& password);

    // Sends one command line for `channel`. Never blocks on the reply. Without a socket nothing
    // is sent; a failed send (dead connection) only marks the connection lost.
    void SendCommand(zr715::Command command, int channel);

    // Reads one reply line and returns g_szReply: its text without the LF, NUL-terminated, at
    // most 255 bytes. Blocks at most 1000 ms; returns the bytes so far when the time runs out or
    // the module ends the connection. Without a socket, or once the connection is lost: the
    // empty text at once.
    const char* ReadReply();

    // Sends `text` and LF, for diagnostics. Text holding LF or CR is refused: nothing is sent.
    // Otherwise as SendCommand.
    void SendLine(std::string_view text);

    // Sends "quit\n" and closes the socket without reading anything. Nothing without a socket.
    void CloseLink();

    // Closes the socket without sending anything. Nothing without a socket.
    void DropLink();

    // A socket is held (it may still be dead: see ConnectionLost).
    bool IsOpen() const { return m_hSocket != kNoSocket; }

    // End of stream, a reset or a failed send was seen since the last OpenLink.
    bool ConnectionLost() const { return m_bConnectionLost; }

    // Called with every line sent (without its LF) and every reply read on a socket.
    void SetTrace(TraceFunction trace) { m_trace = std::move(trace); }

    // Takes over an already connected socket (a socket pair end, say), as OpenLink would leave
    // it; for tests and fuzzing.
    void AdoptSocketForTesting(int socket);

  private:
    void SendWhole(TraceKind kind, std::string_view traced, std::string_view bytes);
    void Trace(TraceKind kind, std::string_view line) const;

    int m_hSocket;
    bool m_bConnectionLost = false;
    zr715::ReplyReader m_replyReader;
    TraceFunction m_trace;
};
