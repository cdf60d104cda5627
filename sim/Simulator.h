// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/ModuleState.h"
#include "sim/SessionSettings.h"
#include "sim/SimulatorOptions.h"
#include "sim/TranscriptLog.h"

namespace zr715sim {

class ServingLoop;

// A simulated ZR715 module serving the line protocol on TCP. Every member is thread-safe;
// the sockets are served by one thread of its own between Start() and Stop().
class Simulator {
  public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();  // Stop()
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds and listens, then starts the serving thread. On failure fills *error.
    bool Start(std::string* error = nullptr);
    // Closes every connection and the listening socket; returns once the thread has ended.
    void Stop();
    // The port listened on (the one chosen when the options asked for port 0).
    std::uint16_t Port() const;

    void SetFaults(const Faults& faults);  // applies from the next reply on
    void SetInput(int channel, bool on);   // 1..8; a rising edge counts on the counter
    void SetCounter(int channel, std::uint32_t value);
    bool Output(int channel) const;
    std::uint32_t Counter(int channel) const;
    // Reply `replyText` (line ending added by the simulator) whenever the command line
    // `commandLine` (without its LF) arrives after login, instead of the normal answer.
    void SetReply(const std::string& commandLine, const std::string& replyText);
    // Holds back the reply to the command line `commandLine` (without its LF), after login, by
    // `delay` on top of any reply delay of the faults. Replies queued behind it wait for it:
    // the module answers in order. A delay of zero clears it.
    void SetReplyDelay(const std::string& commandLine, std::chrono::milliseconds delay);
    // Never answers the command line `commandLine` (without its LF) after login; the lines after
    // it are answered as usual.
    void SetUnanswered(const std::string& commandLine);
    // Writes raw bytes to every open connection, behind any reply still waiting to go out.
    // The calls below that touch connections return once the serving thread has acted.
    void SendRaw(const std::string& bytes);
    void CloseConnections();  // close (or reset, per faults) every open connection
    void ResetConnections();  // RST every open connection

    // Every byte received, all connections, arrival order, when the options record it. At most
    // kTranscriptLimit (8 MiB) is kept in all; later bytes are still served but not recorded.
    std::string Transcript() const;
    // One per accepted connection, while their records together stay within kTranscriptLimit.
    std::vector<std::string> ConnectionTranscripts() const;
    bool WaitForTranscript(const std::function<bool(const std::string&)>& done,
                           std::chrono::milliseconds timeout) const;  // condition-variable wait
    int ConnectionCount() const;                                      // accepted so far
    int OpenConnectionCount() const;
    // Waits until OpenConnectionCount() == count; returns whether it got there in time.
    bool WaitForOpenConnectionCount(int count, std::chrono::milliseconds timeout) const;

  private:
    const SimulatorOptions m_options;
    ModuleState m_state;
    SessionSettings m_settings;
    TranscriptLog m_transcript;
    mutable std::mutex m_lifecycle;  // guards m_loop and m_port
    // Shared so that a call waiting on the loop does not hold up the others.
    std::shared_ptr<ServingLoop> Loop() const;
    std::shared_ptr<ServingLoop> m_loop;
    std::uint16_t m_port;
};

}  // namespace zr715sim
