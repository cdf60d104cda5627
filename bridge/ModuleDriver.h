// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

#include "bridge/BridgeConfig.h"
#include "bridge/ModuleCommand.h"
#include "bridge/ModuleConnection.h"
#include "bridge/ModuleListener.h"
#include "bridge/ModuleReadings.h"
#include "bridge/PollStatistics.h"
#include "link/RetrySchedule.h"

namespace zr715bridge {

// Keeps one module polled on the shared loop: connects and logs in, reads all channels every
// interval, runs commands between polls in the order they came, and reconnects with backoff
// when the module closes, resets, stops answering or is not there.
class ModuleDriver {
  public:
    using TimePoint = ModuleConnection::TimePoint;

    ModuleDriver(const ModuleSettings& settings, std::size_t index, Poller& poller,
                 ModuleListener& listener, std::mt19937& random, PollStatistics& statistics);

    // The first connection attempt, somewhere within the next second so that many modules
    // do not all connect at once.
    void Start(TimePoint now);
    void OnSocketEvents(std::uint32_t events, TimePoint now);
    void OnTimer(TimePoint now);
    // Queues a command; one that cannot run is answered at once.
    void Command(ModuleCommand command, TimePoint now);
    // Leaves the module: the quit line once logged in, then the socket closes.
    void Stop();

    std::optional<TimePoint> NextWake() const;
    const ModuleSettings& Settings() const { return m_settings; }
    // Its place among the bridge's modules; also its token on the poller.
    std::size_t Index() const { return m_index; }
    bool Online() const { return m_online; }
    const ModuleReadings& Readings() const { return m_readings; }

  private:
    enum class Phase { Waiting, Connecting, LoggingIn, Running };

    void TryConnect(TimePoint now);
    void Work(TimePoint now);
    void Finished(const zr715::Operation& operation, TimePoint now);
    bool StartNext(TimePoint now);
    void StartPoll(TimePoint now);
    void ChannelRead(const zr715::Operation& operation, TimePoint now);
    void EndPoll(bool answered, TimePoint now);
    void CommandDone(const zr715::Operation& operation);
    void Lose(TimePoint now, std::string_view reason);
    void SetOnline(bool online);
    void Answer(ModuleCommand command, std::string error);

    const ModuleSettings& m_settings;
    const std::size_t m_index;
    ModuleConnection m_connection;
    ModuleListener& m_listener;
    std::mt19937& m_random;
    PollStatistics& m_statistics;
    zr715::RetrySchedule m_backoff;

    Phase m_phase = Phase::Waiting;
    TimePoint m_retryAt{};
    bool m_online = false;
    int m_unansweredPolls = 0;
    TimePoint m_nextPoll{};
    int m_pollChannel = 0;  // the channel being read; 0: no poll under way
    ModuleReadings m_pollReadings;
    ModuleReadings m_readings;
    std::deque<ModuleCommand> m_commands;
    std::optional<ModuleCommand> m_commandUnderWay;
};

}  // namespace zr715bridge
