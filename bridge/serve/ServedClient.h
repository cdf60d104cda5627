// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/config/SecretSource.h"
#include "link/ProtocolConstants.h"
#include "link/Reply.h"
#include "module/LineAssembler.h"

namespace zr715bridge {

// A client of the bridge hears what the module says (module/ModuleProtocol.h). The longest line is
// the longest password the bridge takes, and far more than any command; a longer line is answered
// as the module answers a line it cannot match, and only its first bytes are kept meanwhile.
inline constexpr std::size_t kServedLineLimit = kLargestSecretFile;
// A longer command is answered as the module answers a line it cannot match, without reaching the
// module: no command is longer than the longest line the protocol carries.
inline constexpr std::size_t kServedCommandLimit = zr715::kReplyTextLimit;
// Received bytes held while a line is in flight (CR and LF included); past this the socket is
// not read.
inline constexpr std::size_t kServedInputRoom = 2 * (kServedLineLimit + 2);
// A reply later than this after its line came is not given: a client of the module has given
// up on it by then, and would take it for the answer to its next line.
inline constexpr std::chrono::milliseconds kServedReplyLimit{1000};
// A client not logged in this long after it connected is let go, whatever it sends meanwhile: a
// trickle of bytes cannot hold one of the few places.
inline constexpr std::chrono::seconds kServedLoginTime{10};
inline constexpr std::chrono::seconds kServedIdleTime{300};
// A wrong password is answered this long after it came, and its client let go this long after
// it came: guessing costs time, and a refused client soon frees its place.
inline constexpr std::chrono::seconds kServedRefusalDelay{1};
inline constexpr std::chrono::seconds kServedRefusedTime{3};
// A caller that has not logged in may give its place up to a newcomer once it has had this long
// to do so: a client that logs in sends its password at once, and keeps its place meanwhile.
inline constexpr std::chrono::seconds kServedCallerGrace{1};

// One client of the bridge's listener for a module, without any I/O: it is greeted, gives the
// module's password, then each of its lines goes to the module one at a time and the module's
// reply comes back. Bytes and time in; bytes out, the line to pass on, and the next deadline.
class ServedClient {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // Queues the greeting. `lineEnd` ends every line the bridge says itself.
    ServedClient(std::string password, std::string lineEnd, TimePoint now);

    // At most Room() bytes.
    void Received(std::string_view bytes, TimePoint now);
    // The line to pass to the module now, once; then nothing until Answered.
    std::optional<std::string> TakeLine();
    // The module's reply to the line taken last, as it came (missing: nothing is said).
    void Answered(const zr715::Reply& reply, TimePoint now);
    // The module connection is gone: the client is let go after what is due has gone out.
    void ModuleGone();
    void Tick(TimePoint now);

    std::string_view Outgoing() const { return m_output; }
    void Wrote(std::size_t count, TimePoint now);
    // How many bytes may be received now; the socket is not read while this is 0.
    std::size_t Room() const;
    // Closing, and nothing is left to send: the socket can go.
    bool Finished() const { return m_phase == Phase::Closing && m_output.empty(); }
    bool LoggedIn() const { return m_phase == Phase::LoggedIn; }
    // Whether its place may go to a newcomer now: refused, or not logged in for
    // kServedCallerGrace. Refused callers go first (`refused`), then the oldest.
    bool MayGiveWay(TimePoint now, bool* refused) const;
    // True once after a wrong password came.
    bool TakeRefusal() { return std::exchange(m_refusalCame, false); }
    TimePoint Deadline() const;

  private:
    // Refusing: a wrong password came and its answer waits; Refused: it has been given.
    enum class Phase { AwaitingPassword, Refusing, Refused, LoggedIn, Closing };

    void Process(TimePoint now);
    void OnLine(zr715module::LineAssembler::Line line, TimePoint now);
    void Say(std::string_view text);
    bool PasswordMatches(std::string_view line) const;

    const std::string m_password;
    const std::string m_lineEnd;
    Phase m_phase = Phase::AwaitingPassword;
    zr715module::LineAssembler m_input{kServedLineLimit};
    std::string m_output;
    std::optional<std::string> m_ready;  // a command line to pass on
    bool m_inFlight = false;
    TimePoint m_lineCame{};
    const TimePoint m_loginUntil;
    TimePoint m_idleUntil{};  // logged in
    TimePoint m_refusedAt{};  // when the wrong password came
    bool m_refusalCame = false;
    std::optional<TimePoint> m_closingSince;  // first seen closing by Tick
};

}  // namespace zr715bridge
