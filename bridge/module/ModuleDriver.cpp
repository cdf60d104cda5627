// SPDX-License-Identifier: MIT
#include "bridge/module/ModuleDriver.h"

#include <algorithm>
#include <variant>

#include "bridge/Log.h"
#include "link/ChannelReading.h"
#include "link/ChannelWords.h"
#include "link/ModuleAddress.h"
#include "link/ReplyReading.h"
#include "text/TerminalText.h"

namespace zr715bridge {
namespace {

// Replies in a row that may go missing before the module counts as offline: a silent module is
// given up after about four limits and their quiet, a single lost reply never.
constexpr int kMissedRepliesLimit = 4;
// Commands waiting behind the one under way; more are refused rather than kept without end.
constexpr std::size_t kCommandQueueLimit = 64;
constexpr std::chrono::milliseconds kStartSpread{1000};

constexpr std::string_view kMissingReply = "missing reply";
constexpr std::string_view kNeverSilentReason = "never fell silent after a missing reply";
constexpr std::string_view kOfflineError = "offline";

std::chrono::milliseconds RandomUpTo(std::chrono::milliseconds limit, std::mt19937& random) {
    // Both bounds are inclusive, hence the - 1: a limit of 1000 ms gives 0 to 999. The limit must
    // be at least 1 ms, or the range is turned round.
    std::uniform_int_distribution<long long> pick(0, limit.count() - 1);
    return std::chrono::milliseconds(pick(random));
}

std::optional<int> ChannelNumber(std::string_view text) {
    // Exactly one character, so "", "01" and "10" name no channel.
    if (text.size() != 1 || text[0] < '0' + zr715::kFirstChannel ||
        text[0] > '0' + zr715::kLastChannel) {
        return std::nullopt;
    }
    return text[0] - '0';
}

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

// Both optionals are dereferenced without a check: Command() must have refused a bad channel or
// payload before this is called.
zr715::Operation CommandOperation(const ModuleCommand& command) {
    const int channel = *ChannelNumber(command.channelText);
    return command.kind == CommandKind::SetOutput
               ? zr715::Operation::SwitchOutput(channel, *SwitchPayload(command.payload))
               : zr715::Operation::ClearCounter(channel);
}

}  // namespace

// The random engine is kept by reference, in m_backoff's function as well, so it must outlive the
// driver. m_session is declared before m_connection, which is built on it.
ModuleDriver::ModuleDriver(const ModuleSettings& settings, std::size_t index, zr715::Poller& poller,
                           ModuleListener& listener, std::mt19937& random,
                           PollStatistics& statistics)
    : m_settings(settings),
      m_index(index),
      m_listener(listener),
      m_random(random),
      m_statistics(statistics),
      m_backoff([&random] { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }),
      m_session({settings.timeout, zr715::ReplyCheck::Shape, false}),
      m_connection(m_session, poller, index) {
    // The callback holds `this`, so the driver must stay at its address while the session lives.
    m_session.SetTrace(
        [this](zr715::Session::TraceKind kind, std::string_view line) { Traced(kind, line); });
}

void ModuleDriver::Start(TimePoint now) {
    // Setting m_retryAt is all a start takes: NextWake reports it, and OnTimer connects once it
    // has come.
    m_retryAt = now + RandomUpTo(kStartSpread, m_random);
}

void ModuleDriver::OnSocketEvents(std::uint32_t events, TimePoint now) {
    m_connection.OnEvents(events, now);
    Work(now);
}

void ModuleDriver::OnTimer(TimePoint now) {
    // A set m_retryAt means that there is no connection to tick, just a wait for the next attempt.
    if (m_retryAt) {
        if (now >= *m_retryAt) {
            TryConnect(now);
        }
        return;
    }
    m_connection.Tick(now);
    Work(now);
}

// Each command is meant to end in one CommandFinished. A refusal makes that call before this
// method returns, so the listener must be ready for it inside the call.
void ModuleDriver::Command(ModuleCommand command, TimePoint now) {
    if (!ChannelNumber(command.channelText)) {
        // Built first, because the move on the next line takes channelText away.
        std::string error = "no channel " + command.channelText;
        Answer(std::move(command), std::move(error));
    } else if (command.kind == CommandKind::SetOutput && !SwitchPayload(command.payload)) {
        Answer(std::move(command), "the payload must be ON or OFF");
    } else if (m_session.CurrentPhase() != zr715::Session::Phase::Ready) {
        Answer(std::move(command), std::string(kOfflineError));
    } else if (m_commands.size() >= kCommandQueueLimit) {
        Answer(std::move(command), "too many commands waiting");
    } else {
        m_session.Interject(CommandOperation(command), now);
        // Queued before Work, which may already take the end of an operation and match it with the
        // front of this queue. The operation was made above, while the command was still whole.
        m_commands.push_back(std::move(command));
        m_connection.Update(now);
        Work(now);
    }
}

bool ModuleDriver::Relay(const std::string& line, std::uint64_t ticket, TimePoint now) {
    if (!Ready() || m_relay == nullptr) {
        return false;
    }
    m_session.Interject(zr715::Operation::SendLine(line), now);
    // The ticket must be in the queue before Work runs, for the same reason as in Command. If Work
    // loses the connection, ModuleLost has been called by the time true is returned.
    m_relayed.push_back(ticket);
    m_connection.Update(now);
    Work(now);
    return true;
}

void ModuleDriver::Stop(TimePoint now) {
    m_session.Leave(now);
    m_connection.Update(now);
}

std::optional<ModuleDriver::TimePoint> ModuleDriver::NextWake() const {
    if (m_retryAt) {
        return m_retryAt;
    }
    std::optional<TimePoint> wake = m_session.Deadline();
    // The next poll counts just when it could start. While one is under way its time may already
    // have passed, and waking for it would spin the loop.
    if (m_session.CurrentPhase() == zr715::Session::Phase::Ready && !m_pollUnderWay) {
        wake = wake ? std::min(*wake, m_nextPoll) : m_nextPoll;
    }
    return wake;
}

void ModuleDriver::TryConnect(TimePoint now) {
    // Cleared first, since Work does nothing while a retry is set; Lose sets it again if this
    // attempt fails.
    m_retryAt.reset();
    // The first attempt is no reconnect. Later ones count whether they succeed or not.
    if (m_connections > 0) {
        ++m_figures.reconnects;
    }
    ++m_connections;
    const std::optional<std::string> address = zr715::ResolveAddress(m_settings.address);
    if (!address) {
        Lose(now, "cannot resolve " + m_settings.address);
        return;
    }
    // Added after the address is resolved: a failed lookup leaves the old session in place, and
    // adding its count at each such attempt would count the same lines again.
    m_strayLines += m_session.StrayLines();
    // The goodbye of the connection before owed us nothing.
    m_replyOwed = false;
    m_connection.Connect(*address, m_settings.port, now);
    Work(now);
}

// Takes every event and starts a poll when one is due, until nothing more can happen now. A lost
// connection ends every operation at once.
void ModuleDriver::Work(TimePoint now) {
    // Lose sets m_retryAt, which also ends this loop when a handler below gave up the connection.
    while (!m_retryAt) {
        // Events go before the check for a loss, so operations that have already ended are
        // reported with their own outcome.
        if (std::optional<zr715::SessionEvent> event = m_session.TakeEvent()) {
            Handle(*event, now);
            continue;
        }
        if (m_session.Lost()) {
            Lose(now, m_session.NeverFellSilent() ? kNeverSilentReason : "connection lost");
        } else if (m_session.MissedInARow() >= kMissedRepliesLimit) {
            Lose(now, "no replies to " + std::to_string(kMissedRepliesLimit) + " lines in a row");
        } else if (m_session.CurrentPhase() == zr715::Session::Phase::Ready && !m_pollUnderWay &&
                   now >= m_nextPoll) {
            // Goes round again, as starting the poll may have brought new events.
            StartPoll(now);
            continue;
        }
        return;
    }
}

void ModuleDriver::Handle(zr715::SessionEvent& event, TimePoint now) {
    if (const auto* connect = std::get_if<zr715::ConnectEnded>(&event)) {
        if (connect->connected) {
            // The login is the first operation on a connection; polls and commands wait until the
            // session is Ready.
            m_session.Push(zr715::Operation::LogIn(m_settings.password), now);
            m_connection.Update(now);
        } else {
            Lose(now, "cannot connect");
        }
        return;
    }
    const auto* ended = std::get_if<zr715::OperationEnded>(&event);
    if (ended == nullptr) {
        return;
    }
    switch (ended->operation.Kind()) {
        case zr715::OperationKind::LogIn:
            LoggedIn(ended->operation, now);
            break;
        case zr715::OperationKind::FullPoll:
            PollEnded(ended->operation, now);
            break;
        case zr715::OperationKind::SendLine:
            RelayDone(ended->operation, now);
            break;
        default:
            // What is left are the two kinds CommandOperation makes, a switched output and a
            // cleared counter.
            CommandDone(ended->operation, now);
            break;
    }
}

void ModuleDriver::LoggedIn(const zr715::Operation& login, TimePoint now) {
    switch (login.Login()) {
        case zr715::LoginOutcome::Accepted:
            // The CR is still on the answer's text, so its presence tells CR LF from a bare LF.
            m_lineEnd = login.LoginAnswer().text.ends_with('\r') ? "\r\n" : "\n";
            // The first poll falls at a random point of the interval, which spreads the modules'
            // polls; StartPoll keeps that phase by adding whole intervals.
            m_nextPoll = now + RandomUpTo(m_settings.interval, m_random);
            break;
        case zr715::LoginOutcome::Refused:
            Lose(now, "login refused");
            break;
        case zr715::LoginOutcome::NoAnswer:
            // When the connection is lost as well, Work finds that next and calls Lose itself with
            // the more exact reason.
            if (!m_session.Lost()) {
                Lose(now, "no answer to the login");
            }
            break;
    }
}

void ModuleDriver::StartPoll(TimePoint now) {
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(now - m_nextPoll);
    ++m_statistics.started;
    ++m_figures.polls;
    if (delay > kLatePollThreshold) {
        ++m_statistics.late;
        ++m_figures.latePolls;
    }
    m_figures.lastPollLateness = std::max(delay, std::chrono::microseconds{0});
    m_pollStartedAt = now;
    m_statistics.worstDelay = std::max(m_statistics.worstDelay, delay);
    // Steps from the planned time, not from now, so lateness doesn't add up. With a 10 s interval,
    // a poll due at 100 s and started at 125 s moves on to 110, then 120 and 130: two are skipped
    // and the next is due at 130.
    m_nextPoll += m_settings.interval;
    while (m_nextPoll <= now) {
        m_nextPoll += m_settings.interval;
        ++m_statistics.skipped;
    }
    m_pollUnderWay = true;
    m_session.Push(zr715::Operation::FullPoll(), now);
    m_connection.Update(now);
}

// What came is taken, channel by channel; a reply that did not come changes nothing. The module
// is online once a poll has been answered in full.
void ModuleDriver::PollEnded(const zr715::Operation& poll, TimePoint now) {
    m_pollUnderWay = false;
    m_figures.lastPollDuration =
        std::chrono::duration_cast<std::chrono::microseconds>(now - m_pollStartedAt);
    // Told of every poll that ends, even with replies missing, and before TakeReadings merges the
    // values into the kept ones.
    m_listener.ReadingsArrived(*this, {zr715::ReadingsOf(poll), m_connections, now});
    const bool changed = TakeReadings(poll);
    if (poll.MissingReplies() == 0) {
        m_figures.lastSuccess = std::chrono::system_clock::now();
        // The backoff hears of success here and not at the login, so a module that lets the bridge
        // in but leaves polls unanswered doesn't count as recovered.
        m_backoff.Succeeded();
        // Online first: whoever sees the state on the broker then finds the module online too.
        SetOnline(true);
    }
    // An online module is reported even when no value changed, as the time of its readings may
    // have moved. One not yet online is reported just for a change.
    if (changed || m_online) {
        m_listener.ReadingsChanged(*this);
    }
}

void ModuleDriver::CommandDone(const zr715::Operation& operation, TimePoint now) {
    if (m_commands.empty()) {
        return;
    }
    // Operations end in the order they were queued, so the front is the command this one ran.
    CommandResult result{std::move(m_commands.front()), false, std::nullopt, {}, {}};
    m_commands.pop_front();
    const zr715::Reply& reply = operation.CommandReply();
    const zr715::CommandOutcome outcome = zr715::CommandOutcomeOf(reply);
    result.ok = outcome == zr715::CommandOutcome::Accepted;
    if (reply.Arrived()) {
        result.reply = std::string(zr715::WithoutTrailingCr(reply.text));
    }
    if (outcome == zr715::CommandOutcome::Missing) {
        result.error = kMissingReply;
    } else if (outcome == zr715::CommandOutcome::Refused) {
        // A refusal is itself a reply, so result.reply has been filled above.
        result.error = *result.reply;
    }
    const std::vector<zr715::ChannelReading> readings = zr715::ReadingsOf(operation);
    if (!readings.empty()) {
        // A command concerns one channel, so the first reading is the one wanted.
        result.reading = readings.front();
    }
    // A cleared counter's zero is what the bridge concludes, not what a reply said; the totals
    // hear of the clear from CommandFinished.
    if (operation.Kind() != zr715::OperationKind::ClearCounter) {
        m_listener.ReadingsArrived(*this, {readings, m_connections, now});
    }
    // The new state goes out before the result, so whoever hears that the command finished can
    // already find its effect in Readings().
    if (TakeReadings(operation)) {
        m_listener.ReadingsChanged(*this);
    }
    m_listener.CommandFinished(*this, result);
}

void ModuleDriver::RelayDone(const zr715::Operation& operation, TimePoint now) {
    if (m_relayed.empty()) {
        return;
    }
    const std::uint64_t ticket = m_relayed.front();
    // Taken off even when no relay is set, so that later replies still meet their own tickets.
    m_relayed.pop_front();
    if (m_relay != nullptr) {
        m_relay->LineAnswered(ticket, operation.CommandReply(), now);
    }
}

bool ModuleDriver::TakeReadings(const zr715::Operation& operation) {
    bool changed = false;
    for (const zr715::ChannelReading& reading : zr715::ReadingsOf(operation)) {
        // Take stands first on purpose: the other way round, || would skip it for every channel
        // after the first change.
        changed = m_readings.Take(reading) || changed;
    }
    // A full set of replies renews the time even if the values are the same; a partial one does so
    // just when it changed something.
    if (changed || operation.MissingReplies() == 0) {
        m_readings.time = std::chrono::system_clock::now();
    }
    return changed;
}

// Common end of every failed attempt and broken connection: it leaves the session, sets the next
// attempt and settles all that was waiting, so nothing is carried over to the next connection.
void ModuleDriver::Lose(TimePoint now, std::string_view reason) {
    m_session.Leave(now);
    m_connection.Update(now);
    m_retryAt = m_backoff.Failed(now);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*m_retryAt - now);
    // The poll won't end any more; left set, this would keep the next connection from polling.
    m_pollUnderWay = false;
    LogModuleEvent(m_settings.name, reason,
                   "next attempt in " + std::to_string(wait.count()) + " ms");
    while (!m_commands.empty()) {
        // This covers the command under way too, which may have reached the module although its
        // result says offline.
        Answer(std::move(m_commands.front()), std::string(kOfflineError));
        m_commands.pop_front();
    }
    // The tickets get no LineAnswered; the one ModuleLost below stands for them all.
    m_relayed.clear();
    if (m_relay != nullptr) {
        m_relay->ModuleLost();
    }
    SetOnline(false);
}

void ModuleDriver::SetOnline(bool online) {
    // Repeated failures while offline stop here, so the listener hears of changes and not of each
    // attempt.
    if (m_online == online) {
        return;
    }
    // Set before the listener is called, so that Online() gives it the new state.
    m_online = online;
    if (online) {
        LogModuleEvent(m_settings.name, "online");
    }
    m_listener.StatusChanged(*this);
}

void ModuleDriver::Answer(ModuleCommand command, std::string error) {
    CommandResult result{std::move(command), false, std::nullopt, {}, {}};
    result.error = std::move(error);
    m_listener.CommandFinished(*this, result);
}

// Each line sent whose reply does not come is counted here, as it happens: an operation the
// driver gives up on never ends, and the lines a lost connection ends before they could go out
// were never sent. A reply whose shape fits no answer to its line is no reading either; the log
// says what it was.
void ModuleDriver::Traced(zr715::Session::TraceKind kind, std::string_view line) {
    using Kind = zr715::Session::TraceKind;
    if (kind == Kind::Sent || kind == Kind::SentSecret) {
        m_replyOwed = true;
        // A secret line is not kept, so it can't get into the log; m_lastLineSent then still names
        // the line before it.
        if (kind == Kind::Sent) {
            m_lastLineSent = line;
        }
        return;
    }
    // An unfit reply counts as missing as well. Clearing the flag below keeps it to one count for
    // each line sent, and a trace with nothing owed counts nothing.
    if (kind != Kind::Received && m_replyOwed) {
        ++m_figures.missingReplies;
    }
    m_replyOwed = false;
    if (kind == Kind::Unfit) {
        // The module's text passes through TerminalText before it is logged.
        LogModuleEvent(m_settings.name, m_lastLineSent + " was answered with no answer to it",
                       "\"" + zr715::TerminalText(line) + "\"");
    }
}

}  // namespace zr715bridge
