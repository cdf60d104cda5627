// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
#include <winsock2.h>

#include "platform/net/LoopWatcher.h"

namespace platform::win32 {

// The Windows message loop watching one socket and one timer, through a message-only window of
// the watcher's own: Winsock posts the socket's events to it (WSAAsyncSelect) and SetTimer its
// deadline, so whatever loop runs on the thread (the dialog's, a message box's) delivers both.
//
// Winsock's events come once per change, not for as long as a state lasts: FD_READ again only
// after a recv, FD_WRITE only on connecting and after a send that would have blocked, FD_CLOSE
// once, and none at all for what happened before the socket was handed to WSAAsyncSelect (a
// connect refused at once, say). The watcher makes the level the LoopWatcher promises out of
// them: whenever it is asked for something new, and after each read past the peer's end, it
// posts itself a message to look at the socket (without waiting) and tells what it finds.
class Win32LoopWatcher final : public LoopWatcher {
  public:
    Win32LoopWatcher();
    ~Win32LoopWatcher() override;
    Win32LoopWatcher(const Win32LoopWatcher&) = delete;
    Win32LoopWatcher& operator=(const Win32LoopWatcher&) = delete;

    void Attach(LoopClient& client) override { m_client = &client; }
    void Watch(SocketHandle socket, bool readable, bool writable) override;
    void WakeAt(std::optional<TimePoint> when) override;

  private:
    enum class Nudge : WPARAM { LookAtSocket, Deadline };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSocketEvent(SocketHandle socket, WORD event);
    void LookAtSocket();
    void OnNudge(Nudge nudge, LPARAM stamp);
    void TellReadable();
    void TellWritable();
    void TellDeadline();
    void Post(Nudge nudge, LPARAM stamp);
    void Disarm();

    HWND m_window = nullptr;
    LoopClient* m_client = nullptr;

    SocketHandle m_socket = kNoSocket;
    LPARAM m_socketStamp = 0;  // moves on with every socket: posts for an earlier one are dropped
    long m_events = 0;         // what Winsock posts for the socket now
    bool m_readable = false;
    bool m_writable = false;
    bool m_peerClosed = false;  // FD_CLOSE came: the end of the stream may still wait unread

    bool m_armed = false;
    TimePoint m_armedFor{};
    LPARAM m_timerStamp = 0;  // moves on with every arming and disarming
};

}  // namespace platform::win32
