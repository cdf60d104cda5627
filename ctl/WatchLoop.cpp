// SPDX-License-Identifier: MIT
#include "ctl/WatchLoop.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "cli/RetrySchedule.h"
#include "ctl/Connection.h"
#include "ctl/ExitCode.h"
#include "ctl/LoginFailure.h"
#include "ctl/ReadingFormat.h"
#include "ctl/ResultOutput.h"
#include "ctl/SignalEvents.h"
#include "ctl/VerboseTrace.h"
#include "link/ChannelReading.h"
#include "text/Timestamp.h"

namespace zr715ctl {
namespace {

using Clock = std::chrono::steady_clock;

std::string Now() {
    return zr715::IsoUtcTimestamp(std::chrono::system_clock::now());
}

std::string Seconds(Clock::duration duration) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << std::chrono::duration<double>(duration).count()
         << " s";
    return text.str();
}

zr715::RetrySchedule::Random RandomFraction() {
    // The engine is shared, so copies of the returned function continue one random sequence
    // instead of each repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Runs watch as a loop over two states: not logged in, where Connect is due at m_nextAttempt, and
// logged in, where Poll is due at m_nextPoll. Trouble with the link goes through Failed, which
// schedules the next attempt or gives the exit code; stops and output failures are picked up by
// Run's loop condition.
class Watcher {
  public:
    Watcher(const CtlOptions& options, const std::string& password, std::ostream& err)
        : m_options(options),
          m_password(password),
          m_err(err),
          m_signals(options.outputPath.empty() ? SignalEvents::Hangup::Default
                                               : SignalEvents::Hangup::Reopens),
          m_output(options.outputPath, m_signals.StopHandle()),
          m_connection(options.replyLimit, m_signals.StopHandle()),
          m_schedule(RandomFraction()) {
        if (options.verbose) {
            m_connection.SetTrace(MakeVerboseTrace(err));
        }
    }

    int Run();

  private:
    // Waits until `deadline`, reopening the output on SIGHUP; false on a stop or a failed reopen.
    bool WaitUntil(Clock::time_point deadline);
    void Connect();
    // One poll of every channel, written unless a stop cut it short.
    void Poll();
    // A failure: offline rows, a line on `err`, the next attempt scheduled. Returns the exit
    // code that ends watch, or 0 to go on.
    int Failed(int code, const std::string& what);
    void GoOffline();
    bool Emit(std::string_view time, LinkStatus status,
              std::span<const zr715::ChannelReading> readings);
    void Say(const std::string& message) { m_err << Now() << " zr715ctl: " << message << '\n'; }

    // These are references, so the caller's options, password and stream must outlive the Watcher.
    const CtlOptions& m_options;
    const std::string& m_password;
    std::ostream& m_err;
    // Declared before m_output and m_connection because both are constructed with its stop handle;
    // members are destroyed in reverse, so it also outlasts them.
    SignalEvents m_signals;
    ResultOutput m_output;
    Connection m_connection;
    zr715::RetrySchedule m_schedule;
    // Due at once, so the first login does not wait.
    Clock::time_point m_nextAttempt = Clock::now();
    Clock::time_point m_nextPoll;
    Clock::time_point m_onlineSince;
    int m_exitCode = kExitOk;
    // Statistics
    long long m_polls = 0;
    long long m_missingReplies = 0;
    std::uint64_t m_strayLines = 0;
    long long m_logins = 0;
    Clock::duration m_online{};
};

int Watcher::Run() {
    while (m_exitCode == kExitOk && !m_output.Failed() && !m_signals.StopRequested()) {
        if (!m_connection.LoggedIn()) {
            if (WaitUntil(m_nextAttempt)) {
                Connect();
            }
        } else if (WaitUntil(m_nextPoll)) {
            Poll();
        }
    }
    // Ends a session still open, so its online time and stray lines are in the summary below.
    GoOffline();
    if (m_output.Failed()) {
        m_err << "zr715ctl: " << m_output.Problem() << '\n';
        m_exitCode = kExitOutputFailed;
    }
    if (m_output.DroppedLines() > 0) {
        Say("stopped while the output took nothing; " + std::to_string(m_output.DroppedLines()) +
            " lines not written");
    }
    // The first login is no reconnect: 3 logins count as 2, and none at all as 0 rather than -1.
    Say("polls " + std::to_string(m_polls) + ", missing replies " +
        std::to_string(m_missingReplies) + ", stray lines " + std::to_string(m_strayLines) +
        ", reconnects " + std::to_string(std::max(m_logins - 1, 0LL)) + ", online " +
        Seconds(m_online));
    return m_exitCode;
}

bool Watcher::WaitUntil(Clock::time_point deadline) {
    for (;;) {
        // This also returns early for a reopen request, hence the loop: the request is taken, so
        // it does not wake the next wait, and waiting goes on to the same deadline.
        const bool stop = m_signals.WaitUntil(deadline);
        if (m_signals.TakeReopenRequest()) {
            m_output.Reopen();
        }
        if (stop || m_output.Failed()) {
            return false;
        }
        if (Clock::now() >= deadline) {
            return true;
        }
    }
}

void Watcher::Connect() {
    const std::string where = m_options.address + ":" + std::to_string(m_options.port);
    const Connection::Start start =
        m_connection.Open(m_options.address, m_options.port, m_password);
    // A stop during the login is not a failure: no offline rows and no new attempt.
    if (start == Connection::Start::Interrupted) {
        return;
    }
    if (start != Connection::Start::LoggedIn) {
        const LoginFailure failure = DescribeFailure(start, m_options, m_connection.LoginAnswer());
        m_exitCode = Failed(failure.exitCode, failure.message);
        return;
    }
    ++m_logins;
    if (m_schedule.ConsecutiveFailures() > 0) {
        Say("connected to " + where);
    }
    m_onlineSince = Clock::now();
    m_nextPoll = m_onlineSince;
}

void Watcher::Poll() {
    // The records carry the time the poll began. The schedule uses the steady clock instead, so a
    // change of the system time does not shift the polls.
    const std::string time = Now();
    const Clock::time_point started = Clock::now();
    zr715::Operation poll = zr715::Operation::FullPoll();
    m_connection.Run(poll);
    if (m_signals.StopRequested() || !poll.Done()) {
        return;  // a poll cut short by the stop is no data
    }
    ++m_polls;
    m_missingReplies += poll.MissingReplies();
    // Written before the loss is looked at, so the answers that did arrive are kept and the
    // offline rows come after them.
    if (!Emit(time, LinkStatus::Online, zr715::ReadingsOf(poll))) {
        return;
    }
    if (m_connection.Lost()) {
        m_exitCode = Failed(kExitConnectionLost, m_connection.LossReason());
        return;
    }
    // Success is reported here and not at login, so a module that accepts logins but loses every
    // poll still adds up failures toward maxFailures.
    m_schedule.Succeeded();
    // Polls are spaced from start to start. With an interval of 1 s, a poll of 0.3 s leaves 0.7 s
    // to wait; one of 1.4 s is followed at once, and missed polls are not made up.
    m_nextPoll = std::max(started + m_options.interval, Clock::now());
}

int Watcher::Failed(int code, const std::string& what) {
    GoOffline();
    const Clock::time_point now = Clock::now();
    m_nextAttempt = m_schedule.Failed(now);
    if (!Emit(Now(), LinkStatus::Offline, OfflineReadings())) {
        return kExitOk;  // the output failure ends watch
    }
    // A maxFailures of 0 sets no limit. With 3, a count of 1 or 2 goes on and a count of 3 returns
    // `code`, which ends Run's loop.
    if (m_options.maxFailures > 0 && m_schedule.ConsecutiveFailures() >= m_options.maxFailures) {
        Say(what + "; giving up after " + std::to_string(m_schedule.ConsecutiveFailures()) +
            " failures in a row");
        return code;
    }
    Say(what + "; next attempt in " + Seconds(m_nextAttempt - now));
    return kExitOk;
}

void Watcher::GoOffline() {
    // The totals are taken before Close, while the connection still counts as logged in.
    if (m_connection.LoggedIn()) {
        m_online += Clock::now() - m_onlineSince;
        m_strayLines += m_connection.StrayLines();
    }
    m_connection.Close();
}

bool Watcher::Emit(std::string_view time, LinkStatus status,
                   std::span<const zr715::ChannelReading> readings) {
    // Reopening comes before the formatting, because AtStart then speaks of the new file and a CSV
    // header lands in it when it is empty.
    if (m_signals.TakeReopenRequest() || m_output.NameMoved()) {
        m_output.Reopen();
    }
    return m_output.Write(
        m_options.format == OutputFormat::Table
            ? FormatWatchLine(time, status, readings)
            : FormatRecords(time, status, readings, m_options.format, m_output.AtStart()));
}

}  // namespace

int RunWatch(const CtlOptions& options, const std::string& password, std::ostream& err) {
    Watcher watcher(options, password, err);
    return watcher.Run();
}

}  // namespace zr715ctl
