// SPDX-License-Identifier: MIT
#include "link/Session.h"

#include <utility>

namespace zr715 {

Session::Session(std::chrono::milliseconds limit) : m_conversation(limit) {}

void Session::Push(Operation operation, TimePoint now) {
    m_queue.push_back(std::move(operation));
    Advance(now);
}

std::optional<Operation> Session::TakeFinished() {
    if (m_finished.empty()) {
        return std::nullopt;
    }
    Operation operation = std::move(m_finished.front());
    m_finished.pop_front();
    return operation;
}

void Session::Received(std::string_view bytes, TimePoint now) {
    m_conversation.Received(bytes, now);
    Advance(now);
}

void Session::Ended(TimePoint now) {
    m_conversation.Ended();
    Advance(now);
}

void Session::Wrote(std::size_t count, TimePoint now) {
    m_conversation.Wrote(count, now);
    Advance(now);
}

void Session::Tick(TimePoint now) {
    m_conversation.Tick(now);
    Advance(now);
}

std::string Session::Leave() {
    std::string last;
    if (m_loggedIn && !m_conversation.Lost()) {
        last = std::string(m_conversation.UnfinishedLine()) + std::string(kQuitLine);
    }
    m_queue.clear();
    m_finished.clear();
    m_conversation.Abandon();
    m_conversation.TakeReply();
    m_exchangeUnderWay = false;
    return last;
}

void Session::Restart() {
    m_queue.clear();
    m_finished.clear();
    m_conversation.Reset();
    m_exchangeUnderWay = false;
    m_loggedIn = false;
}

// Hands each reply to the operation under way and starts the next exchange, for as long as
// replies are there already (a lost connection answers every exchange at once).
void Session::Advance(TimePoint now) {
    while (!m_queue.empty()) {
        Operation& current = m_queue.front();
        if (m_exchangeUnderWay) {
            std::optional<Reply> reply = m_conversation.TakeReply();
            if (!reply) {
                return;
            }
            m_exchangeUnderWay = false;
            current.Answer(std::move(*reply));
        }
        if (current.Done()) {
            if (current.Kind() == OperationKind::LogIn && current.LoginAccepted()) {
                m_loggedIn = true;
            }
            m_finished.push_back(std::move(current));
            m_queue.pop_front();
            continue;
        }
        const Exchange& next = current.Next();
        m_conversation.Begin(next.line, next.owed, now);
        m_exchangeUnderWay = true;
    }
}

}  // namespace zr715
