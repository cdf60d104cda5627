// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr715 {

// Every reply line must be complete within this time, counted from when its line has gone out.
inline constexpr std::chrono::milliseconds kReplyTimeLimit{1000};
// A quiet that has not ended within this many reply limits of its start (the module never fell
// silent for a whole limit) drops the connection: such a module cannot be read.
inline constexpr int kQuietLimitsBeforeUnusable = 10;
// 255 bytes of reply text and the terminating NUL.
inline constexpr std::size_t kReplyBufferSize = 256;
inline constexpr std::size_t kReplyTextLimit = kReplyBufferSize - 1;
inline constexpr std::uint16_t kDefaultPort = 6000;
inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 8;
inline constexpr int kChannelCount = kLastChannel - kFirstChannel + 1;
// The system's own connect wait can run for minutes; the window must not freeze that long.
inline constexpr std::chrono::seconds kConnectTimeLimit{20};
inline constexpr char kLineEnd = '\n';
inline constexpr std::string_view kQuitLine = "quit\n";
// A login reply beginning with these two letters, in any case, accepts the password.
inline constexpr std::string_view kLoginAccepted = "OK";

}  // namespace zr715
