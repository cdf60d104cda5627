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
        m_phase = Phase::Quiet;
        m_deadline = now + m_limit;
    }
}

void Conversation::Received(std::string_view bytes, TimePoint) {
    if (m_phase == Phase::AwaitingReply) {
        Take(bytes);
    } else if (m_phase != Phase::Lost) {
        Drop(bytes);
    }
}

void Conversation::Ended() {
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
    if (now < m_deadline) {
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
            m_phase = Phase::Idle;
            break;
        case Phase::Idle:
        case Phase::Lost:
            break;
    }
}

std::optional<Conversation::TimePoint> Conversation::Deadline() const {
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply || m_phase == Phase::Quiet) {
        return m_deadline;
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
    m_reply.reset();
    m_strayLines = 0;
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
    m_strayLines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), kLineEnd));
}

// The answer may still be on its way: the quiet limit keeps it from passing for the next one.
// A greeting that never began is owed nothing, so the password goes out at once.
void Conversation::EndWithoutLine() {
    const bool partLine = m_framer.Started();
    const TimePoint limitEnded = m_deadline;
    Finish(Reply{Reply::Status::Missing, m_framer.Text()});
    if (m_owed || partLine) {
        m_phase = Phase::Quiet;
        m_deadline = limitEnded + m_limit;
    }
}

void Conversation::Finish(Reply reply) {
    m_reply = std::move(reply);
    m_outgoing.clear();
    m_sent = 0;
    m_phase = Phase::Idle;
}

}  // namespace zr715
