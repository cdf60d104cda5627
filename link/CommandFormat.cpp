// SPDX-License-Identifier: MIT
#include "link/CommandFormat.h"

#include <array>
#include <charconv>
#include <string_view>

#include "link/ProtocolConstants.h"

namespace zr715 {
namespace {

// In the order of the enumerators of Command.
constexpr std::array<std::string_view, 5> kCommandFormats{
    "get_input%d\n", "get_icnt%d\n", "set_output%d=1\n", "set_output%d=0\n", "set_icnt%d=0\n",
};
static_assert(static_cast<std::size_t>(Command::ClearCounter) + 1 == kCommandFormats.size());

constexpr std::string_view kChannelField = "%d";

// Each format has its channel field once; lines are built around it without a printf, which
// would cost more than the rest of an exchange.
constexpr bool EveryFormatHasOneChannelField() {
    for (const std::string_view format : kCommandFormats) {
        const std::size_t at = format.find(kChannelField);
        if (at == std::string_view::npos ||
            format.find(kChannelField, at + kChannelField.size()) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}
static_assert(EveryFormatHasOneChannelField());

}  // namespace

std::string FormatCommand(Command command, int channel) {
    const std::string_view format = kCommandFormats.at(static_cast<std::size_t>(command));
    const std::size_t field = format.find(kChannelField);
    std::array<char, 16> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), channel).ptr;
    std::string line(format.substr(0, field));
    line.append(digits.data(), written);
    line.append(format.substr(field + kChannelField.size()));
    return line;
}

// Forty lines in all: comparing with each is simpler than parsing, and as strict.
std::optional<int> CommandChannel(std::string_view line) {
    if (!line.empty() && line.back() == kLineEnd) {
        line.remove_suffix(1);
    }
    for (std::size_t command = 0; command < kCommandFormats.size(); ++command) {
        for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
            const std::string formatted = FormatCommand(static_cast<Command>(command), channel);
            if (std::string_view(formatted).substr(0, formatted.size() - 1) == line) {
                return channel;
            }
        }
    }
    return std::nullopt;
}

}  // namespace zr715
