// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

// The module's side of the line protocol: what it says, and the longest line it keeps.
namespace zr715module {

inline constexpr std::string_view kGreeting = "ZR715 ready";
inline constexpr std::string_view kLoginAccepted = "OK";
inline constexpr std::string_view kLoginRefused = "ERROR password";
inline constexpr std::string_view kCommandDone = "OK";
inline constexpr std::string_view kUnknownCommand = "ERROR unknown command";
inline constexpr std::string_view kChannelError = "ERROR channel";
inline constexpr std::string_view kQuitCommand = "quit";

// A line longer than this keeps only its first bytes and can match nothing.
inline constexpr std::size_t kMaxLineLength = 4096;

}  // namespace zr715module
