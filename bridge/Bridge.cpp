// SPDX-License-Identifier: MIT
#include "bridge/Bridge.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "QuorvelVersion.h"
#include "bridge/Log.h"
#include "bridge/config/ConfigFile.h"
#include "bridge/metrics/MetricsText.h"
#include "bridge/module/CommandSize.h"
#include "bridge/mqtt/TopicNames.h"

namespace zr715bridge {
namespace {

using Clock = std::chrono::steady_clock;

// How long the goodbye to the broker may take at shutdown.
constexpr std::chrono::milliseconds kGoodbyeLimit{2000};
// Least time between two passes of the loop. Replies come one exchange at a time, so with many
// modules a pass per reply would mean tens of thousands of wake-ups a second; gathering what
// comes within this time costs each exchange at most this much.
constexpr std::chrono::microseconds kGatheringTime{2000};
// Least time between two reloads: a storm of SIGHUPs costs a reload a second, each reading
// what the file says by then.
constexpr std::chrono::milliseconds kReloadSpacing{1000};
// Commands and Home Assistant's status come acknowledged: a lost command would never get its
// result.
constexpr int kSubscriptionQos = 1;

// SIGINT, SIGTERM and SIGHUP arrive through the loop, not as handlers.
int BridgeSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace

Bridge::Bridge(BridgeConfig config, std::string configPath)
    : m_config(std::move(config)),
      m_configPath(std::move(configPath)),
      m_random(std::random_device{}()),
      m_statusTopic(BridgeStatusTopic(m_config.broker.prefix, m_config.broker.clientId)),
      m_client(m_config.broker, m_statusTopic, m_poller, kBrokerToken, *this, m_random),
      m_totals(m_config.modules, m_config.counters.maxPulsesPerSecond),
      m_totalsStore(m_config.state, m_config.modules.size()),
      m_publisher(m_config, m_client, m_totals),
      m_sweep(m_config.discovery.prefix, m_config.broker.clientId, m_client),
      m_record(m_config.broker.prefix, m_config.broker.clientId, m_client),
      m_homeAssistantStatus(HomeAssistantStatusTopic(m_config.discovery.prefix)),
      m_wakes(m_config.modules.size()),
      m_signals(BridgeSignals()) {
    if (m_config.metrics) {
        m_metrics = std::make_unique<MetricsServer>([this] { return MetricsPage(); });
    }
    for (const ModuleSettings& settings : m_config.modules) {
        AddModule(settings, false);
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
    m_totalsStore.Load(m_totals, now);
    std::string error;
    if (m_metrics && !m_metrics->Start(*m_config.metrics, m_poller, kMetricsToken, &error)) {
        Log(error);
        return 1;
    }
    for (const auto& [slot, server] : m_servers) {
        if (!server->Start(*m_modules[slot]->Settings().serve, &error)) {
            Log(error);
            return 1;
        }
    }
    if (!m_client.Start(now, &error)) {
        Log(error);
        return 1;
    }
    for (std::size_t slot = 0; slot < m_modules.size(); ++slot) {
        m_modules[slot]->Start(now);
        Refresh(slot);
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
    const std::optional<Clock::time_point> metrics =
        m_metrics ? m_metrics->NextWake() : std::nullopt;
    const std::optional<Clock::time_point> reload =
        m_reloadWanted ? std::optional(m_lastReload + kReloadSpacing) : std::nullopt;
    for (const std::optional<Clock::time_point> other :
         {m_client.NextWake(), m_totalsStore.NextWake(m_totals), metrics, ServersWake(), reload}) {
        if (other) {
            wake = wake ? std::min(*wake, *other) : other;
        }
    }
    if (m_publisher.Republishing()) {
        wake = m_lastPass;
    }
    const std::span<const epoll_event> events = m_poller.Wait(wake);
    m_lastPass = Clock::now();
    for (const epoll_event& event : events) {
        if (event.data.u64 == kBrokerToken) {
            m_client.OnEvents(event.events, Clock::now());
        } else if (event.data.u64 == kSignalToken) {
            TakeSignals();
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
    if (m_reloadWanted && !m_stopping && now >= m_lastReload + kReloadSpacing) {
        m_reloadWanted = false;
        m_lastReload = now;
        Reload();
    }
    m_client.OnTimer(now);
    m_publisher.RepublishSome(m_statusTopic);
    m_client.Flush();
    m_totalsStore.SaveIfDue(m_totals, now);
}

void Bridge::TakeSignals() {
    signalfd_siginfo info{};
    while (read(m_signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGHUP) {
            m_reloadWanted = true;
        } else {
            m_stopping = true;
        }
    }
}

void Bridge::AddModule(const ModuleSettings& settings, bool running) {
    std::size_t slot = m_modules.size();
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        m_modules.emplace_back();
    }
    m_modules[slot] = std::make_unique<ModuleDriver>(settings, slot, m_poller, m_publisher,
                                                     m_random, m_statistics);
    ModuleDriver& module = *m_modules[slot];
    m_publisher.Add(module);
    m_byName[settings.name] = slot;
    if (settings.serve) {
        m_servers.emplace(
            slot, std::make_unique<ModuleServer>(module, m_poller,
                                                 kServeTokens + slot * ModuleServer::kTokenSlots));
    }
    if (running) {
        if (settings.serve) {
            StartServer(slot);
        }
        m_totals.Join(slot, settings.name);
        module.Start(Clock::now());
        Refresh(slot);
        m_publisher.PublishModule(module, m_statusTopic);
        if (m_client.Connected()) {
            m_client.Subscribe(
                StatePublisher::CommandFilters(ModuleTopics(m_config.broker.prefix, settings.name)),
                kSubscriptionQos);
        }
    }
}

// The module is polled all the same when its address cannot be served; only its other clients
// cannot reach it until a reload tries again.
void Bridge::StartServer(std::size_t slot) {
    const ModuleSettings& settings = m_modules[slot]->Settings();
    auto [server, added] = m_servers.try_emplace(slot);
    if (added) {
        server->second = std::make_unique<ModuleServer>(
            *m_modules[slot], m_poller, kServeTokens + slot * ModuleServer::kTokenSlots);
    }
    std::string error;
    if (!server->second->Start(*settings.serve, &error)) {
        Log("module " + settings.name + ": " + error);
        m_servers.erase(server);
    }
}

void Bridge::RemoveModule(std::size_t slot, bool clear) {
    ModuleDriver& module = *m_modules[slot];
    module.Stop(Clock::now());
    m_strayLinesOfRemoved += module.StrayLines();
    // After the module's goodbye, which its clients hear of; before the module it serves goes.
    m_servers.erase(slot);
    m_publisher.Remove(module, clear);
    m_totals.Leave(slot);
    m_byName.erase(module.Settings().name);
    m_wakes.Set(slot, std::nullopt);
    // Its socket closes with it, which takes it out of the poller's set.
    m_modules[slot].reset();
    m_freeSlots.push_back(slot);
}

void Bridge::Reload() {
    ConfigOutcome loaded = LoadConfigFile(m_configPath);
    if (!loaded.config) {
        Log("reload: " + loaded.error + "; the running configuration stays");
        return;
    }
    BridgeConfig& fresh = *loaded.config;
    if (fresh.broker != m_config.broker || fresh.discovery != m_config.discovery ||
        fresh.metrics != m_config.metrics || fresh.state.interval != m_config.state.interval ||
        fresh.counters != m_config.counters) {
        Log("reload: [broker], [discovery], [metrics] and [bridge] changes take effect at the "
            "next start");
    }
    std::unordered_map<std::string, const ModuleSettings*> wanted;
    for (const ModuleSettings& settings : fresh.modules) {
        wanted.emplace(settings.name, &settings);
    }
    // Every module that goes, or goes and starts again, leaves first: one that takes over
    // another's listening address finds it free.
    int removed = 0;
    std::set<std::string> restarted;
    for (std::size_t slot = 0; slot < m_modules.size(); ++slot) {
        if (!m_modules[slot]) {
            continue;
        }
        const auto found = wanted.find(m_modules[slot]->Settings().name);
        if (found == wanted.end()) {
            RemoveModule(slot, true);
            ++removed;
        } else if (!(*found->second == m_modules[slot]->Settings())) {
            restarted.insert(found->first);
            RemoveModule(slot, false);
        }
    }
    int added = 0;
    for (const ModuleSettings& settings : fresh.modules) {
        if (!m_byName.contains(settings.name)) {
            AddModule(settings, true);
            added += restarted.contains(settings.name) ? 0 : 1;
        }
    }
    // An address that could not be served before may be free now.
    for (std::size_t slot = 0; slot < m_modules.size(); ++slot) {
        if (m_modules[slot] && m_modules[slot]->Settings().serve && !m_servers.contains(slot)) {
            StartServer(slot);
        }
    }
    m_config.modules = std::move(fresh.modules);
    SweepDiscovery();
    Log("reloaded: " + std::to_string(m_config.modules.size()) + " modules; " +
        std::to_string(added) + " added, " + std::to_string(removed) + " removed, " +
        std::to_string(restarted.size()) + " restarted");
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
    m_publisher.RequestRepublish(true);
    m_sweep.Connected();
    m_record.Connected();
}

// A retained message is never a command (a stale leftover is never carried out again), only
// what a discovery sweep or the record of served modules looks at.
void Bridge::MessageArrived(const ArrivedMessage& message) {
    if (message.retained) {
        m_sweep.Retained(message);
        m_record.Retained(message);
    } else if (m_config.discovery.enabled && message.topic == m_homeAssistantStatus) {
        // Home Assistant (re)started and may have lost what it knew. Births in a burst (anyone
        // allowed on the topic can send them) cost one republish.
        if (message.payload == kOnline && !m_publisher.Republishing()) {
            m_client.Publish(m_statusTopic, kOnline, true);
            m_publisher.RequestRepublish(false);
        }
    } else {
        Command(message);
    }
}

void Bridge::UnsubscribeAcknowledged(int id) {
    m_sweep.Acknowledged(id);
    if (const std::optional<ServedBefore> before = m_record.Acknowledged(id)) {
        ClearGone(*before);
    }
}

void Bridge::ClearGone(const ServedBefore& before) {
    int cleared = 0;
    for (const std::string& module : before.alone) {
        if (!m_byName.contains(module)) {
            m_publisher.Clear(module);
            ++cleared;
        }
    }
    for (const std::string& module : before.moved) {
        if (!m_byName.contains(module)) {
            m_client.Publish(
                ServedModuleTopic(m_config.broker.prefix, m_config.broker.clientId, module), "",
                true);
        }
    }
    if (cleared > 0) {
        Log("cleared the retained topics of " + std::to_string(cleared) +
            " modules served before and no longer in the file");
    }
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
    if (std::optional<CommandResult> refused = RefusedForSize(*command, message.size)) {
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
        if (module) {
            modules.push_back({module->Settings().name, module->Online(), module->Figures()});
        }
    }
    return MetricsText(modules, {m_client.Connected(), m_client.Published(),
                                 m_client.Waiting().Size(), quorvel::kVersion});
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
    // First: no reading comes any more, and the goodbye to the broker may take a while.
    m_totalsStore.Save(m_totals, now);
    std::uint64_t strayLines = m_strayLinesOfRemoved;
    for (const std::unique_ptr<ModuleDriver>& module : m_modules) {
        if (module) {
            module->Stop(now);
            strayLines += module->StrayLines();
        }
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
        " replaced by newer ones before they went, " + std::to_string(m_client.DroppedResults()) +
        " results dropped");
}

}  // namespace zr715bridge
