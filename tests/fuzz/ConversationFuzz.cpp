// SPDX-License-Identifier: MIT
// Drives the conversation with arbitrary module output, cut into arbitrary pieces, and arbitrary
// steps of a clock the fuzzer owns, and checks every outcome against the rules: a reply is the
// first whole line (its first 255 bytes) that began after the exchange's line went out, within
// the limit; an exchange without its line is missing, and is followed by quiet until the module
// has been silent for a whole limit, or by the loss of the connection once that quiet has lasted
// its bound.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/Conversation.h"

namespace {

using namespace std::chrono_literals;
using zr715::Conversation;

constexpr std::chrono::milliseconds kLimit{1000};

// The steps of a run: bytes go out, bytes come, time passes, or a trickle of bytes begins.
constexpr int kWrite = 0;
constexpr int kReceive = 1;
constexpr int kWait = 2;
constexpr int kTrickle = 3;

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
    bool owed = false;
    bool midLine = false;    // the last byte received was no line end
    bool skipFirst = false;  // a line was under way when the exchange's line went out
    Conversation::TimePoint outAt{};
    std::optional<Conversation::TimePoint> quietUntil;  // silent for a whole limit from here
    Conversation::TimePoint quietSince{};
    std::uint64_t strayLines = 0;
    const auto goOut = [&] {
        out = true;
        outAt = now;
        sinceOut.clear();
        skipFirst = midLine;
    };

    // A trickle: one byte after another, `tricklePace` apart, as a slow module sends them.
    int trickleLeft = 0;  // steps: a wait, then a byte, and so on
    std::chrono::milliseconds tricklePace{};
    char trickleByte = 0;

    while (input.remaining_bytes() > 0 || trickleLeft > 0) {
        if (conversation.CurrentPhase() == Conversation::Phase::Idle) {
            if (quietUntil) {
                Check(now >= *quietUntil);
                // A greeting left unended through the quiet is a prompt: it is let go.
                midLine = midLine && owed;
            }
            quietUntil.reset();
            const bool greeting = input.ConsumeBool();
            owed = !greeting;
            conversation.Begin(greeting ? "" : "get_input1\n", owed, now);
            out = false;
            if (greeting) {
                goOut();
            }
        }
        int action = 0;
        std::string piece;
        std::chrono::milliseconds wait{};
        if (trickleLeft > 0) {
            action = trickleLeft-- % 2 == 0 ? kWait : kReceive;
            piece.assign(1, trickleByte);
            wait = tricklePace;
        } else {
            action = input.ConsumeIntegralInRange<int>(kWrite, kTrickle);
            if (action == kTrickle) {
                trickleLeft = 2 * input.ConsumeIntegralInRange<int>(1, 40);
                tricklePace = std::chrono::milliseconds{input.ConsumeIntegralInRange<int>(1, 1500)};
                trickleByte = input.ConsumeIntegral<char>();
                continue;
            }
            if (action == kReceive) {
                piece = input.ConsumeRandomLengthString(512);
            } else if (action == kWait) {
                wait = std::chrono::milliseconds{input.ConsumeIntegralInRange<int>(0, 1500)};
            }
        }
        const Conversation::Phase before = conversation.CurrentPhase();
        switch (action) {
            case kWrite: {
                const std::size_t left = conversation.Outgoing().size();
                const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, left);
                conversation.Wrote(count, now);
                if (left > 0 && count == left) {
                    goOut();
                }
                break;
            }
            case kReceive:
                if (out && before == Conversation::Phase::AwaitingReply) {
                    sinceOut += piece;
                }
                if (before == Conversation::Phase::Quiet && !piece.empty()) {
                    quietUntil = now + kLimit;
                }
                if (!piece.empty()) {
                    midLine = piece.back() != '\n';
                }
                conversation.Received(piece, now);
                break;
            case kWait:
                now += wait;
                if (const auto deadline = conversation.Deadline()) {
                    // A driver is woken by its deadline; it never sleeps past it.
                    now = std::min(now, *deadline);
                }
                conversation.Tick(now);
                break;
        }
        Check(conversation.StrayLines() >= strayLines);
        strayLines = conversation.StrayLines();
        // What may answer: all that came after the line went out, less the rest of a line that
        // was under way then.
        std::string_view answerable = sinceOut;
        if (skipFirst) {
            const std::size_t oldLineEnd = answerable.find('\n');
            answerable = oldLineEnd == std::string_view::npos ? std::string_view()
                                                              : answerable.substr(oldLineEnd + 1);
        }
        if (std::optional<zr715::Reply> reply = conversation.TakeReply()) {
            Check(reply->text.size() <= 255);
            const std::size_t lineEnd = answerable.find('\n');
            if (reply->Arrived()) {
                Check(lineEnd != std::string_view::npos);
                Check(reply->text == answerable.substr(0, std::min<std::size_t>(lineEnd, 255)));
                Check(now - outAt < kLimit);
                if (input.ConsumeBool()) {
                    conversation.Distrust(now);
                    quietSince = now;
                    quietUntil = now + kLimit;
                }
            } else if (!conversation.Lost()) {
                Check(lineEnd == std::string_view::npos);
                Check(answerable.compare(0, reply->text.size(), reply->text) == 0);
                if (conversation.CurrentPhase() == Conversation::Phase::Quiet) {
                    quietSince = now;
                    quietUntil = now + kLimit;
                } else {
                    // Only a greeting that never began, with no line under way, is owed nothing.
                    Check(!owed && answerable.empty() && !midLine);
                }
            }
            out = false;
        }
        if (conversation.CurrentPhase() == Conversation::Phase::Quiet) {
            Check(quietUntil.has_value());
            Check(conversation.Deadline() ==
                  std::min(*quietUntil, quietSince + zr715::kQuietLimitsBeforeUnusable * kLimit));
        }
        if (conversation.Lost()) {
            // Fed no end of stream, only a send that stalled past its limit, or a quiet that ran
            // to its bound without a whole limit of silence, loses a conversation.
            Check(conversation.Outgoing().empty());
            if (conversation.NeverFellSilent()) {
                Check(before == Conversation::Phase::Quiet);
                Check(now == quietSince + zr715::kQuietLimitsBeforeUnusable * kLimit);
                Check(now < *quietUntil);
            } else {
                Check(before == Conversation::Phase::Sending);
            }
            break;
        }
    }
    return 0;
}
