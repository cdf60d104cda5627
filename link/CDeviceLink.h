// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "link/CommandFormat.h"
#include "link/Conversation.h"
#include "link/Operation.h"
#include "platform/net/TcpConnect.h"

// The client side of one TCP connection to one ZR715 module, driving the conversation with
// blocking waits. Every operation blocks its caller until it returns; none reports an error
// code. ReadReply leaves its reply in g_szReply (link/ReplyBuffer.h).
class CDeviceLink {
  public:
    enum class TraceKind { Sent, SentSecret, Received, Missing };  // SentSecret: the password
    using TraceFunction = std::function<void(TraceKind, std::string_view line)>;

    static constexpr int kNoSocket = platform::kNoSocket;

    explicit CDeviceLink(std::chrono::milliseconds replyLimit = zr715::kReplyTimeLimit);
    // Drops an open socket without sending anything.
    ~CDeviceLink();
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // Connects to `address` on the low 16 bits of `port`. Returns true when connected. Drops a
    // socket still open first. The address is read by the classic parser (dotted parts in
    // decimal, octal or hex, "127.1" allowed; no host names); text it refuses fails at once,
    // without a socket or any traffic. Otherwise blocks until connected, refused, or 20 s have
    // passed. On failure no socket is held.
    bool OpenLink(const std::string& address, unsigned port);

    // Reads the greeting (ignored), sends the password and LF in one piece, whatever its length,
    // and reads the answer. Returns true when the answer begins with "OK" in any case. Blocks up
    // to about 2 s. The socket stays open either way. Without a socket: false at once.
    bool LogIn(const std::string& password);

    // Sends one command line for `channel`, and counts its reply as owed: should the reply come
    // after its read has given up, it is dropped rather than taken for a later one. Blocks until
    // the line is out, at most the reply limit; a module that takes no more bytes within it, or
    // a failed send, marks the connection lost. Without a socket nothing is sent.
    void SendCommand(zr715::Command command, int channel);

    // Reads the reply to the line sent last (or, with none owed, the next line) and returns
    // g_szReply: its text without the LF, NUL-terminated, at most 255 bytes. Blocks at most the
    // reply limit (1000 ms), counted from when the line had gone out; returns the bytes of the
    // line so far when the time runs out or the module ends the connection. Without a socket,
    // or once the connection is lost: the empty text at once.
    const char* ReadReply();

    // Sends `text` and LF, for diagnostics. Text holding LF or CR is refused: nothing is sent.
    // Otherwise as SendCommand.
    void SendLine(std::string_view text);

    // Runs every exchange of `operation`, blocking as SendCommand and ReadReply do. Interrupted
    // (see SetInterrupt) before it starts or in one of its waits, it starts no further exchange:
    // the operation stays unfinished, the replies it did not get missing.
    void Run(zr715::Operation& operation);

    // From now on every wait of the link also ends once `fd` has bytes to read (the read end of a
    // pipe that a signal handler writes to, say); the link never reads them. A connect gives up
    // and fails; an exchange awaiting its reply ends with it missing, as if its limit had run
    // out; a line not yet all sent ends the connection, since nothing more can be said to the
    // module cleanly. While `fd` stays readable no connect and no Run starts.
    // -1, the default: nothing interrupts.
    void SetInterrupt(int fd) { m_interruptFd = fd; }
    // The interrupt fd has bytes to read.
    bool Interrupted() const;

    // Sends "quit\n" and closes the socket without reading anything. Nothing without a socket;
    // only the close once the connection is lost.
    void CloseLink();

    // Closes the socket without sending anything. Nothing without a socket.
    void DropLink();

    // A socket is held (it may still be dead: see ConnectionLost).
    bool IsOpen() const { return m_hSocket != kNoSocket; }

    // End of stream, a reset, a failed send or a module that stopped reading was seen since the
    // last OpenLink.
    bool ConnectionLost() const { return m_conversation.Lost(); }

    // Called with every line sent (without its LF) and every reply read on a socket.
    void SetTrace(TraceFunction trace) { m_trace = std::move(trace); }

    // Takes over an already connected socket (a socket pair end, say), as OpenLink would leave
    // it; for tests and fuzzing.
    void AdoptSocketForTesting(int socket);

  private:
    void Begin(const zr715::Exchange& exchange);
    zr715::Reply Finish();
    void Flush();
    void Drive();
    void Trace(TraceKind kind, std::string_view line) const;

    int m_hSocket;
    zr715::Conversation m_conversation;
    bool m_exchangeUnderWay = false;
    TraceFunction m_trace;
    int m_interruptFd = kNoSocket;
    bool m_waitInterrupted = false;  // during the Run under way
};
