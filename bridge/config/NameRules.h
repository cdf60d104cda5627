// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zr715bridge {

// Module names and client ids become topic levels and Home Assistant ids, which take letters,
// digits, '-' and '_' only; short enough that every topic built from them stays readable.
inline constexpr std::size_t kLongestName = 64;
// A topic prefix is written before every topic the bridge publishes.
inline constexpr std::size_t kLongestTopicPrefix = 128;
// Broker host names: the longest a DNS name can be.
inline constexpr std::size_t kLongestHost = 253;
// Broker usernames and channel names: shown to people, never this long in a plant.
inline constexpr std::size_t kLongestLabel = 128;

// The level under the prefix that holds the bridges' own topics; no module may take its name.
inline constexpr std::string_view kBridgeLevel = "bridge";

// What module names and client ids are made of: letters, digits, '-' and '_'.
bool IsNameCharacter(char c);

// Each of these says why `text` cannot serve; nullopt when it can.
// A module name: 1 to kLongestName name characters, and not the bridges' own level.
std::optional<std::string> ModuleNameProblem(std::string_view text);
// An MQTT client id: 1 to kLongestName name characters.
std::optional<std::string> ClientIdProblem(std::string_view text);
// A topic prefix: one or more levels joined by '/', none empty, no '+' or '#', no control
// character, not starting with '$' (topics the broker keeps for itself), at most
// kLongestTopicPrefix bytes.
std::optional<std::string> TopicPrefixProblem(std::string_view text);
// A broker host: a host name or an IP address, at most kLongestHost bytes.
std::optional<std::string> HostProblem(std::string_view text);
// A text for people (a username, a channel name): not empty, at most `longest` bytes, no
// control character.
std::optional<std::string> LabelProblem(std::string_view text, std::size_t longest);

// Whether `text` holds a C0 or C1 control character or DEL (MQTT and libmosquitto refuse them
// in topics, client ids and usernames). `text` is UTF-8.
bool HoldsControlCharacter(std::string_view text);

}  // namespace zr715bridge
