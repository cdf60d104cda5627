// SPDX-License-Identifier: MIT
#include "tests/link/ScriptedModule.h"

#include <algorithm>

namespace linktest {

// Plays the module's side of a conversation with a session, on simulated time. The constructor
// installs the trace before it connects the session, so the transcript misses nothing, and queues
// the greeting by due time. Run then jumps to the earlier of the session's deadline and the next
// arrival, while SendWhatIsDue takes the outgoing bytes, splits them into lines and queues the
// script's answers.
ScriptedModule::ScriptedModule(zr715::Session& session, ModuleScript script,
                               std::vector<Answer> greeting)
    : m_session(session), m_script(std::move(script)) {
    m_session.SetTrace([this](zr715::Session::TraceKind kind, std::string_view line) {
        using Kind = zr715::Session::TraceKind;
        // Appended piece by piece: GCC 12 warns falsely about a string literal + string.
        std::string entry;
        switch (kind) {
            case Kind::Sent:
            case Kind::SentSecret:
                entry = "> ";
                break;
            case Kind::Received:
                entry = "< ";
                break;
            case Kind::Missing:
                entry = line.empty() ? "< (missing)" : "< (missing) ";
                break;
            case Kind::Unfit:
                entry = "< (unfit) ";
                break;
        }
        entry.append(line);
        m_transcript.push_back(std::move(entry));
    });
    m_session.Open(m_now);
    m_session.Connected(m_now);
    for (Answer& answer : greeting) {
        m_arriving.emplace(m_now + answer.after, std::move(answer.bytes));
    }
}

void ScriptedModule::Run(std::chrono::milliseconds limit) {
    const TimePoint end = m_now + limit;
    for (;;) {
        SendWhatIsDue();
        std::optional<TimePoint> next = m_session.Deadline();
        if (!m_arriving.empty()) {
            next = next ? std::min(*next, m_arriving.begin()->first) : m_arriving.begin()->first;
        }
        // The clock is left where it was, so Elapsed gives the time of the last event and not the
        // end of the limit.
        if (!next || *next > end) {
            return;
        }
        // A deadline may already have passed; the clock then stays put and never runs backwards.
        m_now = std::max(m_now, *next);
        // A line due at the very moment a limit runs out is too late for it.
        m_session.Tick(m_now);
        // The tick may have released a new line, and an answer with no delay must join the queue
        // before the loop below looks at it.
        SendWhatIsDue();
        while (!m_arriving.empty() && m_arriving.begin()->first <= m_now) {
            m_session.Received(m_arriving.begin()->second, m_now);
            m_arriving.erase(m_arriving.begin());
            SendWhatIsDue();
        }
    }
}

std::chrono::milliseconds ScriptedModule::Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_start);
}

void ScriptedModule::SendWhatIsDue() {
    while (!m_session.Outgoing().empty()) {
        // Copied because Wrote changes what Outgoing holds, and the bytes are still needed to find
        // the line ends.
        const std::string bytes(m_session.Outgoing());
        m_session.Wrote(bytes.size(), m_now);
        for (const char byte : bytes) {
            if (byte != '\n') {
                m_partLine += byte;
                continue;
            }
            // The index grows with each whole line, and a line that comes in pieces is gathered in
            // m_partLine until its line end.
            for (Answer& answer : m_script(m_partLine, m_linesRead++)) {
                m_arriving.emplace(m_now + answer.after, std::move(answer.bytes));
            }
            m_partLine.clear();
        }
    }
}

std::string ReadingFor(std::string_view line) {
    const char channel = line.empty() ? '0' : line.back();
    if (line.starts_with("get_input")) {
        // The channel is the last character: get_input3 gives 3 % 2 == 1 and so "1", while
        // get_icnt3 gives "333".
        return (channel - '0') % 2 == 1 ? "1" : "0";
    }
    if (line.starts_with("get_icnt")) {
        return std::string(3, channel);
    }
    return "OK";
}

}  // namespace linktest
