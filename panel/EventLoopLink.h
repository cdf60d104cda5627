// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "link/Session.h"

class QSocketNotifier;

// The panel's link to its module, driven from the Qt event loop: a non-blocking socket watched
// by socket notifiers, and one single-shot timer for the next deadline. Nothing here ever
// waits; results come back through the callbacks, from the event loop.
class EventLoopLink : public QObject {
  public:
    struct Callbacks {
        std::function<void(bool connected)> connectEnded;
        std::function<void(zr715::Operation finished)> operationEnded;
        std::function<void(std::string_view bytes)> sent;  // every piece handed to the socket
    };

    explicit EventLoopLink(std::chrono::milliseconds replyLimit = zr715::kReplyTimeLimit);
    ~EventLoopLink() override;  // drops the socket without a word

    void SetCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    // Sees every piece of bytes handed to the socket; for tests.
    void ObserveSends(std::function<void(std::string_view bytes)> observer) {
        m_callbacks.sent = std::move(observer);
    }

    // Starts connecting to `address` (the classic parser, no host names) on the low 16 bits of
    // `port`, after dropping any socket still held. False when it failed at once (the address
    // text is refused, or no socket could be made); otherwise connectEnded follows, within the
    // connect limit.
    bool Connect(const std::string& address, unsigned port);
    // Queues `operation`; operationEnded follows, in the order given.
    void Push(zr715::Operation operation);
    // Ends the conversation now: queued operations and the exchange under way are dropped, the
    // quit line goes out if the login had succeeded and the connection lives, the socket closes.
    void Close();
    // Closes the socket now without sending anything.
    void Drop();

    // A socket is held: connecting, connected, or dead but not yet dropped.
    bool IsOpen() const;
    // End of stream, a reset, a failed send or a module that stopped reading since Connect.
    bool ConnectionLost() const { return m_session.Lost(); }
    // No operation queued, under way or waiting to be reported.
    bool Idle() const { return m_session.Idle(); }

  private:
    void OnConnectable();
    void OnReadable();
    void OnWritable();
    void OnDeadline();
    // Sends what is due, then points the notifiers and the timer at what the session waits for.
    void Pump();
    void ReportFinished();
    void ArmTimer(std::chrono::steady_clock::time_point deadline);
    void RetireNotifiers();
    void NoteSent(std::string_view bytes) const;

    zr715::Session m_session;
    int m_socket;
    bool m_connecting = false;
    bool m_reporting = false;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
    QTimer m_deadline;
    std::chrono::steady_clock::time_point m_armedFor{};
    std::chrono::steady_clock::time_point m_connectDeadline;
    Callbacks m_callbacks;
};
