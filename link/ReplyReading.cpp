// SPDX-License-Identifier: MIT
#include "link/ReplyReading.h"

#include <charconv>

#include "link/ProtocolConstants.h"

namespace zr715 {
namespace {

constexpr std::string_view kRefusal = "ERROR";
constexpr std::string_view kInputOff = "0";
constexpr std::string_view kInputOn = "1";

// Independent of the locale, unlike toupper.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Case counts and only the start is compared: "ERROR 5" is a refusal, "error" is not.
bool IsRefusal(std::string_view text) {
    return text.starts_with(kRefusal);
}

}  // namespace

std::string_view WithoutTrailingCr(std::string_view text) {
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Only readings have a shape to fail. A counter need not be a number: "n/a" fits, while "ERROR 2"
// and a lone CR do not.
bool FitsShape(Expect expect, std::string_view line) {
    switch (expect) {
        case Expect::Input:
            return InputState(line).has_value();
        case Expect::Counter:
            // An empty line is the line end of a reply cut off before, never a counter.
            return !IsRefusal(line) && !WithoutTrailingCr(line).empty();
        case Expect::Greeting:
        case Expect::LoginAnswer:
        case Expect::CommandAnswer:
        case Expect::AnyLine:
            break;
    }
    return true;
}

bool IsAcceptance(std::string_view answer) {
    // The length is tested first, so the two index accesses stay in range. "ok, ready" is
    // accepted, "O" and " OK" are not.
    return answer.size() >= kLoginAccepted.size() && AsciiUpper(answer[0]) == kLoginAccepted[0] &&
           AsciiUpper(answer[1]) == kLoginAccepted[1];
}

bool InputIsOnAsShown(std::string_view reply) {
    return reply.starts_with(kInputOn);
}

// Compares the whole text, so "10" gives nullopt here although InputIsOnAsShown takes it as on.
std::optional<bool> InputState(std::string_view reply) {
    const std::string_view state = WithoutTrailingCr(reply);
    if (state == kInputOn) {
        return true;
    }
    if (state == kInputOff) {
        return false;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CounterValue(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no sign for an unsigned type, and the test against end
    // refuses anything behind the digits. "007" gives 7; "12\r" gives nullopt, so a trailing CR
    // has to be removed before the call; 18446744073709551616 is one too large and gives nullopt
    // as well.
    if (text.empty() || read.ec != std::errc() || read.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// An unfit reply counts as Missing, while an empty line that arrived counts as Accepted.
CommandOutcome CommandOutcomeOf(const Reply& reply) {
    if (!reply.Arrived()) {
        return CommandOutcome::Missing;
    }
    return IsRefusal(reply.text) ? CommandOutcome::Refused : CommandOutcome::Accepted;
}

}  // namespace zr715
