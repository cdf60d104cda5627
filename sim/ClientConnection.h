// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "module/LineAssembler.h"
#include "module/ModuleProtocol.h"
#include "sim/ModuleState.h"
#include "sim/OutgoingQueue.h"
#include "sim/SessionSettings.h"
#include "sim/TranscriptLog.h"
#include "sim/UniqueSocket.h"

namespace zr715sim {

// What the module shares among its connections.
struct SessionContext {
    ModuleState& state;
    TranscriptLog& transcript;
    SessionSettings& settings;
};

enum class CloseKind { Graceful, Reset };

// One client's conversation with the module, on a non-blocking socket. Only the serving
// thread touches it.
class ClientConnection {
  public:
    using Clock = std::chrono::steady_clock;

    // Queues the greeting.
    ClientConnection(UniqueSocket socket, SessionContext context, Clock::time_point now);

    platform::SocketHandle Socket() const { return m_socket.Get(); }
    // What to wait for on the socket: platform::PollEvent bits.
    unsigned PollEvents() const;
    std::optional<Clock::time_point> NextDeadline() const;
    // The socket is readable, or the client hung up or failed.
    void OnReadable(Clock::time_point now);
    // Writes what is due and finishes a close in progress.
    void Service(Clock::time_point now);
    void SendRaw(const std::string& bytes, Clock::time_point now);
    // Ends the conversation now; a graceful close still sends what is due first.
    void Close(CloseKind kind, Clock::time_point now);
    // Still in conversation: not closed by either side.
    bool IsOpen() const;
    bool Finished() const { return m_phase == Phase::Finished; }

  private:
    enum class Phase {
        AwaitingPassword,
        Refused,
        LoggedIn,
        NotReading,  // logged in, and the faults say to read nothing more
        Ending,
        Draining,
        Finished
    };

    void OnLine(const std::string& line, bool overLong, Clock::time_point now);
    void StopReading();
    void OnCommand(const std::string& line, bool overLong, Clock::time_point now);
    // `extraDelay`: on top of the faults' reply delay.
    void QueueReply(std::string text, const Faults& faults, Clock::time_point now,
                    std::chrono::milliseconds extraDelay = {});
    // Queues bytes to go out at `due` (see OutgoingQueue::Push); drops the client when its
    // waiting output passes kMaxPendingOutput.
    void Queue(std::string bytes, Clock::time_point due, Clock::duration pace,
               Clock::time_point now);
    void EndAfterReplies(const Faults& faults);
    void CloseNow(CloseKind kind, Clock::time_point now);
    void Finish();

    UniqueSocket m_socket;
    SessionContext m_context;
    std::size_t m_index;
    Phase m_phase = Phase::AwaitingPassword;
    zr715module::LineAssembler m_lines{zr715module::kMaxLineLength};
    OutgoingQueue m_output;
    int m_commands = 0;
    CloseKind m_endKind = CloseKind::Graceful;
    bool m_inputEnded = false;  // the client closed its sending side
    Clock::time_point m_drainDeadline;
};

}  // namespace zr715sim
