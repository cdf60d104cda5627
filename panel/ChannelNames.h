// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "link/ProtocolConstants.h"

// The operator's names for a module's eight channels, kept in the user's settings beside the
// remembered module, one set per address and port. An empty name is no name.
using ChannelNameList = std::array<std::string, zr715::kChannelCount>;

inline constexpr std::size_t kChannelNameLength = 32;

// Its first line, at most kChannelNameLength characters.
std::string CleanChannelName(std::string_view text);

ChannelNameList LoadChannelNames(const std::string& address, std::uint32_t port);
void SaveChannelNames(const std::string& address, std::uint32_t port, const ChannelNameList& names);
