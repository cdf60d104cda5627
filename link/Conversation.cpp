// SPDX-License-Identifier: MIT
#include "link/Conversation.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace zr715 {

Conversation::Conversation(std::chrono::milliseconds limit) : m_limit(limit) {}

void Conversation::Begin(std::string line, bool owed, TimePoint now) {
    assert(m_phase == Phase::Idle || m_phase == Phase::Lost);
    m_reply.reset();
    if (m_phase == Phase::Lost) {
        m_reply = Reply{};
        return;
    }
    m_owed = owed;
    m_deadline = now + m_limit;
    m_outgoing = std::move(line);
    m_sent = 0;
    if (m_outgoing.empty()) {
        m_framer.NextLine();
        m_phase = Phase::AwaitingReply;
    } else {
        m_phase = Phase::Sending;
    }
}

void Conversation::Abandon() {
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply) {
        Finish(Reply{});
    }
}

void Conversation::Distrust(TimePoint now) {
    if (m_phase == Phase::Idle) {
        BeQuiet(now);
    }
}

void Conversation::Received(std::string_view bytes, TimePoint now) {
    if (m_phase == Phase::AwaitingReply) {
        Take(SkipOldLine(bytes));
    } else if (m_phase != Phase::Lost) {
        if (m_phase == Phase::Quiet && !bytes.empty()) {
            // A trickle must not outlast the quiet and land its tail on the next line.
            m_deadline = now + m_limit;
        }
        Drop(bytes);
    }
}

void Conversation::Ended() {
    m_dropped.Forget();
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply) {
        Finish(Reply{Reply::Status::Missing, m_framer.Text()});
    }
    m_phase = Phase::Lost;
    m_outgoing.clear();
    m_sent = 0;
}

void Conversation::Wrote(std::size_t count, TimePoint now) {
    if (m_phase != Phase::Sending) {
        return;
    }
    m_sent = std::min(m_sent + count, m_outgoing.size());
    if (m_sent == m_outgoing.size()) {
        // From here on the module has the line; what came before cannot answer it.
        m_framer.NextLine();
        m_phase = Phase::AwaitingReply;
        m_deadline = now + m_limit;
    }
}

void Conversation::Tick(TimePoint now) {
    const std::optional<TimePoint> deadline = Deadline();
    if (!deadline || now < *deadline) {
        return;
    }
    switch (m_phase) {
        case Phase::Sending:
            // The module has stopped reading: nothing more can be said to it.
            Ended();
            break;
        case Phase::AwaitingReply:
            EndWithoutLine();
            break;
        case Phase::Quiet:
            if (now >= m_deadline) {
                // A greeting left unended through a whole limit of silence is a prompt: the module
                // waits for our line, and answers it on a line of its own.
                m_inOldLine = m_inOldLine && m_owed;
                if (!m_inOldLine) {
                    m_dropped.Forget();
                }
                m_phase = Phase::Idle;
            } else {
                Ended();
                m_neverFellSilent = true;
            }
            break;
        case Phase::Idle:
        case Phase::Lost:
            break;
    }
}

std::optional<Conversation::TimePoint> Conversation::Deadline() const {
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply) {
        return m_deadline;
    }
    if (m_phase == Phase::Quiet) {
        return std::min(m_deadline, m_quietBound);
    }
    return std::nullopt;
}

std::string_view Conversation::UnfinishedLine() const {
    return m_phase == Phase::Sending && m_sent > 0 ? Outgoing() : std::string_view();
}

std::optional<Reply> Conversation::TakeReply() {
    return std::exchange(m_reply, std::nullopt);
}

void Conversation::Reset() {
    m_phase = Phase::Idle;
    m_outgoing.clear();
    m_sent = 0;
    m_framer.NextLine();
    m_inOldLine = false;
    m_neverFellSilent = false;
    m_reply.reset();
    m_strayLines = 0;
    m_dropped.Clear();
}

std::optional<DroppedLine> Conversation::TakeDroppedLine(bool beforeReplyOnly) {
    if (m_dropped.Empty() || (beforeReplyOnly && m_dropped.Front().afterReply)) {
        return std::nullopt;
    }
    DroppedLine line = std::move(m_dropped.Front());
    m_dropped.PopFront();
    return line;
}

// Drops the rest of a line under way before the question went out, up to and including its LF;
// what follows may answer.
std::string_view Conversation::SkipOldLine(std::string_view bytes) {
    if (!m_inOldLine) {
        return bytes;
    }
    const std::size_t lineEnd = bytes.find(kLineEnd);
    m_dropped.Take(bytes.substr(0, lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1),
                   DropReason::Late, false);
    if (lineEnd == std::string_view::npos) {
        return {};
    }
    m_inOldLine = false;
    ++m_strayLines;
    return bytes.substr(lineEnd + 1);
}

// The reply is the first whole line; whatever follows it in the same bytes came unasked.
void Conversation::Take(std::string_view bytes) {
    bool lineEnded = false;
    const std::size_t taken = m_framer.Take(bytes, &lineEnded);
    if (lineEnded) {
        Finish(Reply{Reply::Status::Arrived, m_framer.Text()});
        Drop(bytes.substr(taken));
    }
}

void Conversation::Drop(std::string_view bytes) {
    m_dropped.Take(bytes, m_phase == Phase::Quiet ? DropReason::Late : DropReason::Unasked,
                   m_reply.has_value());
    m_strayLines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), kLineEnd));
    if (!bytes.empty()) {
        m_inOldLine = bytes.back() != kLineEnd;
    }
}

// The answer may still be on its way: the quiet keeps it from passing for the next one, and a
// part line stays unfit to answer anything until its LF. A greeting that never began is owed
// nothing, so the password goes out at once.
void Conversation::EndWithoutLine() {
    if (m_framer.Started()) {
        m_dropped.RestIsLate();
    }
    m_inOldLine = m_inOldLine || m_framer.Started();
    const TimePoint limitEnded = m_deadline;
    Finish(Reply{Reply::Status::Missing, m_framer.Text()});
    if (m_owed || m_inOldLine) {
        BeQuiet(limitEnded);
    }
}

void Conversation::BeQuiet(TimePoint since) {
    m_phase = Phase::Quiet;
    m_deadline = since + m_limit;
    m_quietBound = since + kQuietLimitsBeforeUnusable * m_limit;
}

void Conversation::Finish(Reply reply) {
    m_reply = std::move(reply);
    m_outgoing.clear();
    m_sent = 0;
    m_phase = Phase::Idle;
}

}  // namespace zr715
