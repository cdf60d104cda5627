// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

#include "bridge/config/BridgeConfig.h"
#include "bridge/module/LineRelay.h"
#include "bridge/module/ModuleCommand.h"
#include "bridge/module/ModuleFigures.h"
#include "bridge/module/ModuleListener.h"
#include "bridge/module/ModuleReadings.h"
#include "bridge/module/PollStatistics.h"
#include "cli/RetrySchedule.h"
#include "link/EpollConnection.h"
#include "link/Session.h"

namespace zr715bridge {

// Keeps one module polled on the shared loop: connects and logs in, reads all channels every
// interval, runs each command as soon as the exchange in flight has ended (before the rest of a
// poll), and reconnects with backoff when the module closes, resets, stops answering or is not
// there.
class ModuleDriver {
  public:
    using TimePoint = zr715::Session::TimePoint;

    ModuleDriver(const ModuleSettings& settings, std::size_t index, zr715::Poller& poller,
                 ModuleListener& listener, std::mt19937& random, PollStatistics& statistics);

    // The first connection attempt, somewhere within the next second so that many modules
    // do not all connect at once.
    void Start(TimePoint now);
    void OnSocketEvents(std::uint32_t events, TimePoint now);
    void OnTimer(TimePoint now);
    // Queues a command; one that cannot run is answered at once.
    void Command(ModuleCommand command, TimePoint now);
    // Where relayed lines are answered; set before the first Relay.
    void SetLineRelay(LineRelay& relay) { m_relay = &relay; }
    void ClearLineRelay() { m_relay = nullptr; }
    // Passes a client's raw line to the module like a command, between polls; false when the
    // module is not logged in. The reply goes to the line relay with `ticket`.
    bool Relay(const std::string& line, std::uint64_t ticket, TimePoint now);
    // Logged in: lines can be relayed.
    bool Ready() const { return m_session.CurrentPhase() == zr715::Session::Phase::Ready; }
    // How the module ends its lines, as its login answer showed.
    const std::string& LineEnd() const { return m_lineEnd; }
    // Leaves the module: the quit line once logged in, if the socket takes it at once.
    void Stop(TimePoint now);

    std::optional<TimePoint> NextWake() const;
    const ModuleSettings& Settings() const { return m_settings; }
    // Its place among the bridge's modules; also its token on the poller.
    std::size_t Index() const { return m_index; }
    bool Online() const { return m_online; }
    const ModuleReadings& Readings() const { return m_readings; }
    const ModuleFigures& Figures() const { return m_figures; }
    // Lines the module sent that nothing had asked for, over every connection so far.
    std::uint64_t StrayLines() const { return m_strayLines + m_session.StrayLines(); }

  private:
    void TryConnect(TimePoint now);
    void Work(TimePoint now);
    void Handle(zr715::SessionEvent& event, TimePoint now);
    void LoggedIn(const zr715::Operation& login, TimePoint now);
    void StartPoll(TimePoint now);
    void PollEnded(const zr715::Operation& poll, TimePoint now);
    void CommandDone(const zr715::Operation& operation, TimePoint now);
    void RelayDone(const zr715::Operation& operation, TimePoint now);
    bool TakeReadings(const zr715::Operation& operation);
    void Lose(TimePoint now, std::string_view reason);
    void SetOnline(bool online);
    void Answer(ModuleCommand command, std::string error);
    void Traced(zr715::Session::TraceKind kind, std::string_view line);

    const ModuleSettings m_settings;  // its own copy: a reload replaces the file's
    const std::size_t m_index;
    ModuleListener& m_listener;
    std::mt19937& m_random;
    PollStatistics& m_statistics;
    zr715::RetrySchedule m_backoff;
    zr715::Session m_session;
    zr715::EpollConnection m_connection;

    std::optional<TimePoint> m_retryAt;  // while no connection is under way
    bool m_online = false;
    bool m_pollUnderWay = false;
    TimePoint m_nextPoll{};
    ModuleReadings m_readings;
    std::deque<ModuleCommand> m_commands;  // in the order the session runs them
    std::uint64_t m_strayLines = 0;        // of the connections before this one
    std::uint64_t m_connections = 0;       // attempted so far: numbers each one
    std::string m_lastLineSent;            // what an unfit reply answered, for the log
    bool m_replyOwed = false;              // a line has gone out, and its reply is awaited
    ModuleFigures m_figures;
    TimePoint m_pollStartedAt{};

    LineRelay* m_relay = nullptr;
    std::deque<std::uint64_t> m_relayed;  // tickets of relayed lines, in the order they run
    std::string m_lineEnd = std::string(1, zr715::kLineEnd);
};

}  // namespace zr715bridge
