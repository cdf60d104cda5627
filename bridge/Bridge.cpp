// SPDX-License-Identifier: MIT
#include "bridge/Bridge.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "bridge/CommandSize.h"
#include "bridge/Log.h"
#include "bridge/MetricsText.h"
#include "bridge/TopicNames.h"

namespace zr715bridge {
namespace {

using Clock = std::chrono::steady_clock;

// How long the goodbye to the broker may take at shutdown.
constexpr std::chrono::milliseconds kGoodbyeLimit{2000};
// Least time between two passes of the loop. Replies come one exchange at a time, so with many
// modules a pass per reply would mean tens of thousands of wake-ups a second; gathering what
// comes within this time costs each exchange at most this much.
constexpr std::chrono::microseconds kGatheringTime{2000};
// Commands and Home Assistant's status come acknowledged: a lost command would never get its
// result.
constexpr int kSubscriptionQos = 1;

// SIGINT and SIGTERM arrive through the loop, not as handlers.
int StopSignals() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    return signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace

Bridge::Bridge(const BridgeConfig& config)
    : m_config(config),
      m_random(std::random_device{}()),
      m_statusTopic(BridgeStatusTopic(config.broker.prefix, config.broker.clientId)),
      m_client(config.broker, m_statusTopic, m_poller, kBrokerToken, *this, m_random),
      m_publisher(config, m_client),
      m_sweep(config.discovery.prefix, config.broker.clientId, m_client),
      m_homeAssistantStatus(HomeAssistantStatusTopic(config.discovery.prefix)),
      m_wakes(config.modules.size()),
      m_signals(StopSignals()) {
    if (config.metrics) {
        m_metrics = std::make_unique<MetricsServer>([this] { return MetricsPage(); });
    }
    for (std::size_t index = 0; index < config.modules.size(); ++index) {
        m_modules.push_back(std::make_unique<ModuleDriver>(config.modules[index], index, m_poller,
                                                           m_publisher, m_random, m_statistics));
        m_publisher.Add(*m_modules.back());
        m_byName.emplace(config.modules[index].name, index);
        if (config.modules[index].serve) {
            m_servers.emplace(index, std::make_unique<ModuleServer>(
                                         *m_modules.back(), m_poller,
                                         kServeTokens + index * ModuleServer::kTokenSlots));
        }
    }
    SweepDiscovery();
}

Bridge::~Bridge() {
    if (m_signals >= 0) {
        close(m_signals);
    }
}

int Bridge::Run() {
    if (!m_poller.Valid() || m_signals < 0) {
        Log("cannot set up the event loop");
        return 1;
    }
    m_poller.Watch(m_signals, kSignalToken, EPOLLIN);
    const Clock::time_point now = Clock::now();
    std::string error;
    if (m_metrics && !m_metrics->Start(*m_config.metrics, m_poller, kMetricsToken, &error)) {
        Log(error);
        return 1;
    }
    for (const auto& [index, server] : m_servers) {
        if (!server->Start(*m_config.modules[index].serve, &error)) {
            Log(error);
            return 1;
        }
    }
    if (!m_client.Start(now, &error)) {
        Log(error);
        return 1;
    }
    for (std::size_t index = 0; index < m_modules.size(); ++index) {
        m_modules[index]->Start(now);
        Refresh(index);
    }
    Log("serving " + std::to_string(m_modules.size()) + " modules");
    while (!m_stopping) {
        RunOnce();
    }
    Shutdown();
    return 0;
}

// One wait and everything that became due: socket events first, then timers.
void Bridge::RunOnce() {
    std::this_thread::sleep_until(m_lastPass + kGatheringTime);
    std::optional<Clock::time_point> wake = m_wakes.Earliest();
    if (const std::optional<Clock::time_point> broker = m_client.NextWake()) {
        wake = wake ? std::min(*wake, *broker) : broker;
    }
    const std::optional<Clock::time_point> metrics =
        m_metrics ? m_metrics->NextWake() : std::nullopt;
    if (metrics) {
        wake = wake ? std::min(*wake, *metrics) : metrics;
    }
    if (const std::optional<Clock::time_point> servers = ServersWake()) {
        wake = wake ? std::min(*wake, *servers) : servers;
    }
    const std::span<const epoll_event> events = m_poller.Wait(wake);
    m_lastPass = Clock::now();
    for (const epoll_event& event : events) {
        if (event.data.u64 == kBrokerToken) {
            m_client.OnEvents(event.events, Clock::now());
        } else if (event.data.u64 == kSignalToken) {
            m_stopping = true;
        } else if (event.data.u64 == kMetricsToken) {
            m_metrics->Run();
        } else if (event.data.u64 >= kServeTokens) {
            const std::uint64_t served = event.data.u64 - kServeTokens;
            m_servers.at(served / ModuleServer::kTokenSlots)
                ->OnEvents(served % ModuleServer::kTokenSlots, event.events, Clock::now());
        } else {
            const std::size_t index = event.data.u64;
            m_modules[index]->OnSocketEvents(event.events, Clock::now());
            Refresh(index);
        }
    }
    const Clock::time_point now = Clock::now();
    for (const std::size_t index : m_wakes.TakeDue(now)) {
        m_modules[index]->OnTimer(now);
        Refresh(index);
    }
    if (metrics && now >= *metrics) {
        m_metrics->Run();
    }
    ServeClients();
    m_client.OnTimer(now);
    m_client.Flush();
}

void Bridge::Refresh(std::size_t module) {
    m_wakes.Set(module, m_modules[module]->NextWake());
}

std::optional<Clock::time_point> Bridge::ServersWake() const {
    std::optional<Clock::time_point> wake;
    for (const auto& [index, server] : m_servers) {
        if (const std::optional<Clock::time_point> next = server->NextWake()) {
            wake = wake ? std::min(*wake, *next) : next;
        }
    }
    return wake;
}

// Replies that came in this pass go out, and clients' next lines go to their modules.
void Bridge::ServeClients() {
    const Clock::time_point now = Clock::now();
    for (const auto& [index, server] : m_servers) {
        server->Service(now);
        Refresh(index);
    }
}

void Bridge::BrokerConnected() {
    m_client.Publish(m_statusTopic, kOnline, true);
    m_client.Subscribe(m_publisher.CommandFilters(), kSubscriptionQos);
    if (m_config.discovery.enabled) {
        m_client.Subscribe({m_homeAssistantStatus}, kSubscriptionQos);
    }
    m_publisher.PublishAll(m_statusTopic);
    m_sweep.Connected();
}

// A retained message is never a command (a stale leftover is never carried out again), only
// what a discovery sweep looks at.
void Bridge::MessageArrived(const ArrivedMessage& message) {
    if (message.retained) {
        m_sweep.Retained(message);
    } else if (m_config.discovery.enabled && message.topic == m_homeAssistantStatus) {
        // Home Assistant (re)started and may have lost what it knew.
        if (message.payload == kOnline) {
            m_client.Publish(m_statusTopic, kOnline, true);
            m_publisher.PublishAll(m_statusTopic);
        }
    } else {
        Command(message);
    }
}

void Bridge::UnsubscribeAcknowledged(int id) {
    m_sweep.Acknowledged(id);
}

void Bridge::Command(const ArrivedMessage& message) {
    std::optional<CommandTopic> command = ParseCommandTopic(m_config.broker.prefix, message.topic);
    if (!command) {
        return;
    }
    const auto found = m_byName.find(command->module);
    if (found == m_byName.end()) {
        return;
    }
    if (std::optional<CommandOutcome> refused = RefusedForSize(*command, message.size)) {
        m_publisher.CommandFinished(*m_modules[found->second], *refused);
        return;
    }
    m_modules[found->second]->Command(
        {command->kind, std::move(command->channelText), message.payload}, Clock::now());
    Refresh(found->second);
}

std::string Bridge::MetricsPage() const {
    std::vector<ModuleMetrics> modules;
    modules.reserve(m_modules.size());
    for (const std::unique_ptr<ModuleDriver>& module : m_modules) {
        modules.push_back({module->Settings().name, module->Online(), module->Figures()});
    }
    return MetricsText(modules,
                       {m_client.Connected(), m_client.Published(), m_client.Waiting().Size()});
}

void Bridge::SweepDiscovery() {
    std::set<std::string> kept;
    if (m_config.discovery.enabled) {
        for (const ModuleSettings& module : m_config.modules) {
            kept.insert(module.name);
        }
    }
    m_sweep.Request(std::move(kept), m_config.discovery.enabled);
}

void Bridge::Shutdown() {
    const Clock::time_point now = Clock::now();
    std::uint64_t strayLines = 0;
    for (const std::unique_ptr<ModuleDriver>& module : m_modules) {
        module->Stop(now);
        strayLines += module->StrayLines();
    }
    if (m_client.Connected()) {
        m_publisher.PublishAllOffline();
        m_client.Publish(m_statusTopic, kOffline, true);
    }
    m_client.Disconnect(kGoodbyeLimit);
    Log("stopped; polls " + std::to_string(m_statistics.started) + ", late (over " +
        std::to_string(kLatePollThreshold.count()) + " ms) " + std::to_string(m_statistics.late) +
        ", skipped " + std::to_string(m_statistics.skipped) + ", worst start delay " +
        std::to_string(m_statistics.worstDelay.count() / 1000) + " ms; stray lines " +
        std::to_string(strayLines) + "; published " + std::to_string(m_client.Published()) +
        " messages, " + std::to_string(m_client.Waiting().Superseded()) +
        " replaced by newer ones before they went, " +
        std::to_string(m_client.Waiting().Dropped()) + " results dropped");
}

}  // namespace zr715bridge
