// SPDX-License-Identifier: MIT
#include "bridge/ModuleDriver.h"

#include <algorithm>

#include "bridge/Log.h"
#include "link/ChannelWords.h"
#include "link/ModuleAddress.h"

namespace zr715bridge {
namespace {

// Polls in a row that may go unanswered before the module counts as offline.
constexpr int kUnansweredPollLimit = 2;
// Commands waiting behind the one under way; more are refused rather than kept without end.
constexpr std::size_t kCommandQueueLimit = 64;
// Start draws the first attempt from 0 to 999 ms after its call.
constexpr std::chrono::milliseconds kStartSpread{1000};

constexpr std::string_view kMissingReply = "missing reply";
constexpr std::string_view kOfflineError = "offline";

// The range includes both ends, hence the - 1: a limit of 1000 ms gives 0 to 999. The limit must
// be at least 1 ms, or the range is empty.
std::chrono::milliseconds RandomUpTo(std::chrono::milliseconds limit, std::mt19937& random) {
    std::uniform_int_distribution<long long> pick(0, limit.count() - 1);
    return std::chrono::milliseconds(pick(random));
}

// Takes exactly one digit within the module's channel range: "3" gives 3, while "", "03" and "12"
// give nullopt.
std::optional<int> ChannelNumber(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' + zr715::kFirstChannel ||
        text[0] > '0' + zr715::kLastChannel) {
        return std::nullopt;
    }
    return text[0] - '0';
}

// Changes ASCII letters alone, whatever the locale; other bytes, spaces included, stay, so " on"
// is no match in SwitchPayload.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; });
    return upper;
}

// "ON" or "OFF" in any case; nullopt for anything else.
std::optional<bool> SwitchPayload(std::string_view payload) {
    const std::string word = Upper(payload);
    if (word == zr715::kInputOnWord) {
        return true;
    }
    if (word == zr715::kInputOffWord) {
        return false;
    }
    return std::nullopt;
}

// A command's own line is answered "OK" (in any case) when the module carried it out.
bool CommandAccepted(const zr715::Reply& reply) {
    return reply.arrived && zr715::IsAcceptance(reply.text);
}

}  // namespace

// The settings, listener, random engine and statistics are kept by reference, the engine also
// inside the backoff's lambda, so all of them must outlive the driver.
ModuleDriver::ModuleDriver(const ModuleSettings& settings, std::size_t index, Poller& poller,
                           ModuleListener& listener, std::mt19937& random,
                           PollStatistics& statistics)
    : m_settings(settings),
      m_index(index),
      m_connection(settings.timeout, poller, index),
      m_listener(listener),
      m_random(random),
      m_statistics(statistics),
      m_backoff([&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }) {}

void ModuleDriver::Start(TimePoint now) {
    m_phase = Phase::Waiting;
    m_retryAt = now + RandomUpTo(kStartSpread, m_random);
}

// The connection takes in the events first; Work then collects the operations they finished and
// starts what follows.
void ModuleDriver::OnSocketEvents(std::uint32_t events, TimePoint now) {
    m_connection.OnEvents(events, now);
    Work(now);
}

void ModuleDriver::OnTimer(TimePoint now) {
    // While waiting there is no connection to tick, and a wake before m_retryAt does nothing.
    if (m_phase == Phase::Waiting) {
        if (now >= m_retryAt) {
            TryConnect(now);
        }
        return;
    }
    m_connection.Tick(now);
    Work(now);
}

// The channel and payload are checked before the phase, so a malformed command gets its own error
// even while offline. Only commands that pass both checks enter the queue, and StartNext relies on
// that.
void ModuleDriver::Command(ModuleCommand command, TimePoint now) {
    if (!ChannelNumber(command.channelText)) {
        // Built before the command is moved away, since the text comes from one of its fields.
        std::string error = "no channel " + command.channelText;
        Answer(std::move(command), std::move(error));
    } else if (command.kind == CommandKind::SetOutput && !SwitchPayload(command.payload)) {
        Answer(std::move(command), "the payload must be ON or OFF");
    } else if (m_phase != Phase::Running) {
        Answer(std::move(command), std::string(kOfflineError));
    } else if (m_commands.size() >= kCommandQueueLimit) {
        Answer(std::move(command), "too many commands waiting");
    } else {
        m_commands.push_back(std::move(command));
        // Starts the command at once when nothing is running and no poll is due; otherwise it
        // stays queued until Work gets to it.
        Work(now);
    }
}

void ModuleDriver::Stop() {
    m_connection.Close();
    m_phase = Phase::Waiting;
}

std::optional<ModuleDriver::TimePoint> ModuleDriver::NextWake() const {
    switch (m_phase) {
        case Phase::Waiting:
            return m_retryAt;
        case Phase::Connecting:
        case Phase::LoggingIn:
            return m_connection.Deadline();
        case Phase::Running:
            break;
    }
    // An operation under way sets the wake time, even past a due poll: when it finishes, Work goes
    // on to StartNext, which starts that poll. Queued commands need no wake of their own for the
    // same reason.
    if (m_connection.Pending() > 0) {
        return m_connection.Deadline();
    }
    return m_nextPoll;
}

void ModuleDriver::TryConnect(TimePoint now) {
    // The address is resolved again on each attempt.
    const std::optional<std::string> address = zr715::ResolveAddress(m_settings.address);
    if (!address || !m_connection.Connect(*address, m_settings.port, now)) {
        Lose(now, "cannot connect");
        return;
    }
    m_phase = Phase::Connecting;
    // Connect may leave the connection open already, so Work looks at its state now rather than at
    // the next event.
    Work(now);
}

// Takes every finished operation and starts what comes next, until nothing more can happen
// now: on a lost connection every operation ends at once.
void ModuleDriver::Work(TimePoint now) {
    if (m_phase == Phase::Connecting) {
        switch (m_connection.CurrentState()) {
            case ModuleConnection::State::Closed:
                Lose(now, "cannot connect");
                return;
            case ModuleConnection::State::Connecting:
                return;
            case ModuleConnection::State::Open:
                // The phase stays LoggingIn until Finished sees the login accepted; until then
                // StartNext is not called, so no poll or command goes ahead of the login.
                m_phase = Phase::LoggingIn;
                m_connection.Push(zr715::Operation::LogIn(m_settings.password), now);
                break;
        }
    }
    for (;;) {
        while (std::optional<zr715::Operation> operation = m_connection.TakeFinished()) {
            Finished(*operation, now);
            // Finished can end in Lose, which has already closed the connection and set the retry
            // time. Going on could count the same failure twice in the backoff.
            if (m_phase == Phase::Waiting) {
                return;
            }
        }
        // Checked after the finished operations are taken, so a command that completed before the
        // loss is answered with its own result.
        if (m_connection.Lost()) {
            Lose(now, "connection lost");
            return;
        }
        // After starting something the loop goes round again, because on a connection lost
        // meanwhile the new operation is already finished.
        if (m_phase != Phase::Running || !StartNext(now)) {
            return;
        }
    }
}

void ModuleDriver::Finished(const zr715::Operation& operation, TimePoint now) {
    switch (operation.Kind()) {
        case zr715::OperationKind::LogIn:
            if (operation.LoginAccepted()) {
                m_phase = Phase::Running;
                // The first poll falls at a random point within one interval, so modules that log
                // in together do not poll in step.
                m_nextPoll = now + RandomUpTo(m_settings.interval, m_random);
            } else if (!m_connection.Lost()) {
                Lose(now, operation.EveryOwedReplyArrived() ? "login refused"
                                                            : "no answer to the login");
            }
            break;
        case zr715::OperationKind::ReadChannel:
            ChannelRead(operation, now);
            break;
        case zr715::OperationKind::SwitchOutput:
        case zr715::OperationKind::ClearCounter:
            CommandDone(operation);
            break;
        case zr715::OperationKind::SendLine:
            break;
    }
}

// A poll is due first; otherwise the next command. Nothing while anything runs.
bool ModuleDriver::StartNext(TimePoint now) {
    // One poll or command at a time: a command never runs between two channels of a poll.
    if (m_connection.Pending() > 0 || m_pollChannel != 0) {
        return false;
    }
    if (now >= m_nextPoll) {
        StartPoll(now);
        return true;
    }
    if (m_commands.empty()) {
        return false;
    }
    // Held apart from the queue so that Lose can tell a command already sent, answered "missing
    // reply", from those never sent, answered "offline".
    m_commandUnderWay = std::move(m_commands.front());
    m_commands.pop_front();
    // Both optionals are dereferenced unchecked here and below, because Command let in only valid
    // channels and payloads.
    const int channel = *ChannelNumber(m_commandUnderWay->channelText);
    m_connection.Push(
        m_commandUnderWay->kind == CommandKind::SetOutput
            ? zr715::Operation::SwitchOutput(channel, *SwitchPayload(m_commandUnderWay->payload))
            : zr715::Operation::ClearCounter(channel),
        now);
    return true;
}

void ModuleDriver::StartPoll(TimePoint now) {
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(now - m_nextPoll);
    ++m_statistics.started;
    if (delay > kLatePollThreshold) {
        ++m_statistics.late;
    }
    m_statistics.worstDelay = std::max(m_statistics.worstDelay, delay);
    // Due times stay on the interval's grid instead of counting from now. With a 1000 ms interval,
    // a poll due at 5000 and started at 7300 moves on to 8000 and counts 6000 and 7000 as skipped.
    // The interval must be positive for the loop to end.
    m_nextPoll += m_settings.interval;
    while (m_nextPoll <= now) {
        m_nextPoll += m_settings.interval;
        ++m_statistics.skipped;
    }
    m_pollChannel = zr715::kFirstChannel;
    m_connection.Push(zr715::Operation::ReadChannel(m_pollChannel), now);
}

void ModuleDriver::ChannelRead(const zr715::Operation& operation, TimePoint now) {
    // The first channel with a missing reply ends the whole poll; the remaining channels are not
    // asked.
    if (!operation.EveryOwedReplyArrived()) {
        EndPoll(false, now);
        return;
    }
    ChannelReading& reading = m_pollReadings.channels[operation.Channel() - zr715::kFirstChannel];
    reading.inputOn = zr715::InputIsOn(operation.InputReply().text.c_str());
    reading.counter = operation.CounterReply().text;
    if (m_pollChannel < zr715::kLastChannel) {
        // Each answered channel starts the next one, so the poll advances only as replies come in.
        m_connection.Push(zr715::Operation::ReadChannel(++m_pollChannel), now);
    } else {
        EndPoll(true, now);
    }
}

// A missing reply is never taken for a value: an unanswered poll changes no reading.
void ModuleDriver::EndPoll(bool answered, TimePoint now) {
    m_pollChannel = 0;
    if (answered) {
        m_unansweredPolls = 0;
        // The backoff starts over only after a complete poll, not after a login, so a module that
        // logs in but never answers keeps getting longer waits.
        m_backoff.Succeeded();
        // Copied only once every channel has been read, so a poll cut short leaves no mix of old
        // and new values. No command can have changed m_readings meanwhile, as none runs during a
        // poll.
        m_readings = m_pollReadings;
        m_readings.time = std::chrono::system_clock::now();
        // Online first: whoever sees the state on the broker then finds the module online too.
        SetOnline(true);
        m_listener.ReadingsChanged(*this);
    } else if (!m_connection.Lost() && ++m_unansweredPolls >= kUnansweredPollLimit) {
        Lose(now, "no replies to two polls in a row");
    }
}

// Needs m_commandUnderWay to be set, which StartNext did before pushing the operation.
void ModuleDriver::CommandDone(const zr715::Operation& operation) {
    CommandOutcome outcome{std::move(*m_commandUnderWay), false, std::nullopt, {}};
    // Emptied before the listener is called, so Lose cannot answer the same command again.
    m_commandUnderWay.reset();
    const zr715::Reply& reply = operation.CommandReply();
    outcome.ok = CommandAccepted(reply);
    if (reply.arrived) {
        outcome.reply = reply.text;
    }
    if (!outcome.ok) {
        outcome.error = reply.arrived ? reply.text : std::string(kMissingReply);
    }
    ChannelReading& reading = m_readings.channels[operation.Channel() - zr715::kFirstChannel];
    bool changed = false;
    // The readings that come with a switch are taken even when the command itself was refused,
    // since they are still what the module reported.
    if (operation.Kind() == zr715::OperationKind::SwitchOutput && operation.InputReply().arrived &&
        operation.CounterReply().arrived) {
        reading.inputOn = zr715::InputIsOn(operation.InputReply().text.c_str());
        reading.counter = operation.CounterReply().text;
        changed = true;
    } else if (operation.Kind() == zr715::OperationKind::ClearCounter && outcome.ok) {
        // Clearing brings no new counter reading, so the cleared text is stored once the module
        // has accepted.
        reading.counter = zr715::kClearedCounterText;
        changed = true;
    }
    if (changed) {
        m_readings.time = std::chrono::system_clock::now();
        // The readings go out before the result, so whoever gets the result can already find the
        // new values.
        m_listener.ReadingsChanged(*this);
    }
    m_listener.CommandFinished(*this, outcome);
}

// Every failure ends here. The connection, phase and retry time are settled before the listener is
// called, so a command it hands in meanwhile is answered "offline" rather than queued.
void ModuleDriver::Lose(TimePoint now, std::string_view reason) {
    m_connection.Close();
    m_phase = Phase::Waiting;
    m_retryAt = m_backoff.Failed(now);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_retryAt - now);
    m_pollChannel = 0;
    m_unansweredPolls = 0;
    LogModuleEvent(m_settings.name, reason,
                   "next attempt in " + std::to_string(wait.count()) + " ms");
    if (m_commandUnderWay) {
        Answer(std::move(*m_commandUnderWay), std::string(kMissingReply));
        m_commandUnderWay.reset();
    }
    // Waiting commands are answered in the order they came, after the one under way; none is kept
    // for the next connection.
    while (!m_commands.empty()) {
        Answer(std::move(m_commands.front()), std::string(kOfflineError));
        m_commands.pop_front();
    }
    SetOnline(false);
}

void ModuleDriver::SetOnline(bool online) {
    // Only changes are reported. As m_online starts false, repeated failures to connect cause no
    // further StatusChanged.
    if (m_online == online) {
        return;
    }
    m_online = online;
    if (online) {
        LogModuleEvent(m_settings.name, "online");
    }
    m_listener.StatusChanged(*this);
}

// Reports a command that failed without a reply of its own; the listener is called before this
// returns.
void ModuleDriver::Answer(ModuleCommand command, std::string error) {
    CommandOutcome outcome{std::move(command), false, std::nullopt, {}};
    outcome.error = std::move(error);
    m_listener.CommandFinished(*this, outcome);
}

}  // namespace zr715bridge
