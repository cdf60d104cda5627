// SPDX-License-Identifier: MIT
// Drives the conversation with arbitrary module output, cut into arbitrary pieces, and arbitrary
// steps of a clock the fuzzer owns, and checks it against a plain line splitter. Every exchange
// is owed one line, so exchange k's reply, whenever it arrives, must be line k of the stream (its
// first 255 bytes), and a reply cut short must be the start of it. No reply arrives after its
// limit.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The reference: every LF-ended line of the stream, cut to 255 bytes.
std::vector<std::string> SplitLines(const std::string& stream) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = stream.find('\n'); end != std::string::npos;
         end = stream.find('\n', start)) {
        lines.push_back(stream.substr(start, std::min<std::size_t>(end - start, 255)));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Conversation conversation(kLimit);
    Conversation::TimePoint now{std::chrono::hours{1}};
    std::string stream;         // every byte fed so far
    std::size_t exchanges = 0;  // begun so far
    Conversation::TimePoint linesOutAt{};
    std::vector<std::string> lines;

    while (input.remaining_bytes() > 0) {
        if (conversation.CurrentPhase() == Conversation::Phase::Idle) {
            conversation.Begin("get_input1\n", true, now);
            ++exchanges;
        }
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {
                const std::size_t left = conversation.Outgoing().size();
                const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, left);
                conversation.Wrote(count, now);
                if (left > 0 && count == left) {
                    linesOutAt = now;
                }
                break;
            }
            case 1: {
                const std::string piece = input.ConsumeRandomLengthString(512);
                stream += piece;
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
        if (std::optional<zr715::Reply> reply = conversation.TakeReply()) {
            lines = SplitLines(stream);
            const std::size_t index = exchanges - 1;
            if (reply->arrived) {
                Check(index < lines.size());
                Check(reply->text == lines[index]);
                Check(now - linesOutAt <= kLimit);
            } else if (!reply->text.empty()) {
                Check(reply->text.size() <= 255);
                const std::string& full = index < lines.size() ? lines[index] : reply->text;
                Check(full.compare(0, reply->text.size(), reply->text) == 0);
            }
        }
        if (conversation.Lost()) {
            // Only a send that stalled past its limit loses a conversation fed no end of stream.
            Check(conversation.Outgoing().empty());
            break;
        }
    }
    return 0;
}
