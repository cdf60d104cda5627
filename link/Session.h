// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "link/Conversation.h"
#include "link/Operation.h"

namespace zr715 {

// A queue of operations run one at a time, in the order given, over one conversation; still no
// I/O. Drivers feed it as they feed a Conversation and take each finished operation in order.
class Session {
  public:
    using TimePoint = Conversation::TimePoint;

    explicit Session(std::chrono::milliseconds limit = kReplyTimeLimit);

    // Queues `operation` behind those already given.
    void Push(Operation operation, TimePoint now);
    // The operation that ended first and has not been taken yet.
    std::optional<Operation> TakeFinished();
    // Nothing under way, queued or left to take.
    bool Idle() const { return m_queue.empty() && m_finished.empty(); }
    // Operations under way or queued.
    std::size_t Pending() const { return m_queue.size(); }

    void Received(std::string_view bytes, TimePoint now);
    void Ended(TimePoint now);
    void Wrote(std::size_t count, TimePoint now);
    void Tick(TimePoint now);
    std::string_view Outgoing() const { return m_conversation.Outgoing(); }
    std::optional<TimePoint> Deadline() const { return m_conversation.Deadline(); }
    bool WantsBytes() const { return m_conversation.WantsBytes(); }

    // A login has been accepted on this connection.
    bool LoggedIn() const { return m_loggedIn; }
    bool Lost() const { return m_conversation.Lost(); }

    // Forgets every operation, queued or under way, and gives the last bytes to send before
    // the socket closes: the quit line once logged in on a live connection (behind the rest
    // of a line half sent), else nothing.
    std::string Leave();
    // Back to the start, for a new connection.
    void Restart();

  private:
    void Advance(TimePoint now);

    Conversation m_conversation;
    std::deque<Operation> m_queue;  // the front one is under way
    std::deque<Operation> m_finished;
    bool m_exchangeUnderWay = false;
    bool m_loggedIn = false;
};

}  // namespace zr715
