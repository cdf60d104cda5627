// SPDX-License-Identifier: MIT
#include "ctl/OperationResult.h"

#include "ctl/ReplyText.h"
#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"

namespace zr715ctl {
namespace {

using zr715::OperationKind;
using zr715::Reply;

// Reads a finished operation's replies back as a channel's input and counter, or as the text of a
// refusal. Both functions go by the operation's kind first, since that decides which replies mean
// anything.
bool ReadsChannel(OperationKind kind) {
    return kind == OperationKind::ReadChannel || kind == OperationKind::SwitchOutput;
}

}  // namespace

ChannelReading ReadingOf(const zr715::Operation& operation) {
    // Both values start as unknown, so a reply that did not arrive leaves its field empty instead
    // of off or 0.
    ChannelReading reading{operation.Channel(), std::nullopt, std::nullopt};
    if (ReadsChannel(operation.Kind())) {
        const Reply& input = operation.InputReply();
        const Reply& counter = operation.CounterReply();
        if (input.arrived) {
            reading.inputOn = zr715::InputIsOn(input.text.c_str());
        }
        if (counter.arrived) {
            reading.counter.emplace(WithoutTrailingCr(counter.text));
        }
    } else if (operation.Kind() == OperationKind::ClearCounter) {
        const Reply& reply = operation.CommandReply();
        if (reply.arrived && !IsRefusal(reply.text)) {
            // Not read back from the module: the value follows from the clear having been
            // accepted.
            reading.counter.emplace(zr715::kClearedCounterText);
        }
    }
    return reading;
}

std::optional<std::string> RefusalOf(const zr715::Operation& operation) {
    const OperationKind kind = operation.Kind();
    if (kind != OperationKind::SwitchOutput && kind != OperationKind::ClearCounter) {
        return std::nullopt;
    }
    const Reply& reply = operation.CommandReply();
    // A missing reply gives nullopt just as an accepted command does, so this result alone does
    // not prove success.
    if (!reply.arrived || !IsRefusal(reply.text)) {
        return std::nullopt;
    }
    return std::string(WithoutTrailingCr(reply.text));
}

}  // namespace zr715ctl
