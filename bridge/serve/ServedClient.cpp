// SPDX-License-Identifier: MIT
#include "bridge/serve/ServedClient.h"

#include "link/ProtocolConstants.h"
#include "module/ModuleProtocol.h"

namespace zr715bridge {

ServedClient::ServedClient(std::string password, std::string lineEnd, TimePoint now)
    : m_password(std::move(password)),
      m_lineEnd(std::move(lineEnd)),
      m_loginUntil(now + kServedLoginTime) {
    Say(zr715module::kGreeting);
}

void ServedClient::Received(std::string_view bytes, TimePoint now) {
    if (m_phase == Phase::Closing) {
        return;
    }
    m_input.Append(bytes.substr(0, Room()));
    Process(now);
    if (m_phase == Phase::LoggedIn) {
        m_idleUntil = now + kServedIdleTime;
    }
}

std::optional<std::string> ServedClient::TakeLine() {
    std::optional<std::string> line = std::move(m_ready);
    m_ready.reset();
    m_inFlight = m_inFlight || line.has_value();
    return line;
}

void ServedClient::Answered(const zr715::Reply& reply, TimePoint now) {
    if (!m_inFlight) {
        return;
    }
    m_inFlight = false;
    // The text keeps the CR of a module that ends its lines with CR LF: the client gets the line
    // as the module sent it.
    if (m_phase == Phase::LoggedIn && reply.Arrived() && now - m_lineCame <= kServedReplyLimit) {
        m_output += reply.text;
        m_output += zr715::kLineEnd;
    }
    Process(now);
}

void ServedClient::ModuleGone() {
    m_phase = Phase::Closing;
}

void ServedClient::Tick(TimePoint now) {
    if (m_phase == Phase::Refusing && now >= m_refusedAt + kServedRefusalDelay) {
        m_phase = Phase::Refused;
        Say(zr715module::kLoginRefused);
    }
    if (m_phase != Phase::Closing && now >= Deadline()) {
        m_phase = Phase::Closing;
    }
    if (m_phase == Phase::Closing && !m_closingSince) {
        m_closingSince = now;
    }
    // A client that does not read what is left for it does not keep its place for long.
    if (m_closingSince && now >= *m_closingSince + kServedReplyLimit) {
        m_output.clear();
    }
}

bool ServedClient::MayGiveWay(TimePoint now, bool* refused) const {
    *refused = m_phase == Phase::Refusing || m_phase == Phase::Refused;
    return *refused || (m_phase == Phase::AwaitingPassword &&
                        now >= m_loginUntil - kServedLoginTime + kServedCallerGrace);
}

ServedClient::TimePoint ServedClient::Deadline() const {
    switch (m_phase) {
        case Phase::AwaitingPassword:
            return m_loginUntil;
        case Phase::Refusing:
            return m_refusedAt + kServedRefusalDelay;
        case Phase::Refused:
            return m_refusedAt + kServedRefusedTime;
        case Phase::LoggedIn:
            return m_idleUntil;
        case Phase::Closing:
            break;
    }
    return m_closingSince.value_or(m_loginUntil) + kServedReplyLimit;
}

void ServedClient::Wrote(std::size_t count, TimePoint now) {
    m_output.erase(0, count);
    Process(now);
}

std::size_t ServedClient::Room() const {
    return m_phase == Phase::Closing ? 0 : kServedInputRoom - m_input.Held();
}

// Takes whole lines one at a time, each once the answer to the one before has gone out: the
// client's lines reach the module in order and never more than one at once.
void ServedClient::Process(TimePoint now) {
    while (m_phase != Phase::Closing && !m_inFlight && !m_ready && m_output.empty()) {
        std::optional<zr715module::LineAssembler::Line> line = m_input.Take();
        if (!line) {
            return;
        }
        OnLine(std::move(*line), now);
    }
}

void ServedClient::OnLine(zr715module::LineAssembler::Line line, TimePoint now) {
    switch (m_phase) {
        case Phase::AwaitingPassword:
            if (!line.overLong && PasswordMatches(line.text)) {
                m_phase = Phase::LoggedIn;
                Say(zr715module::kLoginAccepted);
            } else {
                // Answered by Tick, once the delay has passed; nothing it sends counts any more.
                m_phase = Phase::Refusing;
                m_refusedAt = now;
                m_refusalCame = true;
            }
            break;
        case Phase::LoggedIn:
            if (line.overLong || line.text.size() > kServedCommandLimit) {
                Say(zr715module::kUnknownCommand);
            } else if (line.text == zr715module::kQuitCommand) {
                m_phase = Phase::Closing;
            } else {
                m_ready = std::move(line.text);
                m_lineCame = now;
            }
            break;
        case Phase::Refusing:
        case Phase::Refused:
        case Phase::Closing:
            break;
    }
}

void ServedClient::Say(std::string_view text) {
    m_output += text;
    m_output += m_lineEnd;
}

// Every byte of the line is compared whatever the outcome, so the time taken does not tell how
// much of a guess was right.
bool ServedClient::PasswordMatches(std::string_view line) const {
    unsigned difference = line.size() == m_password.size() ? 0u : 1u;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char expected = m_password.empty() ? '\0' : m_password[i % m_password.size()];
        difference |= static_cast<unsigned char>(line[i] ^ expected);
    }
    return difference == 0;
}

}  // namespace zr715bridge
