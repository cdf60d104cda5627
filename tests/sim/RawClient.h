// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/SocketHandle.h"

// A minimal blocking TCP client for talking to the simulator on 127.0.0.1, byte for byte.
class RawClient {
  public:
    enum class End { Open, Closed, Reset };  // how the stream stood after a read

    explicit RawClient(std::uint16_t port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return m_socket != platform::kNoSocket; }
    void Send(const std::string& bytes);
    // Sends what the socket takes right now, without waiting for room; returns the count.
    std::size_t SendWithoutBlocking(const std::string& bytes);
    // A send failed for another reason than a full buffer.
    bool SendFailed() const { return m_sendFailed; }
    // Bytes up to and including the next LF; nullopt if none completes within `timeout`
    // (the bytes read so far stay buffered for the next call).
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds{
                                            5});
    // Everything until the stream ends or `timeout` passes.
    std::string ReadUntilEnd(std::chrono::milliseconds timeout = std::chrono::seconds{5});
    // The number of separate recv calls that brought data (one per arrival burst).
    int ReceiveCount() const { return m_receives; }
    End StreamEnd() const { return m_end; }
    // Half-closes: the simulator sees the end of the stream, this side can still read.
    void StopSending();
    // Drops the connection with a reset instead of a close.
    void Abort();
    void Close();

  private:
    // Waits up to `timeout` for bytes and appends them; false when none came or the stream ended.
    bool ReceiveSome(std::chrono::milliseconds timeout);

    platform::SocketHandle m_socket = platform::kNoSocket;
    std::string m_buffer;
    int m_receives = 0;
    bool m_sendFailed = false;
    End m_end = End::Open;
};
