// SPDX-License-Identifier: MIT
#include "sim/CommandInterpreter.h"

#include <array>
#include <optional>

#include "module/ModuleProtocol.h"

namespace zr715sim {

namespace {

enum class Action { ReadInput, ReadCounter, OutputOn, OutputOff, ClearCounter };

// Every command that names a channel: prefix, channel digits, suffix.
struct CommandPattern {
    std::string_view prefix;
    std::string_view suffix;
    Action action;
};

constexpr std::array<CommandPattern, 5> kPatterns{{
    {"get_input", "", Action::ReadInput},
    {"get_icnt", "", Action::ReadCounter},
    {"set_output", "=1", Action::OutputOn},
    {"set_output", "=0", Action::OutputOff},
    {"set_icnt", "=0", Action::ClearCounter},
}};

// Enough digits for every valid channel; more can only name a channel out of range.
constexpr std::size_t kMaxChannelDigits = 4;
constexpr int kNoChannel = -1;

// The channel number between prefix and suffix: nullopt when the line does not have the
// pattern's shape, kNoChannel when its digits name no valid channel.
std::optional<int> MatchChannel(std::string_view line, const CommandPattern& pattern) {
    if (!line.starts_with(pattern.prefix) || !line.ends_with(pattern.suffix) ||
        line.size() <= pattern.prefix.size() + pattern.suffix.size()) {
        return std::nullopt;
    }
    const std::string_view digits = line.substr(
        pattern.prefix.size(), line.size() - pattern.prefix.size() - pattern.suffix.size());
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (digits.size() > kMaxChannelDigits) {
        return kNoChannel;
    }
    int channel = 0;
    for (const char c : digits) {
        channel = channel * 10 + (c - '0');
    }
    return ModuleState::ValidChannel(channel) ? channel : kNoChannel;
}

std::string Carry(Action action, int channel, ModuleState& state) {
    switch (action) {
        case Action::ReadInput:
            return state.Input(channel) ? "1" : "0";
        case Action::ReadCounter:
            return std::to_string(state.Counter(channel));
        case Action::OutputOn:
            state.SetOutput(channel, true);
            break;
        case Action::OutputOff:
            state.SetOutput(channel, false);
            break;
        case Action::ClearCounter:
            state.SetCounter(channel, 0);
            break;
    }
    return std::string(zr715module::kCommandDone);
}

}  // namespace

CommandResult InterpretCommand(std::string_view line, ModuleState& state) {
    if (line == zr715module::kQuitCommand) {
        return {"", true};
    }
    for (const CommandPattern& pattern : kPatterns) {
        const std::optional<int> channel = MatchChannel(line, pattern);
        if (!channel) {
            continue;
        }
        if (*channel == kNoChannel) {
            return {std::string(zr715module::kChannelError), false};
        }
        return {Carry(pattern.action, *channel, state), false};
    }
    return {std::string(zr715module::kUnknownCommand), false};
}

}  // namespace zr715sim
