// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "link/ProtocolConstants.h"
#include "link/Reply.h"
#include "link/ReplyFramer.h"

namespace zr715 {

// The line protocol with one module, without any I/O: a driver feeds it the bytes received,
// the end of the stream and the time, and takes from it the bytes to send and, in order, the
// outcome of each exchange. One exchange runs at a time: a line goes out, then one reply line is
// awaited within the limit, counted from the moment the line has gone out in full.
//
// The module answers every line it is sent with exactly one line, so replies are matched to
// exchanges in order. An exchange whose limit runs out ends with its reply missing; its line, if
// it still comes, is dropped, never handed to a later exchange. A line that had begun to arrive
// when the limit ran out is that exchange's (cut short); the rest of it is dropped too.
class Conversation {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // What the conversation waits for.
    enum class Phase {
        Idle,           // no exchange under way
        Sending,        // the exchange's line is not all out yet
        AwaitingReply,  // its reply line is awaited
        Lost,           // the connection ended, or a send could not finish within the limit
    };

    explicit Conversation(std::chrono::milliseconds limit = kReplyTimeLimit);

    // Starts an exchange; only while Idle or Lost, with the last reply taken. `line` goes out
    // (LF included); with an empty line nothing goes out and a line is awaited all the same (the
    // greeting). `owed`: the module answers this line, so an answer that comes too late is
    // dropped. Once the connection is lost, every exchange ends at once, its reply missing.
    void Begin(std::string line, bool owed, TimePoint now);
    // Ends the exchange under way as if its limit had run out now.
    void Abandon();

    // From the driver: bytes received; the end of the stream, a reset or a failed send; bytes
    // written from the front of Outgoing(); the time now, for the deadline.
    void Received(std::string_view bytes, TimePoint now);
    void Ended();
    void Wrote(std::size_t count, TimePoint now);
    void Tick(TimePoint now);

    // For the driver: what to send now; when the next deadline falls; whether to read.
    std::string_view Outgoing() const { return std::string_view(m_outgoing).substr(m_sent); }
    // The rest of a line of which some bytes have gone out already: a line that must be
    // completed before anything else is said, or the module would take two lines for one.
    std::string_view UnfinishedLine() const;
    std::optional<TimePoint> Deadline() const;
    bool WantsBytes() const;

    // The outcome of the exchange that has ended, once.
    std::optional<Reply> TakeReply();

    Phase CurrentPhase() const { return m_phase; }
    bool Lost() const { return m_phase == Phase::Lost; }
    std::chrono::milliseconds Limit() const { return m_limit; }

    // Back to the start, for a new connection.
    void Reset();

  private:
    void Process();
    void OnLineEnded();
    void Finish(Reply reply);
    // The exchange under way ends without its line; what came of it is kept.
    void EndWithoutLine();

    std::chrono::milliseconds m_limit;
    Phase m_phase = Phase::Idle;
    TimePoint m_deadline{};
    bool m_owed = false;
    std::string m_outgoing;
    std::size_t m_sent = 0;  // of m_outgoing: counted, not erased, so a long line costs no copies
    std::string m_received;  // taken from the driver, not yet cut into lines
    ReplyFramer m_framer;
    bool m_droppingCurrentLine = false;  // the current line went, cut short, to an earlier exchange
    int m_lateLines = 0;                 // whole lines still owed to exchanges that ended without
    std::optional<Reply> m_reply;
};

}  // namespace zr715
