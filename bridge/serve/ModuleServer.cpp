// SPDX-License-Identifier: MIT
#include "bridge/serve/ModuleServer.h"

#include "bridge/Log.h"
#include "platform/net/SocketIo.h"
#include "platform/net/TcpListen.h"

#include <algorithm>
#include <array>

namespace zr715bridge {
namespace {

// Connections waiting in the kernel for accept; the loop takes them at once anyway.
constexpr int kBacklog = 16;
// Connections taken per readiness event of the listening socket.
constexpr int kAcceptsPerEvent = 16;

}  // namespace

ModuleServer::ModuleServer(ModuleDriver& module, zr715::Poller& poller, std::uint64_t tokenBase)
    : m_module(module), m_poller(poller), m_tokenBase(tokenBase) {
    m_module.SetLineRelay(*this);
}

ModuleServer::~ModuleServer() {
    m_module.ClearLineRelay();
    for (Client& client : m_clients) {
        Release(client);
    }
    if (m_listener != platform::kNoSocket) {
        platform::CloseSocket(m_listener);
    }
}

bool ModuleServer::Start(const ListenAddress& where, std::string* error) {
    std::uint16_t bound = 0;
    std::string explanation;
    m_listener = platform::ListenTcp(where.address, where.port, {kBacklog}, &bound, &explanation);
    if (m_listener == platform::kNoSocket) {
        *error = ListenFailure("serve", where, explanation);
        return false;
    }
    m_poller.Watch(m_listener, m_tokenBase, EPOLLIN);
    return true;
}

void ModuleServer::OnEvents(std::uint64_t slot, std::uint32_t events, TimePoint now) {
    if (slot == 0) {
        Accept(now);
        return;
    }
    Client& client = m_clients.at(slot - 1);
    if (client.socket == platform::kNoSocket) {
        return;
    }
    if ((events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
        Read(client, now);
    }
}

// A client that comes while the module is not logged in, while kClientLimit clients are logged
// in, or while every place is held by a client that keeps it, is closed at once: what a module
// that cannot take it does too. Callers that were refused, or have not logged in within a
// second, give their places up to newcomers, so callers that never log in cannot keep a client
// out.
void ModuleServer::Accept(TimePoint now) {
    for (int accepts = 0; accepts < kAcceptsPerEvent; ++accepts) {
        // Out of descriptors or buffers too: the listener stays ready, and the next pass of the
        // loop tries again.
        platform::AcceptResult accepted = platform::AcceptConnection(m_listener);
        if (accepted.status != platform::AcceptStatus::Accepted) {
            return;
        }
        Client* const free =
            m_module.Ready() && m_loggedIn < kClientLimit ? FreePlace(now) : nullptr;
        if (free == nullptr) {
            platform::CloseSocket(accepted.socket);
            continue;
        }
        free->socket = accepted.socket;
        free->ticket = m_nextTicket++;
        free->address = std::move(accepted.peer);
        free->watched = kNotWatched;
        free->conversation.emplace(m_module.Settings().password, m_module.LineEnd(), now);
        Serve(*free, now);
    }
}

ModuleServer::Client* ModuleServer::FreePlace(TimePoint now) {
    Client* chosen = nullptr;
    bool chosenRefused = false;
    for (Client& client : m_clients) {
        if (client.socket == platform::kNoSocket) {
            return &client;
        }
        bool refused = false;
        if (client.conversation->MayGiveWay(now, &refused) &&
            (chosen == nullptr || (refused && !chosenRefused) ||
             (refused == chosenRefused && client.ticket < chosen->ticket))) {
            chosen = &client;
            chosenRefused = refused;
        }
    }
    if (chosen != nullptr) {
        Release(*chosen);
    }
    return chosen;
}

void ModuleServer::Read(Client& client, TimePoint now) {
    std::array<char, kServedInputRoom> buffer;
    const std::size_t room = client.conversation->Room();
    if (room == 0) {
        // Not read, so only a hang-up or an error brought us here.
        Release(client);
        return;
    }
    const platform::IoResult received = platform::ReceiveSome(client.socket, buffer.data(), room);
    if (received.status == platform::IoStatus::Done) {
        client.conversation->Received(std::string_view(buffer.data(), received.count), now);
    } else if (received.status == platform::IoStatus::Ended) {
        Release(client);
    }
}

void ModuleServer::Service(TimePoint now) {
    for (Client& client : m_clients) {
        if (client.socket != platform::kNoSocket) {
            Serve(client, now);
        }
    }
}

void ModuleServer::Serve(Client& client, TimePoint now) {
    ServedClient& conversation = *client.conversation;
    if (conversation.TakeRefusal()) {
        LogModuleEvent(m_module.Settings().name, "wrong password on the serve port",
                       "from " + client.address);
    }
    if (conversation.LoggedIn() && !client.loggedIn) {
        // Clients that logged in meanwhile took every place: as if it came a moment later.
        if (m_loggedIn >= kClientLimit) {
            Release(client);
            return;
        }
        client.loggedIn = true;
        ++m_loggedIn;
    }
    conversation.Tick(now);
    if (!Write(client, now)) {
        Release(client);
        return;
    }
    if (const std::optional<std::string> line = conversation.TakeLine()) {
        if (!m_module.Relay(*line, client.ticket, now)) {
            conversation.ModuleGone();
        }
    }
    if (client.socket != platform::kNoSocket && conversation.Finished()) {
        Release(client);
        return;
    }
    if (client.socket != platform::kNoSocket) {
        Watch(client, static_cast<std::size_t>(&client - m_clients.data()));
    }
}

// Sends what the socket takes now; false when the client is gone.
bool ModuleServer::Write(Client& client, TimePoint now) {
    ServedClient& conversation = *client.conversation;
    while (!conversation.Outgoing().empty()) {
        const platform::IoResult sent = platform::SendSome(client.socket, conversation.Outgoing());
        if (sent.status != platform::IoStatus::Done) {
            return sent.status == platform::IoStatus::WouldBlock;
        }
        conversation.Wrote(sent.count, now);
    }
    return true;
}

void ModuleServer::Watch(Client& client, std::size_t index) {
    std::uint32_t events = 0;
    if (client.conversation->Room() > 0) {
        events |= EPOLLIN;
    }
    if (!client.conversation->Outgoing().empty()) {
        events |= EPOLLOUT;
    }
    if (events != client.watched) {
        m_poller.Watch(client.socket, m_tokenBase + 1 + index, events);
        client.watched = events;
    }
}

void ModuleServer::Release(Client& client) {
    if (client.socket != platform::kNoSocket) {
        platform::CloseSocket(client.socket);
    }
    if (client.loggedIn) {
        client.loggedIn = false;
        --m_loggedIn;
    }
    client.socket = platform::kNoSocket;
    client.conversation.reset();
}

std::optional<ModuleServer::TimePoint> ModuleServer::NextWake() const {
    std::optional<TimePoint> wake;
    for (const Client& client : m_clients) {
        if (client.socket != platform::kNoSocket) {
            const TimePoint deadline = client.conversation->Deadline();
            wake = wake ? std::min(*wake, deadline) : deadline;
        }
    }
    return wake;
}

void ModuleServer::LineAnswered(std::uint64_t ticket, const zr715::Reply& reply, TimePoint now) {
    for (Client& client : m_clients) {
        if (client.socket != platform::kNoSocket && client.ticket == ticket) {
            client.conversation->Answered(reply, now);
        }
    }
}

void ModuleServer::ModuleLost() {
    for (Client& client : m_clients) {
        if (client.socket != platform::kNoSocket) {
            client.conversation->ModuleGone();
        }
    }
}

}  // namespace zr715bridge
