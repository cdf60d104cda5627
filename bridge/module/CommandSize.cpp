// SPDX-License-Identifier: MIT
#include "bridge/module/CommandSize.h"

#include <string>

namespace zr715bridge {

// Compares both sizes with their limits and, when one is exceeded, builds a failed result that can
// be published without the command having run.
std::optional<CommandResult> RefusedForSize(const CommandTopic& topic, std::size_t payloadSize) {
    const bool longChannel = topic.channelText.size() > kLongestChannelLevel;
    if (payloadSize <= kLongestCommandPayload && !longChannel) {
        return std::nullopt;
    }
    // The payload is left empty in either case, the channel text just when it is the long part.
    CommandResult outcome{{topic.kind, longChannel ? std::string() : topic.channelText, {}},
                          false,
                          std::nullopt,
                          {},
                          std::nullopt};
    // The channel comes first: a 9-byte channel with a 40-byte payload is reported for its
    // channel.
    outcome.error =
        longChannel ? "the channel level is over " + std::to_string(kLongestChannelLevel) + " bytes"
                    : "the payload is over " + std::to_string(kLongestCommandPayload) + " bytes";
    return outcome;
}

}  // namespace zr715bridge
