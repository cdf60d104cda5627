// SPDX-License-Identifier: MIT
#include "link/ChannelReading.h"

#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"
#include "link/ReplyReading.h"

namespace zr715 {

// Turns the replies an operation gathered into readings per channel. The operation's kind decides
// which channels are named and whether their replies are read at all. A value that did not come
// stays empty instead of becoming zero, so callers can tell the two apart.
std::optional<CounterReading> CounterOf(const Reply& reply) {
    if (!reply.Arrived()) {
        return std::nullopt;
    }
    const std::string_view text = WithoutTrailingCr(reply.text);
    // The text "12\r" gives "12" and the value 12; text that is no decimal integer is kept without
    // a value.
    return CounterReading{std::string(text), CounterValue(text)};
}

CounterReading ClearedCounter() {
    return {kClearedCounterText, 0};
}

ChannelReading ReadingOf(int channel, const Reply& input, const Reply& counter) {
    ChannelReading reading{channel, std::nullopt, CounterOf(counter)};
    if (input.Arrived()) {
        reading.input = InputState(input.text);
    }
    return reading;
}

std::vector<ChannelReading> ReadingsOf(const Operation& operation) {
    std::vector<ChannelReading> readings;
    const auto read = [&operation, &readings](int channel) {
        readings.push_back(
            ReadingOf(channel, operation.InputReply(channel), operation.CounterReply(channel)));
    };
    switch (operation.Kind()) {
        case OperationKind::FullPoll:
            for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
                read(channel);
            }
            break;
        case OperationKind::ReadChannel:
        case OperationKind::SwitchOutput:
            // A switch is reported by the channel's input and counter replies; the reply to the
            // switching command is not looked at here.
            read(operation.Channel());
            break;
        case OperationKind::ClearCounter: {
            ChannelReading cleared{operation.Channel(), std::nullopt, std::nullopt};
            // A refused or unanswered clear still gives a reading for its channel, with both
            // fields empty.
            if (CommandOutcomeOf(operation.CommandReply()) == CommandOutcome::Accepted) {
                cleared.counter = ClearedCounter();
            }
            readings.push_back(std::move(cleared));
            break;
        }
        case OperationKind::LogIn:
        // Naming these kinds instead of using a default lets a compiler warn when a new kind is
        // not handled.
        case OperationKind::SendLine:
            break;
    }
    return readings;
}

}  // namespace zr715
