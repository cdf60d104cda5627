// SPDX-License-Identifier: MIT
#include "link/Session.h"

#include <utility>

namespace zr715 {

Session::Session(SessionSettings settings)
    : m_settings(settings), m_conversation(settings.replyLimit) {}

// Starts from nothing: operations and events left from an earlier connection are discarded without
// notice. The caller then reports the outcome through Connected() or ConnectFailed(), or Tick()
// fails the attempt at the deadline.
void Session::Open(TimePoint now) {
    Drop();
    m_conversation.Reset();
    m_missedInARow = 0;
    m_phase = Phase::Connecting;
    m_deadline = now + kConnectTimeLimit;
}

// Without a connection the operation ends at once with no replies, so its owner still gets an
// OperationEnded. While connecting it is only queued, since Advance() begins nothing until
// Connected().
void Session::Push(Operation operation, TimePoint now) {
    if (m_phase == Phase::Closed || m_phase == Phase::Leaving) {
        m_events.emplace_back(OperationEnded{std::move(operation)});
        return;
    }
    m_queue.push_back(std::move(operation));
    Advance(now);
}

// Goes ahead of the queued operations, but behind interjections already waiting.
void Session::Interject(Operation operation, TimePoint now) {
    if (m_phase == Phase::Closed || m_phase == Phase::Leaving) {
        m_events.emplace_back(OperationEnded{std::move(operation)});
        return;
    }
    m_interjected.push_back(std::move(operation));
    Advance(now);
}

void Session::Leave(TimePoint now) {
    std::string goodbye;
    if (Talking() && m_loggedIn && !m_conversation.Lost()) {
        // Built before Drop(), which abandons the conversation. What is left of an unfinished line
        // goes first, so that "quit" starts on a line of its own.
        goodbye = std::string(m_conversation.UnfinishedLine()) + std::string(kQuitLine);
        Trace(TraceKind::Sent, kQuitLine.substr(0, kQuitLine.size() - 1));
    }
    Drop();
    if (!goodbye.empty()) {
        m_goodbye = std::move(goodbye);
        m_phase = Phase::Leaving;
        m_deadline = now + m_conversation.Limit();
    }
}

// Unlike ConnectFailed(), this tells nobody: the waiting operations get no OperationEnded, and
// events not yet taken are lost. TakeReply() discards a reply still lying in the conversation,
// which would otherwise be there for a later exchange.
void Session::Drop() {
    m_queue.clear();
    m_interjected.clear();
    m_events.clear();
    m_conversation.Abandon();
    m_conversation.TakeReply();
    Close();
}

std::optional<SessionEvent> Session::TakeEvent() {
    if (m_events.empty()) {
        return std::nullopt;
    }
    SessionEvent event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

void Session::Connected(TimePoint now) {
    if (m_phase != Phase::Connecting) {
        return;
    }
    m_phase = Phase::Greeting;
    // Queued before Advance(), so the caller learns of the connection ahead of anything the
    // operations bring.
    m_events.emplace_back(ConnectEnded{true});
    Advance(now);
}

void Session::ConnectFailed(TimePoint) {
    if (m_phase != Phase::Connecting) {
        return;
    }
    // Close() leaves the queues alone, so the operations are still there to be ended after the
    // ConnectEnded event.
    Close();
    m_events.emplace_back(ConnectEnded{false});
    EndEveryOperation();
}

void Session::Received(std::string_view bytes, TimePoint now) {
    if (WantsBytes()) {
        m_conversation.Received(bytes, now);
        Advance(now);
        TraceDroppedLines(false);
    }
}

void Session::Ended(TimePoint now) {
    if (m_phase == Phase::Leaving) {
        Close();
    } else if (m_phase == Phase::Connecting) {
        ConnectFailed(now);
    } else if (Talking()) {
        // The phase stays as it is, so Advance() can run the waiting operations to their end with
        // the replies a lost conversation gives. Operations pushed later end in the same way,
        // until Open(), Leave() or Drop().
        m_conversation.Ended();
        Advance(now);
    }
}

void Session::Wrote(std::size_t count, TimePoint now) {
    if (m_phase == Phase::Leaving) {
        m_goodbyeSent += count;
        // The goodbye may go out in several writes; the session closes once the last byte is
        // written.
        if (m_goodbyeSent >= m_goodbye.size()) {
            Close();
        }
    } else if (Talking()) {
        m_conversation.Wrote(count, now);
        Advance(now);
    }
}

void Session::Tick(TimePoint now) {
    if (m_phase == Phase::Connecting || m_phase == Phase::Leaving) {
        if (now >= m_deadline) {
            m_phase == Phase::Connecting ? ConnectFailed(now) : Close();
        }
    } else if (Talking()) {
        m_conversation.Tick(now);
        Advance(now);
    }
}

std::string_view Session::Outgoing() const {
    if (m_phase == Phase::Leaving) {
        return std::string_view(m_goodbye).substr(m_goodbyeSent);
    }
    return Talking() ? m_conversation.Outgoing() : std::string_view();
}

// Connected with nothing given yet, the greeting is left in the socket: read now, it would be
// dropped as unasked for, and the login would then wait a whole limit for it.
bool Session::WantsBytes() const {
    const bool awaitingTheLogin =
        m_phase == Phase::Greeting && m_queue.empty() && m_interjected.empty();
    return Talking() && !awaitingTheLogin && m_conversation.WantsBytes();
}

std::optional<Session::TimePoint> Session::Deadline() const {
    if (m_phase == Phase::Connecting || m_phase == Phase::Leaving) {
        return m_deadline;
    }
    return Talking() ? m_conversation.Deadline() : std::nullopt;
}

// Connected, and not yet saying goodbye.
bool Session::Talking() const {
    return m_phase == Phase::Greeting || m_phase == Phase::LoggingIn || m_phase == Phase::Ready;
}

// Valid only while the chosen queue holds an operation. The choice is made when an exchange begins
// and kept until its reply is taken, so an interjection arriving in between cannot receive another
// operation's reply.
Operation& Session::UnderWay() {
    return m_interjectionUnderWay ? m_interjected.front() : m_queue.front();
}

// Hands each reply to the operation whose exchange it ends and begins the next exchange, for as
// long as replies are there already (a lost connection ends every exchange at once).
void Session::Advance(TimePoint now) {
    for (;;) {
        if (m_exchangeUnderWay) {
            std::optional<Reply> reply = m_conversation.TakeReply();
            if (!reply) {
                return;
            }
            TakeReply(std::move(*reply), now);
        }
        // Comes after the reply in hand has been passed on and before the next exchange begins, so
        // the loss is told ahead of the exchanges it ends. The flag limits it to one event per
        // connection.
        if (m_conversation.Lost() && !m_lossTold && Talking()) {
            m_lossTold = true;
            m_events.emplace_back(ConnectionLost{});
        }
        const Conversation::Phase talk = m_conversation.CurrentPhase();
        if (!Talking() ||
            (talk != Conversation::Phase::Idle && talk != Conversation::Phase::Lost)) {
            return;
        }
        // Chosen for each exchange, not for each operation, so an interjection can split a queued
        // one. If SwitchOutput(5) comes while a full poll awaits its input 3, set_output,
        // get_input and get_icnt for channel 5 run next, and the poll then goes on with its
        // counter 3.
        m_interjectionUnderWay = !m_interjected.empty();
        if (!m_interjectionUnderWay && m_queue.empty()) {
            return;
        }
        const Exchange& next = UnderWay().Next();
        if (next.expect == Expect::LoginAnswer) {
            m_phase = Phase::LoggingIn;
        }
        if (!next.line.empty() && !m_conversation.Lost()) {
            Trace(next.secret ? TraceKind::SentSecret : TraceKind::Sent,
                  std::string_view(next.line).substr(0, next.line.size() - 1));
        }
        // The greeting is passed as not owed; every other exchange is owed a reply.
        m_conversation.Begin(next.line, next.expect != Expect::Greeting, now);
        m_exchangeUnderWay = true;
    }
}

void Session::TakeReply(Reply reply, TimePoint now) {
    m_exchangeUnderWay = false;
    Operation& operation = UnderWay();
    // Fetched before Answer(), after which Next() would name the following exchange. The reference
    // stays good because the list of exchanges does not change.
    const Exchange& exchange = operation.Next();
    if (m_settings.check == ReplyCheck::Shape && reply.Arrived() &&
        !FitsShape(exchange.expect, reply.text)) {
        // The text is kept for the trace, but Arrived() is now false, so the operation counts the
        // reply as missing.
        reply.status = Reply::Status::Unfit;
        m_conversation.Distrust(now);
    }
    TraceDroppedLines(true);
    Trace(reply.status == Reply::Status::Arrived   ? TraceKind::Received
          : reply.status == Reply::Status::Missing ? TraceKind::Missing
                                                   : TraceKind::Unfit,
          reply.text);
    TraceDroppedLines(false);
    // A raw line passed on for someone else may rightly go unanswered, and an answer to it says
    // nothing of how the module answers ours: it leaves the count as it was.
    if (exchange.expect != Expect::AnyLine) {
        // Missing and unfit replies both add one. A greeting sets the count to zero even when none
        // came, as it is not owed.
        m_missedInARow =
            reply.Arrived() || exchange.expect == Expect::Greeting ? 0 : m_missedInARow + 1;
    }
    operation.Answer(std::move(reply));
    // The counter is the second half of a channel read, so both replies are stored by now and a
    // full poll reports channel by channel instead of at its end.
    if (m_settings.reportChannels && exchange.expect == Expect::Counter) {
        m_events.emplace_back(ChannelAnswered{exchange.channel,
                                              operation.InputReply(exchange.channel),
                                              operation.CounterReply(exchange.channel)});
    }
    if (!operation.Done()) {
        return;
    }
    // After a refused or unanswered login the phase stays LoggingIn and m_loggedIn false, so
    // Leave() sends no "quit".
    if (operation.Kind() == OperationKind::LogIn && operation.Login() == LoginOutcome::Accepted) {
        m_loggedIn = true;
        m_phase = Phase::Ready;
    }
    std::deque<Operation>& queue = m_interjectionUnderWay ? m_interjected : m_queue;
    // The operation moves into the event, so `operation` and `exchange` must not be used from here
    // on.
    m_events.emplace_back(OperationEnded{std::move(queue.front())});
    queue.pop_front();
}

void Session::EndEveryOperation() {
    // Interjections end first, the order in which they would have run.
    for (std::deque<Operation>* queue : {&m_interjected, &m_queue}) {
        for (Operation& operation : *queue) {
            m_events.emplace_back(OperationEnded{std::move(operation)});
        }
        queue->clear();
    }
}

void Session::Trace(TraceKind kind, std::string_view line) const {
    if (m_trace) {
        m_trace(kind, line);
    }
}

void Session::SetDropTrace(DropTraceFunction trace) {
    m_dropTrace = std::move(trace);
    m_conversation.KeepDroppedLines(m_dropTrace != nullptr);
}

// In the order they came, each before or after the reply they came before or after.
void Session::TraceDroppedLines(bool beforeReplyOnly) {
    // Lines are taken out even when there is no function to receive them, so none stay behind for
    // a later one.
    while (std::optional<DroppedLine> line = m_conversation.TakeDroppedLine(beforeReplyOnly)) {
        if (m_dropTrace) {
            m_dropTrace(line->reason, line->text);
        }
    }
}

// Resets the state of the connection only. Queues and events stay for the caller to end or
// deliver, and the count of missed replies stands until the next Open().
void Session::Close() {
    m_phase = Phase::Closed;
    m_exchangeUnderWay = false;
    m_interjectionUnderWay = false;
    m_loggedIn = false;
    m_lossTold = false;
    m_goodbye.clear();
    m_goodbyeSent = 0;
}

}  // namespace zr715
