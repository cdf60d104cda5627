// SPDX-License-Identifier: MIT
#include "sim/ServingLoop.h"

#include <algorithm>

#include "platform/net/SocketOptions.h"
#include "platform/net/SocketPoll.h"
#include "platform/net/TcpListen.h"
#include "sim/SimulatorConstants.h"

namespace zr715sim {

namespace {
// How long the listener rests after accept() found no descriptor free.
constexpr std::chrono::milliseconds kAcceptPause{100};
// Replies are a few bytes each: a send buffer left to grow on its own takes tens of thousands
// of them from a client that stops reading before our queue sees any of them wait.
constexpr int kSendBuffer = 16 * 1024;
}  // namespace

// Takes ownership of the listening socket but starts no thread; Start does that. The context
// refers to state and settings owned elsewhere, which must outlive the thread.
ServingLoop::ServingLoop(UniqueSocket listener, SessionContext context, bool demo)
    : m_listener(std::move(listener)), m_context(context), m_demo(demo) {}

ServingLoop::~ServingLoop() {
    Stop();
}

// Can be called again, or without a Start: the join happens only while there is a thread to join.
// It must not run on the serving thread, which cannot join itself.
void ServingLoop::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Without the wake-up, a loop with nothing due would stay in its wait and the join would hang.
    m_wake.Notify();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool ServingLoop::Start(std::string* error) {
    if (!m_wake.Valid()) {
        if (error) {
            *error = "cannot make the serving thread's wake-up channel";
        }
        return false;
    }
    m_nextDemoTick = Clock::now() + kDemoTick;
    // Set before the thread exists; set afterwards, it could overwrite the false that Run stores
    // when it ends early.
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Queues the request under a ticket number and sleeps until the loop has handled that many. Called
// from the serving thread it would wait for itself forever. Once the loop has ended it returns
// without doing anything.
void ServingLoop::Post(Request request, std::string bytes) {
    std::unique_lock lock(m_mutex);
    if (!m_running) {
        return;
    }
    m_requests.push_back({request, std::move(bytes)});
    const std::uint64_t ticket = ++m_posted;
    m_wake.Notify();
    // The second condition frees callers whose request was still queued when the loop ended.
    m_changed.wait(lock, [&] { return m_handled >= ticket || !m_running; });
}

// Returns false on timeout. m_open is atomic for the reader without a lock, yet it changes under
// m_mutex, so this wait cannot miss a change.
bool ServingLoop::WaitForOpenConnectionCount(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_open.load() == count; });
}

// One round waits, reads from clients, services them, drops the finished ones, carries out
// requests, accepts newcomers and runs the demo. It alone touches m_connections, which therefore
// needs no lock. It ends on Stop or when the poll fails.
void ServingLoop::Run() {
    std::vector<platform::PollEntry> waiting;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                break;
            }
        }
        waiting.clear();
        waiting.push_back({m_wake.WaitHandle(), platform::kPollReadable});
        // A skipped listener: a pending connection it cannot take would otherwise wake the loop
        // again at once.
        waiting.push_back({m_acceptPausedUntil ? platform::kNoSocket : m_listener.Get(),
                           platform::kPollReadable});
        // Entry i + 2 belongs to connection i. The list must not change until the results have
        // been read, so removals and accepts come later in the round.
        for (const auto& connection : m_connections) {
            waiting.push_back({connection->Socket(), connection->PollEvents()});
        }
        const int ready = platform::PollSockets(waiting, PollTimeout(Clock::now()));
        if (ready < 0) {
            break;
        }
        const Clock::time_point now = Clock::now();
        constexpr unsigned kEnded = platform::kPollHangUp | platform::kPollError;
        if (ready > 0) {
            for (std::size_t i = 0; i < m_connections.size(); ++i) {
                // Hang-ups and errors also go through OnReadable, so that a connection with
                // nothing left to read still learns of them.
                if (waiting[i + 2].happened & (platform::kPollReadable | kEnded)) {
                    m_connections[i]->OnReadable(now);
                }
            }
            if (waiting[0].happened != 0) {
                // Drained before HandleRequests takes the queue: a request posted in between is
                // picked up this round, and a later one leaves a fresh wake-up. The other order
                // could swallow that wake-up.
                m_wake.Drain();
            }
        }
        // Runs for every connection, even after a timeout with no events, because a deadline may
        // be what ended the wait.
        for (const auto& connection : m_connections) {
            connection->Service(now);
        }
        const std::size_t ended =
            std::erase_if(m_connections, [](const auto& c) { return c->Finished(); });
        HandleRequests(now);
        // Accepting must come first, as it also lifts an expired pause. Behind `ready > 0` it
        // would be skipped when the wait timed out, and the expired deadline would make every
        // later wait return at once.
        if (Accepting(now, ended) && ready > 0 && waiting[1].happened != 0) {
            AcceptClients(now);
        }
        // Catches up after a late round: 2.5 periods past the due time gives three ticks, and the
        // schedule does not drift.
        while (m_demo && now >= m_nextDemoTick) {
            m_context.state.DemoTick(++m_demoTick);
            m_nextDemoTick += kDemoTick;
        }
        PublishCounts();
    }
    // Connections go before m_open drops to 0, so whoever waits for that count finds them already
    // destroyed.
    m_connections.clear();
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_open = 0;
    m_changed.notify_all();
}

void ServingLoop::HandleRequests(Clock::time_point now) {
    std::deque<Pending> requests;
    {
        std::lock_guard lock(m_mutex);
        // Swapping keeps the lock short. Requests posted while this batch runs land in the emptied
        // queue and wait for the next round.
        requests.swap(m_requests);
    }
    if (requests.empty()) {
        return;
    }
    // Read once, so a change of faults midway cannot split a batch between resets and graceful
    // closes.
    const bool resetOnClose = m_context.settings.CurrentFaults().resetInsteadOfClose;
    for (const Pending& pending : requests) {
        for (const auto& connection : m_connections) {
            switch (pending.request) {
                case Request::SendRaw:
                    connection->SendRaw(pending.bytes, now);
                    break;
                case Request::Close:
                    connection->Close(resetOnClose ? CloseKind::Reset : CloseKind::Graceful, now);
                    break;
                case Request::Reset:
                    connection->Close(CloseKind::Reset, now);
                    break;
            }
        }
    }
    // Counts are published before the callers are released, so a caller back from Post reads a
    // number that reflects its request.
    PublishCounts();
    std::lock_guard lock(m_mutex);
    // With 3 handled and two requests taken, this becomes 5 and releases tickets 4 and 5 together.
    m_handled += requests.size();
    m_changed.notify_all();
}

// Takes clients until accept has no more to give. Lack of resources also starts the pause; other
// outcomes just end this round's accepting.
void ServingLoop::AcceptClients(Clock::time_point now) {
    for (;;) {
        const platform::AcceptResult accepted = platform::AcceptConnection(m_listener.Get());
        if (accepted.status != platform::AcceptStatus::Accepted) {
            if (accepted.status == platform::AcceptStatus::OutOfResources) {
                m_acceptPausedUntil = now + kAcceptPause;
            }
            return;
        }
        // Every reply, and every dribbled byte, leaves in a segment of its own.
        platform::SendWithoutDelay(accepted.socket);
        platform::SetSendBufferSize(accepted.socket, kSendBuffer);
        m_connections.push_back(
            std::make_unique<ClientConnection>(UniqueSocket(accepted.socket), m_context, now));
        // This round's pass over the connections is already over, so a newcomer gets its first
        // service here.
        m_connections.back()->Service(now);
    }
}

bool ServingLoop::Accepting(Clock::time_point now, std::size_t ended) {
    // An ended connection has freed a descriptor, so there is no need to sit out the rest of the
    // pause.
    if (m_acceptPausedUntil && (ended > 0 || now >= *m_acceptPausedUntil)) {
        m_acceptPausedUntil.reset();
    }
    return !m_acceptPausedUntil;
}

void ServingLoop::PublishCounts() {
    const auto open = std::count_if(m_connections.begin(), m_connections.end(),
                                    [](const auto& c) { return c->IsOpen(); });
    std::lock_guard lock(m_mutex);
    m_open = static_cast<int>(open);
    m_changed.notify_all();
}

// Picks the earliest of the demo tick, the end of the accept pause and the connections' deadlines.
std::chrono::milliseconds ServingLoop::PollTimeout(Clock::time_point now) const {
    std::optional<Clock::time_point> earliest;
    if (m_demo) {
        earliest = m_nextDemoTick;
    }
    if (m_acceptPausedUntil && (!earliest || *m_acceptPausedUntil < *earliest)) {
        earliest = m_acceptPausedUntil;
    }
    for (const auto& connection : m_connections) {
        const auto deadline = connection->NextDeadline();
        if (deadline && (!earliest || *deadline < *earliest)) {
            earliest = deadline;
        }
    }
    if (!earliest) {
        return std::chrono::milliseconds{-1};
    }
    if (*earliest <= now) {
        return std::chrono::milliseconds::zero();
    }
    // Rounded up: 0.4 ms cut to 0 would make the loop spin until the deadline, while 1 ms wakes it
    // just after.
    return std::chrono::ceil<std::chrono::milliseconds>(*earliest - now);
}

}  // namespace zr715sim
