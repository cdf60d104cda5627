// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/DroppedLines.h"
#include "link/ProtocolConstants.h"
#include "link/Reply.h"
#include "link/ReplyFramer.h"

namespace zr715 {

// The line protocol with one module, one exchange at a time, without any I/O: a driver feeds it
// the bytes received, the end of the stream and the time, and takes from it the bytes to send and
// the outcome of each exchange. A line goes out, then one reply line is awaited within the limit,
// counted from the moment the line has gone out in full.
//
// Lines carry no number, so once a limit has run out nothing can tell a late answer from the next
// one. Hence:
// - Only a whole line is a reply. When the limit runs out first (nothing came, or part of a
//   line), the reply is missing, and the conversation stays quiet, dropping whatever arrives,
//   until the module has been silent for one whole limit; then the next line may go out, and
//   nothing is owed. A module that has not fallen silent within kQuietLimitsBeforeUnusable limits
//   of the quiet's start never will: the conversation is lost.
// - Only a line that began after a line of ours went out in full can answer it. Whatever arrives
//   while no line of ours awaits its answer is dropped and counted, and so is the rest of a line
//   under way when the question went out (a part line at the limit, stray bytes), up to its LF,
//   whenever that comes. Only a greeting cut off and followed by a whole limit of silence is let
//   go unended: it is a prompt such as "Password: ", and the answer to the password comes on a
//   line of its own.
class Conversation {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // What the conversation waits for.
    enum class Phase {
        Idle,           // nothing: the next exchange may begin
        Sending,        // the exchange's line is not all out yet
        AwaitingReply,  // its reply line is awaited
        Quiet,          // an exchange ended without its line: nothing may go out until the
                        // module has been silent for a whole limit
        Lost,           // the connection ended, a send could not finish within the limit, or
                        // the module never fell silent
    };

    explicit Conversation(std::chrono::milliseconds limit = kReplyTimeLimit);

    // Starts an exchange; only while Idle or Lost, with the last reply taken. `line` goes out (LF
    // included); with an empty line nothing goes out and a line is awaited all the same (the
    // greeting). `owed`: the module answers this line, so when its answer does not come the quiet
    // limit follows; a greeting that does not come at all is owed nothing. Once the connection is
    // lost, every exchange ends at once, its reply missing.
    void Begin(std::string line, bool owed, TimePoint now);
    // Ends the exchange under way now, its reply missing, without the quiet limit: for leaving.
    void Abandon();
    // The line just taken does not answer its exchange after all: the quiet follows from `now`,
    // as for a reply that did not come. Only while Idle.
    void Distrust(TimePoint now);

    // From the driver: bytes received; the end of the stream, a reset or a failed send; bytes
    // written from the front of Outgoing(); the time now, for the deadline.
    void Received(std::string_view bytes, TimePoint now);
    void Ended();
    void Wrote(std::size_t count, TimePoint now);
    void Tick(TimePoint now);

    // For the driver: what to send now, and when the next deadline falls. Until the connection
    // is lost, the driver reads whatever comes: stray bytes are dropped here, not left waiting in
    // the socket where they would pass for an answer.
    std::string_view Outgoing() const { return std::string_view(m_outgoing).substr(m_sent); }
    std::optional<TimePoint> Deadline() const;
    bool WantsBytes() const { return m_phase != Phase::Lost; }
    // The rest of a line of which some bytes have gone out already: a line that must be completed
    // before anything else is said, or the module would take two lines for one.
    std::string_view UnfinishedLine() const;

    // The outcome of the exchange that has ended, once.
    std::optional<Reply> TakeReply();

    Phase CurrentPhase() const { return m_phase; }
    bool Lost() const { return m_phase == Phase::Lost; }
    // Lost because the module kept sending through a whole quiet bound: it cannot be read.
    bool NeverFellSilent() const { return m_neverFellSilent; }
    std::chrono::milliseconds Limit() const { return m_limit; }
    // Lines that came while no line of ours awaited its answer, dropped: late, doubled or
    // unasked-for lines.
    std::uint64_t StrayLines() const { return m_strayLines; }

    // Back to the start, for a new connection.
    void Reset();

    // Keep the lines dropped, whole, for TakeDroppedLine (off at first: nothing is kept).
    void KeepDroppedLines(bool keep) { m_dropped.Enable(keep); }
    // The oldest dropped line not yet taken; with `beforeReplyOnly`, only one that ended before
    // the reply now waiting to be taken.
    std::optional<DroppedLine> TakeDroppedLine(bool beforeReplyOnly);

  private:
    std::string_view SkipOldLine(std::string_view bytes);
    void Take(std::string_view bytes);
    void Drop(std::string_view bytes);
    void Finish(Reply reply);
    void EndWithoutLine();
    void BeQuiet(TimePoint since);

    std::chrono::milliseconds m_limit;
    Phase m_phase = Phase::Idle;
    TimePoint m_deadline{};
    TimePoint m_quietBound{};  // the quiet under way ends here at the latest: the module is lost
    bool m_owed = false;
    std::string m_outgoing;
    std::size_t m_sent = 0;  // of m_outgoing: counted, not erased, so a long line costs no copies
    ReplyFramer m_framer;
    // The stream is inside a line that began before the line awaiting its answer went out (or
    // while none awaited one): no exchange may take it.
    bool m_inOldLine = false;
    bool m_neverFellSilent = false;
    std::optional<Reply> m_reply;
    std::uint64_t m_strayLines = 0;
    DroppedLines m_dropped;
};

}  // namespace zr715
