// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/Conversation.h"
#include "link/Operation.h"
#include "link/ReplyReading.h"
#include "link/SessionEvent.h"

namespace zr715 {

struct SessionSettings {
    std::chrono::milliseconds replyLimit = kReplyTimeLimit;
    ReplyCheck check = ReplyCheck::AsSent;
    // Tell each channel as soon as both its replies are in (ChannelAnswered).
    bool reportChannels = false;
};

// One connection to one module from connect to goodbye, without any I/O: its phases, the queue
// of operations run one at a time over the conversation, and the goodbye. A driver owns the
// socket: it starts the connect, moves bytes and time in, sends what Outgoing() holds, reads while
// WantsBytes(), wakes by Deadline(), and closes the socket once the session is Closed. The program
// pushes operations and takes the events.
class Session {
  public:
    using Clock = Conversation::Clock;
    using TimePoint = Conversation::TimePoint;

    enum class Phase {
        Closed,      // no connection
        Connecting,  // a connect under way, bounded by the connect limit
        Greeting,    // connected; the greeting awaited, or the password not yet given
        LoggingIn,   // the password sent, its answer awaited (and kept on a refusal)
        Ready,       // logged in
        Leaving,     // the quit line going out, bounded by the reply limit
    };

    // What a trace is told: each line sent (without its LF; the password only as SentSecret),
    // and each exchange's outcome with what came of its line.
    enum class TraceKind { Sent, SentSecret, Received, Missing, Unfit };
    using TraceFunction = std::function<void(TraceKind, std::string_view line)>;
    // What a drop trace is told: each whole line from the module that was dropped because it
    // answered nothing (late, or unasked for), where it fell among the lines the trace is told.
    using DropTraceFunction = std::function<void(DropReason, std::string_view line)>;

    explicit Session(SessionSettings settings = {});

    // The program's side.

    // A connect attempt begins; whatever was left of the last connection is forgotten.
    void Open(TimePoint now);
    // Queues `operation` behind those given before; it runs once connected.
    void Push(Operation operation, TimePoint now);
    // Runs `operation` before the rest of the one under way, as soon as the exchange in flight
    // has ended; that one then goes on where it stopped, its replies its own.
    void Interject(Operation operation, TimePoint now);
    // Goodbye: every operation is dropped, and the quit line goes out (behind the rest of a line
    // half sent) when logged in on a live connection, bounded by the reply limit; then Closed. A
    // connect or a login under way is simply abandoned.
    void Leave(TimePoint now);
    // Closed now, with nothing more sent.
    void Drop();
    std::optional<SessionEvent> TakeEvent();
    bool HasEvents() const { return !m_events.empty(); }
    void SetTrace(TraceFunction trace) { m_trace = std::move(trace); }
    void SetDropTrace(DropTraceFunction trace);

    Phase CurrentPhase() const { return m_phase; }
    bool Closed() const { return m_phase == Phase::Closed; }
    bool LoggedIn() const { return m_loggedIn; }
    // The module ended or reset the connection, stopped taking our lines, or never fell silent.
    bool Lost() const { return m_conversation.Lost(); }
    // Lost because the module kept sending through a whole quiet bound.
    bool NeverFellSilent() const { return m_conversation.NeverFellSilent(); }
    // Operations under way or queued.
    std::size_t Pending() const { return m_queue.size() + m_interjected.size(); }
    // Nothing under way, queued or left to tell.
    bool Idle() const { return Pending() == 0 && m_events.empty(); }
    std::chrono::milliseconds Limit() const { return m_conversation.Limit(); }
    // A line has gone out in full and its answer is awaited.
    bool AwaitingReply() const {
        return Talking() && m_conversation.CurrentPhase() == Conversation::Phase::AwaitingReply;
    }
    // Exchanges in a row, up to the last one, that got no line that answers them; raw lines sent
    // for others are not counted.
    int MissedInARow() const { return m_missedInARow; }
    // Lines dropped since Open because no line of ours awaited them.
    std::uint64_t StrayLines() const { return m_conversation.StrayLines(); }

    // The driver's side.

    void Connected(TimePoint now);
    void ConnectFailed(TimePoint now);
    void Received(std::string_view bytes, TimePoint now);
    // The end of the stream, a reset or a failed send.
    void Ended(TimePoint now);
    void Wrote(std::size_t count, TimePoint now);
    void Tick(TimePoint now);
    std::string_view Outgoing() const;
    bool WantsBytes() const;
    std::optional<TimePoint> Deadline() const;

  private:
    bool Talking() const;
    Operation& UnderWay();
    void Advance(TimePoint now);
    void TakeReply(Reply reply, TimePoint now);
    void EndEveryOperation();
    void Close();
    void Trace(TraceKind kind, std::string_view line) const;
    void TraceDroppedLines(bool beforeReplyOnly);

    SessionSettings m_settings;
    Conversation m_conversation;
    Phase m_phase = Phase::Closed;
    TimePoint m_deadline{};               // of the connect or of the goodbye
    std::deque<Operation> m_queue;        // the front one is under way, or was interrupted
    std::deque<Operation> m_interjected;  // run before the rest of the queue's front
    bool m_exchangeUnderWay = false;
    bool m_interjectionUnderWay = false;  // the exchange in flight is the interjection's
    bool m_loggedIn = false;
    bool m_lossTold = false;
    int m_missedInARow = 0;
    std::string m_goodbye;
    std::size_t m_goodbyeSent = 0;
    std::deque<SessionEvent> m_events;
    TraceFunction m_trace;
    DropTraceFunction m_dropTrace;
};

}  // namespace zr715
