// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "link/Session.h"
#include "platform/net/LoopWatcher.h"

namespace zr715 {

// Drives a session from a window system's event loop: a non-blocking socket watched through a
// LoopWatcher, and its timer for the session's next deadline. Nothing here ever waits. It only
// moves bytes and time; after each move it tells the program, which takes the session's events.
class EventLoopDriver : private platform::LoopClient {
  public:
    // `changed` runs after every move, never nested: what happens meanwhile (in a message box's
    // own loop, say) is told once it has returned.
    EventLoopDriver(Session& session, platform::LoopWatcher& watcher,
                    std::function<void()> changed);
    ~EventLoopDriver();  // closes the socket without a word
    EventLoopDriver(const EventLoopDriver&) = delete;
    EventLoopDriver& operator=(const EventLoopDriver&) = delete;

    // Opens the session and starts connecting to `address` (the classic parser: no host names)
    // on `port`. Even a connection made at once is told from the event loop, never from here.
    void Connect(const std::string& address, std::uint16_t port);
    // After the program changed the session (pushed, left, dropped): sends what is due and
    // watches for what the session waits for; closes the socket once the session is closed.
    void Update();
    // A socket is held: connecting, connected, or saying goodbye.
    bool IsOpen() const { return m_hSocket != platform::kNoSocket; }
    // Sees every piece of bytes handed to the socket; for tests.
    void ObserveSends(std::function<void(std::string_view bytes)> observer) {
        m_sent = std::move(observer);
    }

  private:
    void OnReadable() override;
    void OnWritable() override;
    void OnDeadline() override;
    void Pump();
    void Tell();
    void CloseSocket();

    Session& m_session;
    platform::LoopWatcher& m_watcher;
    std::function<void()> m_changed;
    std::function<void(std::string_view)> m_sent;
    platform::SocketHandle m_hSocket = platform::kNoSocket;
    bool m_telling = false;
};

}  // namespace zr715
