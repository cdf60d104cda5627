// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "link/Session.h"

namespace linktest {

// What the module sends, and how long after the line it answers (or the connect).
struct Answer {
    std::chrono::milliseconds after;
    std::string bytes;
};

// How the module answers the `index`-th line it reads (0 is the password line).
using ModuleScript = std::function<std::vector<Answer>(std::string_view line, int index)>;

// A module played on a clock the test owns, for a session fed by hand: every line the session
// sends is read at once and answered as the script says. No sockets, no sleeps: time jumps from
// one answer or deadline to the next, and every deadline is hit exactly.
class ScriptedModule {
  public:
    using TimePoint = zr715::Session::TimePoint;

    // Connects `session` at once; the module sends `greeting` as it says.
    ScriptedModule(zr715::Session& session, ModuleScript script, std::vector<Answer> greeting);

    // Runs until nothing is pending, queued to arrive or due; at most `limit` of the clock.
    void Run(std::chrono::milliseconds limit = std::chrono::minutes{5});

    // Each line sent ("> line") and what its exchange got: "< text", "< (missing)" with what
    // came of a line cut off, or "< (unfit) text".
    const std::vector<std::string>& Transcript() const { return m_transcript; }
    // Time since the connect.
    std::chrono::milliseconds Elapsed() const;
    TimePoint Now() const { return m_now; }

  private:
    void SendWhatIsDue();

    zr715::Session& m_session;
    ModuleScript m_script;
    TimePoint m_start{std::chrono::hours{1}};
    TimePoint m_now = m_start;
    std::multimap<TimePoint, std::string> m_arriving;
    std::string m_partLine;  // of what the module read
    int m_linesRead = 0;
    std::vector<std::string> m_transcript;
};

// The module's readings: input n is on for odd n, counter n reads n repeated three times.
std::string ReadingFor(std::string_view line);

}  // namespace linktest
