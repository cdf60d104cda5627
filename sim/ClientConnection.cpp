// SPDX-License-Identifier: MIT
#include "sim/ClientConnection.h"

#include <array>

#include "module/ModuleProtocol.h"
#include "platform/net/SocketIo.h"
#include "platform/net/SocketOptions.h"
#include "platform/net/SocketPoll.h"
#include "sim/CommandInterpreter.h"
#include "sim/SimulatorConstants.h"

namespace zr715sim {

namespace {
// Takes a client from greeting through password and commands to the close, with m_phase deciding
// at each step what is still allowed. OnReadable passes received bytes to the transcript and the
// line assembler, complete lines go to OnLine, and replies enter m_output through QueueReply and
// Queue. Service writes them once due and completes a pending close, so it has to be called when
// NextDeadline passes or the socket becomes writable. The faults are fetched anew for the
// greeting, the password and each command, so a change in the settings reaches a running session
// at the next of these.
constexpr std::size_t kReadChunk = 64 * 1024;
// Reads per readiness event, so one flooding client cannot starve the others.
constexpr int kReadsPerEvent = 4;
// Receive buffer of a connection no longer read (the kernel doubles it for bookkeeping).
constexpr int kNotReadingReceiveBuffer = 4096;
}  // namespace

ClientConnection::ClientConnection(UniqueSocket socket, SessionContext context,
                                   Clock::time_point now)
    : m_socket(std::move(socket)), m_context(context), m_index(context.transcript.AddConnection()) {
    const Faults faults = m_context.settings.CurrentFaults();
    if (!faults.noGreeting) {
        QueueReply(std::string(zr715module::kGreeting), faults, now);
        if (faults.twoLineGreeting) {
            QueueReply(std::string(kSecondGreetingLine), faults, now);
        }
    }
}

unsigned ClientConnection::PollEvents() const {
    if (m_phase == Phase::Finished) {
        return 0;
    }
    // Once the client has ended its sending side the socket would report readable without end, so
    // reading is no longer asked for.
    unsigned events = m_inputEnded ? 0u : unsigned{platform::kPollReadable};
    if (m_phase == Phase::NotReading) {
        events = platform::kPollHangUp;
    }
    if (m_output.Blocked()) {
        events |= platform::kPollWritable;
    }
    return events;
}

std::optional<ClientConnection::Clock::time_point> ClientConnection::NextDeadline() const {
    // CloseNow has emptied the queue by now, so the end of the drain is the one thing left to wait
    // for.
    if (m_phase == Phase::Draining) {
        return m_drainDeadline;
    }
    return m_phase == Phase::Finished ? std::nullopt : m_output.NextDue();
}

void ClientConnection::OnReadable(Clock::time_point now) {
    if (m_phase == Phase::NotReading) {
        // Polled for the hang-up alone: the client is gone, and what it sent stays unread.
        Finish();
        return;
    }
    std::array<char, kReadChunk> buffer;
    // At most 4 reads of 64 KiB, so 256 KiB per event; the rest waits for the next one.
    for (int reads = 0; reads < kReadsPerEvent && m_phase != Phase::Finished; ++reads) {
        const platform::ReceiveResult received =
            platform::Receive(Socket(), buffer.data(), buffer.size());
        if (received.status == platform::ReceiveStatus::WouldBlock) {
            return;
        }
        if (received.status == platform::ReceiveStatus::EndOfStream && m_phase != Phase::Draining &&
            !m_output.Empty()) {
            // The client stopped sending but may still read: answer what it asked first.
            m_inputEnded = true;
            // A session already ending keeps its m_endKind, which may be a reset.
            if (m_phase != Phase::Ending) {
                m_phase = Phase::Ending;
                m_endKind = CloseKind::Graceful;
            }
            return;
        }
        // Reached by errors, and by an end of stream when draining or when no output is waiting.
        if (received.status != platform::ReceiveStatus::Data) {
            Finish();
            return;
        }
        const std::string_view bytes(buffer.data(), received.count);
        m_context.transcript.Record(m_index, bytes);
        m_lines.Append(bytes);
        // Lines left over after the phase has changed are still taken, but OnLine acts on them
        // only while awaiting the password or logged in.
        while (const std::optional<zr715module::LineAssembler::Line> line = m_lines.Take()) {
            OnLine(line->text, line->overLong, now);
        }
    }
}

void ClientConnection::OnLine(const std::string& line, bool overLong, Clock::time_point now) {
    if (m_phase == Phase::AwaitingPassword) {
        const Faults faults = m_context.settings.CurrentFaults();
        const bool accepted = !overLong && m_context.settings.PasswordMatches(line);
        // There is one attempt: after a refusal the connection stays open, but OnLine ignores
        // further lines.
        m_phase = accepted ? Phase::LoggedIn : Phase::Refused;
        // NotReading stops reads, not writes, so the acceptance queued below still goes out.
        if (accepted && faults.stopReading) {
            StopReading();
        }
        QueueReply(std::string(accepted ? zr715module::kLoginAccepted : zr715module::kLoginRefused),
                   faults, now);
    } else if (m_phase == Phase::LoggedIn) {
        OnCommand(line, overLong, now);
    }
}

void ClientConnection::StopReading() {
    m_phase = Phase::NotReading;
    // Unread bytes then fill the small buffer at once and the client's sends stall.
    platform::SetReceiveBufferSize(Socket(), kNotReadingReceiveBuffer);
}

void ClientConnection::OnCommand(const std::string& line, bool overLong, Clock::time_point now) {
    const Faults faults = m_context.settings.CurrentFaults();
    // Unanswered commands count too, but return before the check at the end. With
    // closeAfterCommands at 2 and the second command unanswered, the third one, if answered, ends
    // the session.
    ++m_commands;
    if (!overLong && m_context.settings.Unanswered(line)) {
        return;
    }
    std::optional<std::string> reply;
    if (!overLong) {
        // A reply from the settings takes the place of interpretation, so such a line leaves the
        // module's state untouched and does not end the session even if it is the quit command.
        reply = m_context.settings.FindReply(line);
    }
    if (!reply) {
        if (overLong) {
            reply = std::string(zr715module::kUnknownCommand);
        } else if (CommandResult result = InterpretCommand(line, m_context.state);
                   result.endsSession) {
            EndAfterReplies(faults);
            return;
        } else {
            reply = std::move(result.reply);
        }
    }
    // The command has been carried out by now; silence withholds only its reply.
    if (!faults.silentAfterLogin) {
        // Shorter replies are padded to exactly kOversizeReplyLength before QueueReply adds the
        // line ending; longer ones stay as they are.
        if (faults.oversizeReply && reply->size() < kOversizeReplyLength) {
            reply->resize(kOversizeReplyLength, kOversizePadding);
        }
        QueueReply(
            std::move(*reply), faults, now,
            overLong ? std::chrono::milliseconds::zero() : m_context.settings.ReplyDelay(line));
    }
    if (faults.closeAfterCommands > 0 && m_commands >= faults.closeAfterCommands) {
        EndAfterReplies(faults);
    }
}

void ClientConnection::QueueReply(std::string text, const Faults& faults, Clock::time_point now,
                                  std::chrono::milliseconds extraDelay) {
    text += m_context.settings.LineEnding();
    // The delays add up: a reply delay of 200 ms and an extra 50 ms make the text due 250 ms after
    // `now`.
    Queue(std::move(text), now + faults.replyDelay + extraDelay,
          faults.dribble ? kDribblePause : Clock::duration::zero(), now);
}

void ClientConnection::Queue(std::string bytes, Clock::time_point due, Clock::duration pace,
                             Clock::time_point now) {
    m_output.Push(std::move(bytes), due, pace);
    if (m_output.Footprint() <= kMaxPendingOutput) {
        return;
    }
    // Whatever the socket takes now leaves the queue; a client that lets the rest pile up
    // does not read, and keeping all of it for it could exhaust memory.
    if (!m_output.WriteDue(Socket(), now)) {
        Finish();
    } else if (m_output.Footprint() > kMaxPendingOutput) {
        // Output that is not yet due counts as well, so long delays can also bring a client to
        // this limit.
        CloseNow(CloseKind::Reset, now);
    }
}

void ClientConnection::EndAfterReplies(const Faults& faults) {
    // Queue may just have dropped the client; without this check a finished connection would go
    // back to Ending.
    if (!IsOpen()) {
        return;
    }
    m_phase = Phase::Ending;
    m_endKind = faults.resetInsteadOfClose ? CloseKind::Reset : CloseKind::Graceful;
}

void ClientConnection::Service(Clock::time_point now) {
    if (m_phase == Phase::Finished) {
        return;
    }
    if (m_phase == Phase::Draining) {
        if (now >= m_drainDeadline) {
            Finish();
        }
        return;
    }
    if (!m_output.WriteDue(Socket(), now)) {
        Finish();
        return;
    }
    // Replies still waiting for their time hold the close back until a later call.
    if (m_phase == Phase::Ending && m_output.Empty()) {
        CloseNow(m_endKind, now);
    }
}

void ClientConnection::SendRaw(const std::string& bytes, Clock::time_point now) {
    if (IsOpen()) {
        // The bytes go out as given, without line ending, delay or pacing. Queue may finish the
        // connection, in which case Service returns at once.
        Queue(bytes, now, Clock::duration::zero(), now);
        Service(now);
    }
}

void ClientConnection::Close(CloseKind kind, Clock::time_point now) {
    if (!IsOpen()) {
        return;
    }
    // Only what is due gets this last chance; CloseNow discards replies with a later time. A reset
    // skips even this.
    if (kind == CloseKind::Graceful && !m_output.WriteDue(Socket(), now)) {
        Finish();
        return;
    }
    CloseNow(kind, now);
}

bool ClientConnection::IsOpen() const {
    return m_phase != Phase::Draining && m_phase != Phase::Finished;
}

void ClientConnection::CloseNow(CloseKind kind, Clock::time_point now) {
    m_output.Clear();
    if (kind == CloseKind::Reset) {
        platform::CloseWithReset(Socket());
        Finish();
        return;
    }
    // The client's end of stream has been read already, so there is nothing to drain.
    if (m_inputEnded) {
        Finish();
        return;
    }
    // FIN now, but keep reading a little: closing with unread input would send a reset.
    platform::StopSending(Socket());
    // From here OnReadable reads until the client closes too, and Service finishes the connection
    // at the deadline if it does not.
    m_phase = Phase::Draining;
    m_drainDeadline = now + kCloseDrainTime;
}

void ClientConnection::Finish() {
    m_output.Clear();
    m_socket.Reset();
    // The final phase: PollEvents asks for nothing, NextDeadline gives none and Service returns at
    // once.
    m_phase = Phase::Finished;
}

}  // namespace zr715sim
