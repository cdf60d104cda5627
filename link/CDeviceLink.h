// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/BlockingDriver.h"
#include "link/CommandFormat.h"
#include "link/Operation.h"
#include "link/Session.h"

// The client side of one TCP connection to one ZR715 module, with blocking operations: a session
// driven by the blocking driver. Every operation blocks its caller until it returns; none reports
// an error code. ReadReply leaves its reply in g_szReply (link/ReplyBuffer.h).
class CDeviceLink {
  public:
    // `check`: whether a line that comes is read as sent, or only when its shape fits (Run).
    explicit CDeviceLink(std::chrono::milliseconds replyLimit = zr715::kReplyTimeLimit,
                         zr715::ReplyCheck check = zr715::ReplyCheck::AsSent);
    // Drops an open socket without sending anything.
    ~CDeviceLink() = default;
    CDeviceLink(const CDeviceLink&) = delete;
    CDeviceLink& operator=(const CDeviceLink&) = delete;

    // Connects to `address` on the low 16 bits of `port`. Returns true when connected. Drops a
    // socket still open first. The address is read by the classic parser (dotted parts in
    // decimal, octal or hex, "127.1" allowed; no host names); text it refuses fails at once,
    // without a socket or any traffic. Otherwise blocks until connected, refused, or 20 s have
    // passed. On failure no socket is held.
    bool OpenLink(const std::string& address, unsigned port);

    // Awaits the greeting (ignored; none may come), sends the password and LF in one piece,
    // whatever its length, and reads the answer. Returns true when the answer begins with "OK" in
    // any case. Blocks up to about 2 s, 3 s when a greeting came cut off, and up to about 12 s
    // while a cut-off greeting keeps coming (the quiet's bound). The socket stays open either way.
    // Without a socket: false at once.
    bool LogIn(const std::string& password);

    // Sends one command line for `channel`. Blocks until the line is out, at most the reply limit
    // (and the quiet after a reply that did not come: until the module has been silent for a
    // limit, at most kQuietLimitsBeforeUnusable limits); a module that takes no more bytes within
    // it, one that never falls silent, or a failed send marks the connection lost. Without a
    // socket nothing is sent.
    void SendCommand(zr715::Command command, int channel);

    // Reads the reply to the line sent last (or, with none sent, the next line) and returns
    // g_szReply: its text without the LF, NUL-terminated, at most 255 bytes. Blocks at most the
    // reply limit (1000 ms), counted from when the line had gone out. Only a whole line is a
    // reply: when the limit runs out first, or the module ends the connection, the text is empty.
    // Without a socket, or once the connection is lost: the empty text at once.
    const char* ReadReply();

    // Runs every exchange of `operation`, blocking as SendCommand and ReadReply do. Interrupted
    // (see SetInterrupt) before it starts or in one of its waits, it leaves `operation` as it was:
    // unfinished, its replies missing.
    void Run(zr715::Operation& operation);

    // From now on every wait of the link also ends once `interrupt` has bytes to read (a
    // WakeChannel's wait handle that a stop signal notifies, say); the link never reads them.
    // kNoSocket, the default: nothing interrupts.
    void SetInterrupt(platform::SocketHandle interrupt) { m_driver.SetInterrupt(interrupt); }
    bool Interrupted() const { return m_driver.Interrupted(); }

    // Sends "quit\n" once logged in on a live connection (after the rest of a line half sent),
    // bounded by the reply limit, and closes the socket without reading anything. Without a
    // socket: nothing.
    void CloseLink();

    // Closes the socket without sending anything. Nothing without a socket.
    void DropLink();

    // A socket is held (it may still be dead: see ConnectionLost).
    bool IsOpen() const { return !m_session.Closed(); }

    // End of stream, a reset, a failed send, a module that stopped reading or one that never fell
    // silent was seen since the last OpenLink.
    bool ConnectionLost() const { return m_session.Lost(); }
    // The connection was lost because the module never fell silent (see zr715::Conversation).
    bool NeverFellSilent() const { return m_session.NeverFellSilent(); }

    // Lines dropped since OpenLink because no line of ours awaited them.
    std::uint64_t StrayLines() const { return m_session.StrayLines(); }

    // Called with every line sent (without its LF) and every reply read.
    void SetTrace(zr715::Session::TraceFunction trace) { m_session.SetTrace(std::move(trace)); }

  private:
    std::optional<zr715::Operation> NextEnded();

    zr715::Session m_session;
    zr715::BlockingDriver m_driver{m_session};
    bool m_replyOwed = false;  // SendCommand's line awaits the ReadReply that takes its answer
    int m_unclaimed = 0;       // operations given up on, still to end in the session
};
