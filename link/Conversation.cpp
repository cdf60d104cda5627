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
    m_phase = m_outgoing.empty() ? Phase::AwaitingReply : Phase::Sending;
    Process();
}

void Conversation::Abandon() {
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply) {
        EndWithoutLine();
    }
}

void Conversation::Received(std::string_view bytes, TimePoint) {
    if (m_phase == Phase::Lost) {
        return;
    }
    m_received.append(bytes);
    Process();
}

void Conversation::Ended() {
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply) {
        EndWithoutLine();
    }
    m_phase = Phase::Lost;
    m_outgoing.clear();
    m_sent = 0;
    m_received.clear();
}

void Conversation::Wrote(std::size_t count, TimePoint now) {
    if (m_phase != Phase::Sending) {
        return;
    }
    m_sent = std::min(m_sent + count, m_outgoing.size());
    if (m_sent == m_outgoing.size()) {
        m_phase = Phase::AwaitingReply;
        m_deadline = now + m_limit;
        Process();
    }
}

void Conversation::Tick(TimePoint now) {
    if (now < m_deadline) {
        return;
    }
    if (m_phase == Phase::Sending) {
        // The module has stopped reading: nothing more can be said to it.
        Ended();
    } else if (m_phase == Phase::AwaitingReply) {
        EndWithoutLine();
    }
}

std::optional<Conversation::TimePoint> Conversation::Deadline() const {
    if (m_phase == Phase::Sending || m_phase == Phase::AwaitingReply) {
        return m_deadline;
    }
    return std::nullopt;
}

std::string_view Conversation::UnfinishedLine() const {
    return m_phase == Phase::Sending && m_sent > 0 ? Outgoing() : std::string_view();
}

bool Conversation::WantsBytes() const {
    return m_phase == Phase::AwaitingReply && m_received.empty();
}

std::optional<Reply> Conversation::TakeReply() {
    return std::exchange(m_reply, std::nullopt);
}

void Conversation::Reset() {
    m_phase = Phase::Idle;
    m_outgoing.clear();
    m_sent = 0;
    m_received.clear();
    m_framer.NextLine();
    m_droppingCurrentLine = false;
    m_lateLines = 0;
    m_reply.reset();
}

// Cuts lines only while a reply is awaited: bytes behind the reply wait for the next exchange,
// as they would in the socket.
void Conversation::Process() {
    std::size_t used = 0;
    while (m_phase == Phase::AwaitingReply && used < m_received.size()) {
        bool lineEnded = false;
        used += m_framer.Take(std::string_view(m_received).substr(used), &lineEnded);
        if (lineEnded) {
            OnLineEnded();
        }
    }
    m_received.erase(0, used);
}

void Conversation::OnLineEnded() {
    if (m_droppingCurrentLine) {
        m_droppingCurrentLine = false;
    } else if (m_lateLines > 0) {
        --m_lateLines;
    } else {
        Finish(Reply{true, m_framer.Text()});
    }
    m_framer.NextLine();
}

void Conversation::EndWithoutLine() {
    Reply missing;
    const bool ownLineUnderWay = !m_droppingCurrentLine && m_lateLines == 0 && m_framer.Started();
    if (ownLineUnderWay) {
        missing.text = m_framer.Text();
        m_droppingCurrentLine = true;
    } else if (m_owed) {
        ++m_lateLines;
    }
    Finish(std::move(missing));
}

void Conversation::Finish(Reply reply) {
    m_reply = std::move(reply);
    m_outgoing.clear();
    m_sent = 0;
    m_phase = Phase::Idle;
}

}  // namespace zr715
