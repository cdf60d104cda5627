// SPDX-License-Identifier: MIT
// Drives the conversation with arbitrary module output, cut into arbitrary pieces, and arbitrary
// steps of a clock the fuzzer owns, and checks every outcome against the rules: a reply is the
// first whole line (its first 255 bytes) of what came after the exchange's line went out, within
// the limit; an exchange without its line is missing, and is followed by a full limit of quiet
// before the next line may go out.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "link/Conversation.h"

namespace {

using namespace std::chrono_literals;
using zr715::Conversation;

constexpr std::chrono::milliseconds kLimit{1000};

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Conversation conversation(kLimit);
    Conversation::TimePoint now{std::chrono::hours{1}};
    std::string sinceOut;  // what came after the exchange's line went out
    bool out = false;
    Conversation::TimePoint outAt{};
    std::optional<Conversation::TimePoint> quietUntil;
    std::uint64_t strayLines = 0;

    while (input.remaining_bytes() > 0) {
        if (conversation.CurrentPhase() == Conversation::Phase::Idle) {
            Check(!quietUntil || now >= *quietUntil);
            quietUntil.reset();
            const bool greeting = input.ConsumeBool();
            conversation.Begin(greeting ? "" : "get_input1\n", !greeting, now);
            out = greeting;
            outAt = now;
            sinceOut.clear();
        }
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {
                const std::size_t left = conversation.Outgoing().size();
                const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, left);
                conversation.Wrote(count, now);
                if (left > 0 && count == left) {
                    out = true;
                    outAt = now;
                    sinceOut.clear();
                }
                break;
            }
            case 1: {
                const std::string piece = input.ConsumeRandomLengthString(512);
                if (out && conversation.CurrentPhase() == Conversation::Phase::AwaitingReply) {
                    sinceOut += piece;
                }
                conversation.Received(piece, now);
                break;
            }
            default:
                now += std::chrono::milliseconds{input.ConsumeIntegralInRange<int>(0, 1500)};
                if (const auto deadline = conversation.Deadline()) {
                    // A driver is woken by its deadline; it never sleeps past it.
                    now = std::min(now, *deadline);
                }
                conversation.Tick(now);
                break;
        }
        Check(conversation.StrayLines() >= strayLines);
        strayLines = conversation.StrayLines();
        if (std::optional<zr715::Reply> reply = conversation.TakeReply()) {
            Check(reply->text.size() <= 255);
            const std::size_t lineEnd = sinceOut.find('\n');
            if (reply->Arrived()) {
                Check(lineEnd != std::string::npos);
                Check(reply->text == sinceOut.substr(0, std::min<std::size_t>(lineEnd, 255)));
                Check(now - outAt < kLimit);
                if (input.ConsumeBool()) {
                    conversation.Distrust(now);
                    quietUntil = now + kLimit;
                }
            } else if (!conversation.Lost()) {
                Check(lineEnd == std::string::npos);
                Check(sinceOut.compare(0, reply->text.size(), reply->text) == 0);
                if (conversation.CurrentPhase() == Conversation::Phase::Quiet) {
                    quietUntil = now + kLimit;
                } else {
                    Check(sinceOut.empty());  // only a greeting that never began is owed nothing
                }
            }
            out = false;
        }
        if (conversation.Lost()) {
            // Only a send that stalled past its limit loses a conversation fed no end of stream.
            Check(conversation.Outgoing().empty());
            break;
        }
    }
    return 0;
}
