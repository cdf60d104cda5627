#include "link/CommandFormat.h"

#include <array>
#include <cstdio>

#include "link/ProtocolConstants.h"

namespace zr715 {
namespace {

// In the order of the enumerators of Command.
constexpr std::array<const char*, 5> kCommandFormats{
    "get_input%d\n", "get_icnt%d\n", "set_output%d=1\n", "set_output%d=0\n", "set_icnt%d=0\n",
};
static_assert(static_cast<std::size_t>(Command::ClearCounter) + 1 == kCommandFormats.size());

}  // namespace

std::string FormatCommand(Command command, int channel) {
    std::array<char, kCommandLineBufferSize> line{};
    // Even the longest channel text an int can have fits, so nothing is ever cut.
    std::snprintf(line.data(), line.size(), kCommandFormats.at(static_cast<std::size_t>(command)),
                  channel);
    return std::string(line.data());
}

}  // namespace zr715
