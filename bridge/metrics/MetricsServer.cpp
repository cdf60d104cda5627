// SPDX-License-Identifier: MIT
#include "bridge/metrics/MetricsServer.h"

#include <algorithm>
#include <string_view>

#include "bridge/Log.h"
#include "platform/net/SocketIo.h"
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
// The connections' tokens are their slots; the listener's comes after them.
constexpr std::uint64_t kListenerToken = MetricsServer::kConnectionLimit;

std::string SecondsText(std::chrono::seconds time) {
    return std::to_string(time.count()) + " s";
}

}  // namespace

MetricsServer::MetricsServer(Render render) : m_page(std::move(render)) {}

MetricsServer::~MetricsServer() {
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
        *error = ListenFailure("metrics", where, explanation);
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
        Slot& slot = m_slots.at(event.data.u64);
        if ((event.events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
            Read(slot, now);
        }
        Serve(slot, now);
    }
    if (m_acceptAgain && now >= *m_acceptAgain) {
        m_acceptAgain.reset();
        m_sockets.Watch(m_listener, kListenerToken, EPOLLIN);
        Accept(now);
    }
    for (Slot& slot : m_slots) {
        if (slot.connection) {
            slot.connection->Exchange().Tick(now);
            Serve(slot, now);
        }
    }
}

std::optional<MetricsServer::Clock::time_point> MetricsServer::NextWake() const {
    std::optional<Clock::time_point> wake = m_acceptAgain;
    for (const Slot& slot : m_slots) {
        if (slot.connection) {
            const Clock::time_point deadline = slot.connection->Exchange().Deadline();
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
        Slot* slot = FreeSlot(now);
        if (slot == nullptr) {
            LogRepeating("metrics: refused", "metrics: a connection refused: all " +
                                                 std::to_string(kConnectionLimit) +
                                                 " are taking their answers");
            platform::CloseSocket(accepted.socket);
            continue;
        }
        slot->connection.emplace(accepted.socket, now, m_nextSerial++);
        slot->watched = kNotWatched;
        // A scraper sends its request with the connection, so it is usually here already.
        Read(*slot, now);
        Serve(*slot, now);
    }
}

// A free slot, or the one of the oldest connection whose request is still coming in, let go to
// make room: a scraper sends its request at once, so a crowd of idle or trickling connections
// cannot keep it out. Null when every connection is taking its answer.
MetricsServer::Slot* MetricsServer::FreeSlot(Clock::time_point now) {
    const auto free = [this] {
        return std::find_if(m_slots.begin(), m_slots.end(),
                            [](const Slot& slot) { return !slot.connection; });
    };
    if (free() != m_slots.end()) {
        return &*free();
    }
    // Bytes that came since the last pass may complete a request, or end a connection.
    for (Slot& slot : m_slots) {
        Read(slot, now);
    }
    if (free() != m_slots.end()) {
        return &*free();
    }
    Slot* oldest = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.connection->Exchange().State() == ScrapeExchange::Phase::Reading &&
            (oldest == nullptr || slot.connection->Serial() < oldest->connection->Serial())) {
            oldest = &slot;
        }
    }
    if (oldest != nullptr) {
        LogRepeating("metrics: displaced", "metrics: over " + std::to_string(kConnectionLimit) +
                                               " connections: the oldest whose request was "
                                               "still coming let go");
        oldest->connection.reset();
    }
    return oldest;
}

void MetricsServer::Read(Slot& slot, Clock::time_point now) {
    if (slot.connection && !slot.connection->Read(now)) {
        slot.connection.reset();
    }
}

void MetricsServer::Serve(Slot& slot, Clock::time_point now) {
    if (!slot.connection) {
        return;
    }
    ScrapeExchange& exchange = slot.connection->Exchange();
    if (exchange.State() == ScrapeExchange::Phase::WantsPage) {
        exchange.Answer(m_page.Get(now), now);
    }
    if (exchange.State() == ScrapeExchange::Phase::Sending && !slot.connection->Write()) {
        slot.connection.reset();
        return;
    }
    switch (exchange.State()) {
        case ScrapeExchange::Phase::Reading:
        case ScrapeExchange::Phase::Sending: {
            const std::uint32_t events =
                exchange.State() == ScrapeExchange::Phase::Reading ? EPOLLIN : EPOLLOUT;
            if (events != slot.watched) {
                m_sockets.Watch(slot.connection->Socket(),
                                static_cast<std::uint64_t>(&slot - m_slots.data()), events);
                slot.watched = events;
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
    slot.connection.reset();
}

}  // namespace zr715bridge
