// SPDX-License-Identifier: MIT
#include "platform/ui/win32/Win32LoopWatcher.h"

#include <algorithm>

namespace platform::win32 {
namespace {

constexpr char kWindowClass[] = "QuorvelLoopWatcher";
constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT kNudgeMessage = WM_APP + 2;
constexpr UINT_PTR kDeadlineTimer = 1;

void RegisterWindowClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExA(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

Win32LoopWatcher::Win32LoopWatcher() {
    RegisterWindowClass(&WindowProc);
    m_window = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32LoopWatcher::~Win32LoopWatcher() {
    Watch(kNoSocket, false, false);
    Disarm();
    DestroyWindow(m_window);
}

void Win32LoopWatcher::Watch(SocketHandle socket, bool readable, bool writable) {
    if (socket != m_socket) {
        // The old socket may be closed next; what Winsock posted for it is dropped on arrival.
        if (m_socket != kNoSocket) {
            WSAAsyncSelect(m_socket, m_window, 0, 0);
        }
        m_socket = socket;
        ++m_socketStamp;
        m_events = 0;
        m_readable = m_writable = m_peerClosed = false;
    }
    if (socket == kNoSocket) {
        return;
    }
    const bool nowReadable = readable && !m_readable;
    const bool nowWritable = writable && !m_writable;
    m_readable = readable;
    m_writable = writable;
    const long events =
        (readable ? FD_READ | FD_CLOSE : 0) | (writable ? FD_WRITE | FD_CONNECT : 0);
    if (events != m_events) {
        WSAAsyncSelect(socket, m_window, kSocketMessage, events);
        m_events = events;
    }
    // Bytes, the end, room to send or the connect's end may be there already, and Winsock posts
    // no news of a state it has told before, or that came before it was asked.
    if (nowReadable || nowWritable) {
        Post(Nudge::LookAtSocket, m_socketStamp);
    }
}

// Every exchange brings a later deadline; setting the timer again for each would cost more than
// the exchange. A timer due no later than `when` is left to run: when it fires early the client
// finds nothing due and asks for what is left.
void Win32LoopWatcher::WakeAt(std::optional<TimePoint> when) {
    if (!when) {
        Disarm();
        return;
    }
    if (m_armed && m_armedFor <= *when) {
        return;
    }
    m_armed = true;
    m_armedFor = *when;
    ++m_timerStamp;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*when - Clock::now()).count();
    if (wait <= 0) {
        // Due now: from the loop at once, not after the timer's shortest wait.
        KillTimer(m_window, kDeadlineTimer);
        Post(Nudge::Deadline, m_timerStamp);
    } else {
        SetTimer(m_window, kDeadlineTimer,
                 static_cast<UINT>(std::max<decltype(wait)>(wait, USER_TIMER_MINIMUM)), nullptr);
    }
}

LRESULT CALLBACK Win32LoopWatcher::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* watcher = reinterpret_cast<Win32LoopWatcher*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (watcher == nullptr || watcher->m_client == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
        case kSocketMessage:
            watcher->OnSocketEvent(static_cast<SocketHandle>(wParam), WSAGETSELECTEVENT(lParam));
            return 0;
        case kNudgeMessage:
            watcher->OnNudge(static_cast<Nudge>(wParam), lParam);
            return 0;
        case WM_TIMER:
            // A timer killed after it had fired may still leave its message.
            if (wParam == kDeadlineTimer && watcher->m_armed) {
                watcher->TellDeadline();
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The client learns how a connect ended from the socket itself.
void Win32LoopWatcher::OnSocketEvent(SocketHandle socket, WORD event) {
    if (socket != m_socket) {
        return;
    }
    switch (event) {
        case FD_CONNECT:
        case FD_WRITE:
            TellWritable();
            break;
        case FD_READ:
            TellReadable();
            break;
        case FD_CLOSE:
            m_peerClosed = true;
            TellReadable();
            break;
        default:
            break;
    }
}

void Win32LoopWatcher::OnNudge(Nudge nudge, LPARAM stamp) {
    switch (nudge) {
        case Nudge::LookAtSocket:
            if (stamp == m_socketStamp) {
                LookAtSocket();
            }
            break;
        case Nudge::Deadline:
            if (m_armed && stamp == m_timerStamp) {
                TellDeadline();
            }
            break;
    }
}

// What the socket is ready for now, seen without waiting. select, not WSAPoll: only select tells
// of a failed connect on every version of Windows (in its exception set).
void Win32LoopWatcher::LookAtSocket() {
    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(m_socket, &readable);
    FD_SET(m_socket, &writable);
    FD_SET(m_socket, &failed);
    timeval now{0, 0};
    if (select(0, &readable, &writable, &failed, &now) <= 0) {
        return;
    }
    const LPARAM stamp = m_socketStamp;
    if (FD_ISSET(m_socket, &readable) || FD_ISSET(m_socket, &failed)) {
        TellReadable();
    }
    if (stamp == m_socketStamp && (FD_ISSET(m_socket, &writable) || FD_ISSET(m_socket, &failed))) {
        TellWritable();
    }
}

// After the peer's FD_CLOSE Winsock posts nothing more, but each read takes only a part of what
// is left, and the end itself is read last: the socket is looked at again until the client stops
// watching it.
void Win32LoopWatcher::TellReadable() {
    if (!m_readable) {
        return;
    }
    const LPARAM stamp = m_socketStamp;
    m_client->OnReadable();
    if (stamp == m_socketStamp && m_readable && m_peerClosed) {
        Post(Nudge::LookAtSocket, stamp);
    }
}

void Win32LoopWatcher::TellWritable() {
    if (m_writable) {
        m_client->OnWritable();
    }
}

void Win32LoopWatcher::TellDeadline() {
    Disarm();
    m_client->OnDeadline();
}

void Win32LoopWatcher::Post(Nudge nudge, LPARAM stamp) {
    PostMessageA(m_window, kNudgeMessage, static_cast<WPARAM>(nudge), stamp);
}

void Win32LoopWatcher::Disarm() {
    KillTimer(m_window, kDeadlineTimer);
    m_armed = false;
    ++m_timerStamp;
}

}  // namespace platform::win32
