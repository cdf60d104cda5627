// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

// What the simulated module adds to the module's side of the protocol: its channels, the
// lines and limits of its faults, and the bounds it keeps on its clients.
namespace zr715sim {

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 8;
inline constexpr int kChannelCount = kLastChannel - kFirstChannel + 1;

inline constexpr std::string_view kSecondGreetingLine = "ZR715 firmware 1.0";
// Length of an oversize reply's text; the client keeps at most 255 bytes of a line.
inline constexpr std::size_t kOversizeReplyLength = 300;
inline constexpr char kOversizePadding = '#';
inline constexpr std::chrono::milliseconds kDribblePause{10};
// Received bytes recorded across all connections, and per connection; later ones are not kept.
inline constexpr std::size_t kTranscriptLimit = 8 * 1024 * 1024;
// A client whose waiting output takes more than this (bytes and bookkeeping, past what its
// socket buffers hold) is dropped with a reset: it does not read, or it asks far faster than
// delayed or dribbled replies go out.
inline constexpr std::size_t kMaxPendingOutput = 64 * 1024;
// After a graceful close, how long the client's last bytes are still read before the socket goes.
inline constexpr std::chrono::milliseconds kCloseDrainTime{1000};
inline constexpr std::chrono::seconds kDemoTick{1};

}  // namespace zr715sim
