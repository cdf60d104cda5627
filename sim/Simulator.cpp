// SPDX-License-Identifier: MIT
#include "sim/Simulator.h"

#include <utility>

#include "sim/ListeningSocket.h"
#include "sim/ServingLoop.h"

namespace zr715sim {

// Ties the module state, the transcript and the settings to a serving loop that exists only
// between Start and Stop. Setters and transcript queries go straight to those objects and work
// without a loop; calls that concern live sockets fetch the loop first. State, settings and
// transcript belong to this object, so they carry over a restart.
Simulator::Simulator(SimulatorOptions options)
    : m_options(std::move(options)),
      m_settings(m_options.password, m_options.crlf, m_options.faults),
      m_transcript(m_options.recordTranscript),
      m_port(m_options.port) {}

Simulator::~Simulator() {
    Stop();
}

// Holds m_lifecycle throughout, so two concurrent calls cannot both open a listener. m_port and
// m_loop change only after everything has succeeded; a failed start leaves them as they were and
// can be tried again.
bool Simulator::Start(std::string* error) {
    std::lock_guard lock(m_lifecycle);
    if (m_loop) {
        if (error) {
            *error = "already started";
        }
        return false;
    }
    std::uint16_t boundPort = 0;
    UniqueSocket listener =
        OpenListeningSocket(m_options.listenAddress, m_options.port, &boundPort, error);
    if (!listener.Valid()) {
        return false;
    }
    // Shared, so that a call already using the loop keeps it alive while Stop lets go of it.
    auto loop = std::make_shared<ServingLoop>(
        std::move(listener), SessionContext{m_state, m_transcript, m_settings}, m_options.demo);
    if (!loop->Start(error)) {
        return false;
    }
    m_port = boundPort;
    m_loop = std::move(loop);
    return true;
}

void Simulator::Stop() {
    std::shared_ptr<ServingLoop> loop;
    {
        std::lock_guard lock(m_lifecycle);
        // Moving leaves m_loop empty, so a second Stop finds nothing to do and a later Start is
        // allowed.
        loop = std::move(m_loop);
    }
    if (loop) {
        // Joined without m_lifecycle, so Port and the other calls that need the lock are not held
        // up until the thread ends.
        loop->Stop();
    }
}

// Returns a copy, null when stopped. Callers use it after the lock is released, so a long Post
// does not block Stop.
std::shared_ptr<ServingLoop> Simulator::Loop() const {
    std::lock_guard lock(m_lifecycle);
    return m_loop;
}

// Before the first start this is the port from the options, possibly 0; afterwards it is the one
// last bound, even once stopped.
std::uint16_t Simulator::Port() const {
    std::lock_guard lock(m_lifecycle);
    return m_port;
}

void Simulator::SetFaults(const Faults& faults) {
    m_settings.SetFaults(faults);
}
void Simulator::SetInput(int channel, bool on) {
    m_state.SetInput(channel, on);
}
void Simulator::SetCounter(int channel, std::uint32_t value) {
    m_state.SetCounter(channel, value);
}
bool Simulator::Output(int channel) const {
    return m_state.Output(channel);
}
std::uint32_t Simulator::Counter(int channel) const {
    return m_state.Counter(channel);
}

void Simulator::SetReply(const std::string& commandLine, const std::string& replyText) {
    m_settings.SetReply(commandLine, replyText);
}

void Simulator::SetReplyDelay(const std::string& commandLine, std::chrono::milliseconds delay) {
    m_settings.SetReplyDelay(commandLine, delay);
}

void Simulator::SetUnanswered(const std::string& commandLine) {
    m_settings.SetUnanswered(commandLine);
}

// Returns once the loop has passed the bytes to its connections, or at once when there is no loop.
// CloseConnections and ResetConnections behave the same way.
void Simulator::SendRaw(const std::string& bytes) {
    if (const auto loop = Loop()) {
        loop->Post(ServingLoop::Request::SendRaw, bytes);
    }
}

void Simulator::CloseConnections() {
    if (const auto loop = Loop()) {
        loop->Post(ServingLoop::Request::Close);
    }
}

void Simulator::ResetConnections() {
    if (const auto loop = Loop()) {
        loop->Post(ServingLoop::Request::Reset);
    }
}

std::string Simulator::Transcript() const {
    return m_transcript.Transcript();
}

std::vector<std::string> Simulator::ConnectionTranscripts() const {
    return m_transcript.ConnectionTranscripts();
}

bool Simulator::WaitForTranscript(const std::function<bool(const std::string&)>& done,
                                  std::chrono::milliseconds timeout) const {
    return m_transcript.WaitFor(done, timeout);
}

// Taken from the transcript and not from the loop, so it stays available after Stop.
int Simulator::ConnectionCount() const {
    return static_cast<int>(m_transcript.ConnectionCount());
}

int Simulator::OpenConnectionCount() const {
    const auto loop = Loop();
    return loop ? loop->OpenConnectionCount() : 0;
}

bool Simulator::WaitForOpenConnectionCount(int count, std::chrono::milliseconds timeout) const {
    const auto loop = Loop();
    // Without a loop no connection is open: waiting for 0 succeeds at once, and any other count
    // fails without using up the timeout.
    return loop ? loop->WaitForOpenConnectionCount(count, timeout) : count == 0;
}

}  // namespace zr715sim
