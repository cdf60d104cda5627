// SPDX-License-Identifier: MIT
#include "bridge/MetricsServer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bridge/Log.h"
#include "platform/net/SocketIo.h"
#include "platform/net/SocketOptions.h"
#include "platform/net/TcpListen.h"

namespace zr715bridge {
namespace {

// Connections the system holds until the loop takes them, a burst's worth between two passes.
constexpr int kMetricsBacklog = 64;
// Segments no larger than on Ethernet: loopback's 64 KiB segments make the kernel size each
// connection's buffers at megabytes, which a client that does not read would hold.
constexpr int kMaxSegmentSize = 1460;
// Connections taken per pass of the loop, so that a flood of them cannot take a whole pass.
constexpr int kAcceptsPerPass = 16;
// After a failed accept (no descriptor free, say) the listener rests this long: trying again at
// once would spin the loop, and the connection waits in the backlog meanwhile.
constexpr std::chrono::milliseconds kAcceptPause{100};
// Bytes a client sent after its request head, read and dropped before its connection closes:
// a close with unread bytes resets the connection, which can cut off the answer on its way.
constexpr std::size_t kDrainLimit = 64 * 1024;
// The connections' tokens are their slots; the listener's comes after them.
constexpr std::uint64_t kListenerToken = MetricsServer::kConnectionLimit;

// ListenTcp's explanation ends in the system's reason ("bind 127.0.0.1:9715: Address already in
// use").
std::string_view SystemReason(std::string_view explanation) {
    const std::size_t colon = explanation.rfind(": ");
    return colon == std::string_view::npos ? explanation : explanation.substr(colon + 2);
}

std::string SecondsText(std::chrono::seconds time) {
    return std::to_string(time.count()) + " s";
}

}  // namespace

MetricsServer::MetricsServer(Render render) : m_page(std::move(render)) {}

MetricsServer::~MetricsServer() {
    for (Connection& connection : m_connections) {
        if (connection.exchange) {
            platform::CloseSocket(connection.socket);
        }
    }
    if (m_listener != platform::kNoSocket) {
        platform::CloseSocket(m_listener);
    }
}

bool MetricsServer::Start(const ListenAddress& where, zr715::Poller& poller, std::uint64_t token,
                          std::string* error) {
    const std::string place = where.address + ":" + std::to_string(where.port);
    if (!m_sockets.Valid()) {
        *error = "metrics: cannot set up the event set for " + place;
        return false;
    }
    std::uint16_t bound = 0;
    std::string explanation;
    m_listener = platform::ListenTcp(where.address, where.port, {kMetricsBacklog, kMaxSegmentSize},
                                     &bound, &explanation);
    if (m_listener == platform::kNoSocket) {
        *error =
            "metrics: cannot listen on " + place + ": " + std::string(SystemReason(explanation));
        return false;
    }
    // Level-triggered: while connections wait, the listener stays ready, pass after pass.
    m_sockets.Watch(m_listener, kListenerToken, EPOLLIN);
    poller.Watch(m_sockets.Descriptor(), token, EPOLLIN);
    return true;
}

void MetricsServer::Run() {
    const Clock::time_point now = Clock::now();
    for (const epoll_event& event : m_sockets.Wait(now)) {
        if (event.data.u64 == kListenerToken) {
            Accept(now);
            continue;
        }
        Connection& connection = m_connections.at(event.data.u64);
        if ((event.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
            Read(connection, now);
        }
        Serve(connection, now);
    }
    if (m_acceptAgain && now >= *m_acceptAgain) {
        m_acceptAgain.reset();
        m_sockets.Watch(m_listener, kListenerToken, EPOLLIN);
        Accept(now);
    }
    for (Connection& connection : m_connections) {
        if (connection.exchange) {
            connection.exchange->Tick(now);
            Serve(connection, now);
        }
    }
}

std::optional<MetricsServer::Clock::time_point> MetricsServer::NextWake() const {
    std::optional<Clock::time_point> wake = m_acceptAgain;
    for (const Connection& connection : m_connections) {
        if (connection.exchange) {
            const Clock::time_point deadline = connection.exchange->Deadline();
            wake = wake ? std::min(*wake, deadline) : deadline;
        }
    }
    return wake;
}

void MetricsServer::Accept(Clock::time_point now) {
    for (int taken = 0; taken < kAcceptsPerPass; ++taken) {
        const platform::AcceptResult accepted = platform::AcceptConnection(m_listener);
        if (accepted.status == platform::AcceptStatus::NoneWaiting) {
            return;
        }
        if (accepted.status != platform::AcceptStatus::Accepted) {
            m_sockets.Forget(m_listener);
            m_acceptAgain = now + kAcceptPause;
            LogRepeating("metrics: accept",
                         std::string("metrics: cannot take a connection") +
                             (accepted.status == platform::AcceptStatus::OutOfResources
                                  ? " (no descriptor or buffer free)"
                                  : "") +
                             "; trying again every " + std::to_string(kAcceptPause.count()) +
                             " ms");
            return;
        }
        Connection* slot = FreeSlot(now);
        if (slot == nullptr) {
            LogRepeating("metrics: refused", "metrics: a connection refused: all " +
                                                 std::to_string(kConnectionLimit) +
                                                 " are taking their answers");
            platform::CloseSocket(accepted.socket);
            continue;
        }
        slot->socket = accepted.socket;
        slot->exchange.emplace(now);
        slot->serial = m_nextSerial++;
        slot->watched = kNotWatched;
        // A scraper sends its request with the connection, so it is usually here already.
        Read(*slot, now);
        Serve(*slot, now);
    }
}

// A free slot, or the one of the oldest connection whose request is still coming in, let go to
// make room: a scraper sends its request at once, so a crowd of idle or trickling connections
// cannot keep it out. Null when every connection is taking its answer.
MetricsServer::Connection* MetricsServer::FreeSlot(Clock::time_point now) {
    const auto free = [this] {
        return std::find_if(m_connections.begin(), m_connections.end(),
                            [](const Connection& connection) { return !connection.exchange; });
    };
    if (free() != m_connections.end()) {
        return &*free();
    }
    // Bytes that came since the last pass may complete a request, or end a connection.
    for (Connection& connection : m_connections) {
        Read(connection, now);
    }
    if (free() != m_connections.end()) {
        return &*free();
    }
    Connection* oldest = nullptr;
    for (Connection& connection : m_connections) {
        if (connection.exchange->State() == ScrapeExchange::Phase::Reading &&
            (oldest == nullptr || connection.serial < oldest->serial)) {
            oldest = &connection;
        }
    }
    if (oldest != nullptr) {
        LogRepeating("metrics: displaced", "metrics: over " + std::to_string(kConnectionLimit) +
                                               " connections: the oldest whose request was "
                                               "still coming let go");
        Close(*oldest);
    }
    return oldest;
}

void MetricsServer::Read(Connection& connection, Clock::time_point now) {
    if (!connection.exchange || connection.exchange->State() != ScrapeExchange::Phase::Reading) {
        return;
    }
    std::array<char, kScrapeHeadLimit> buffer;
    const platform::ReceiveResult received =
        platform::Receive(connection.socket, buffer.data(), connection.exchange->Room());
    if (received.status == platform::ReceiveStatus::Data) {
        connection.exchange->Received(std::string_view(buffer.data(), received.count), now);
    } else if (received.status != platform::ReceiveStatus::WouldBlock) {
        // Gone, or done sending, before its request was whole: nothing to answer.
        Close(connection);
    }
}

void MetricsServer::Serve(Connection& connection, Clock::time_point now) {
    if (!connection.exchange) {
        return;
    }
    ScrapeExchange& exchange = *connection.exchange;
    if (exchange.State() == ScrapeExchange::Phase::WantsPage) {
        exchange.Answer(m_page.Get(now), now);
    }
    if (exchange.State() == ScrapeExchange::Phase::Sending) {
        Write(connection);
        if (!connection.exchange) {
            return;
        }
    }
    switch (exchange.State()) {
        case ScrapeExchange::Phase::Reading:
        case ScrapeExchange::Phase::Sending: {
            const std::uint32_t events =
                exchange.State() == ScrapeExchange::Phase::Reading ? EPOLLIN : EPOLLOUT;
            if (events != connection.watched) {
                m_sockets.Watch(connection.socket,
                                static_cast<std::uint64_t>(&connection - m_connections.data()),
                                events);
                connection.watched = events;
            }
            return;
        }
        case ScrapeExchange::Phase::RequestExpired:
            LogRepeating("metrics: request expired", "metrics: a request not whole within " +
                                                         SecondsText(kScrapeRequestTime) +
                                                         ": connection closed");
            break;
        case ScrapeExchange::Phase::AnswerExpired:
            LogRepeating("metrics: answer expired", "metrics: an answer not taken within " +
                                                        SecondsText(kScrapeAnswerTime) +
                                                        ": connection reset");
            break;
        case ScrapeExchange::Phase::WantsPage:
        case ScrapeExchange::Phase::Sent:
            break;
    }
    Close(connection);
}

void MetricsServer::Write(Connection& connection) {
    ScrapeExchange& exchange = *connection.exchange;
    while (!exchange.Outgoing().empty()) {
        const platform::IoResult sent = platform::SendSome(connection.socket, exchange.Outgoing());
        if (sent.status == platform::IoStatus::WouldBlock) {
            return;
        }
        if (sent.status == platform::IoStatus::Ended) {
            Close(connection);
            return;
        }
        exchange.Wrote(sent.count);
    }
}

void MetricsServer::Close(Connection& connection) {
    const ScrapeExchange::Phase phase = connection.exchange->State();
    if (phase == ScrapeExchange::Phase::Sent) {
        std::array<char, 4096> dropped;
        for (std::size_t drained = 0; drained < kDrainLimit;) {
            const platform::ReceiveResult received =
                platform::Receive(connection.socket, dropped.data(), dropped.size());
            if (received.status != platform::ReceiveStatus::Data) {
                break;
            }
            drained += received.count;
        }
    } else if (phase == ScrapeExchange::Phase::AnswerExpired) {
        // What is still queued goes nowhere, and the client learns its answer was cut short.
        platform::CloseWithReset(connection.socket);
    }
    platform::CloseSocket(connection.socket);
    connection.socket = platform::kNoSocket;
    connection.exchange.reset();
}

}  // namespace zr715bridge
