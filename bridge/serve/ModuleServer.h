// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/config/ListenAddress.h"
#include "bridge/module/LineRelay.h"
#include "bridge/module/ModuleDriver.h"
#include "bridge/serve/ServedClient.h"
#include "link/Poller.h"
#include "platform/net/SocketHandle.h"

namespace zr715bridge {

// Serves one module's own line protocol to a few clients at a listening address, on the bridge's
// loop, so that the panel or zr715ctl reach the module through the bridge's one connection to
// it. Clients are taken only while the module is logged in, and let go when it goes.
class ModuleServer : private LineRelay {
  public:
    using TimePoint = ServedClient::TimePoint;

    // Logged-in clients at once.
    static constexpr std::size_t kClientLimit = 4;
    // Connections at once, logged in or still at the door: room for callers beside the clients,
    // so that guessers cannot keep a client from logging in.
    static constexpr std::size_t kPlaces = 16;
    // Slot 0 of the tokens is the listening socket, 1 to kPlaces the connections.
    static constexpr std::uint64_t kTokenSlots = kPlaces + 1;

    // Tokens `tokenBase` to `tokenBase + kTokenSlots - 1` are this server's on `poller`.
    ModuleServer(ModuleDriver& module, zr715::Poller& poller, std::uint64_t tokenBase);
    ~ModuleServer();
    ModuleServer(const ModuleServer&) = delete;
    ModuleServer& operator=(const ModuleServer&) = delete;

    // Listens at `where`; false with `error` set when it cannot.
    bool Start(const ListenAddress& where, std::string* error);
    // `slot`: the event's token less the token base.
    void OnEvents(std::uint64_t slot, std::uint32_t events, TimePoint now);
    // Sends what is due, passes the next lines on and lets go of clients that are done or idle;
    // after every pass of the loop.
    void Service(TimePoint now);
    std::optional<TimePoint> NextWake() const;

  private:
    static constexpr std::uint32_t kNotWatched = ~std::uint32_t{0};

    struct Client {
        platform::SocketHandle socket = platform::kNoSocket;
        std::uint64_t ticket = 0;             // also the order the clients came in
        std::string address;                  // where it comes from, for the log
        std::uint32_t watched = kNotWatched;  // the events the poller has for it
        bool loggedIn = false;                // counted among the kClientLimit
        std::optional<ServedClient> conversation;
    };

    void LineAnswered(std::uint64_t ticket, const zr715::Reply& reply, TimePoint now) override;
    void ModuleLost() override;

    void Accept(TimePoint now);
    void Read(Client& client, TimePoint now);
    void Serve(Client& client, TimePoint now);
    bool Write(Client& client, TimePoint now);
    void Watch(Client& client, std::size_t index);
    void Release(Client& client);
    // A free place for a new client: an empty one, else one whose client may give way (a refused
    // one first, then the oldest), let go; none when every client keeps its place.
    Client* FreePlace(TimePoint now);

    ModuleDriver& m_module;
    zr715::Poller& m_poller;
    const std::uint64_t m_tokenBase;
    platform::SocketHandle m_listener = platform::kNoSocket;
    std::array<Client, kPlaces> m_clients;
    std::size_t m_loggedIn = 0;
    std::uint64_t m_nextTicket = 1;
};

}  // namespace zr715bridge
