// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "link/Reply.h"

// How the module's replies are read: one rule for every program.
namespace zr715 {

// What an exchange's line asks for, and so what shape its answer has.
enum class Expect {
    Greeting,       // any line, or none: its text is ignored
    LoginAnswer,    // "OK" in any case at its start accepts the password; anything else refuses it
    Input,          // an input's state
    Counter,        // a counter's text
    CommandAnswer,  // the answer to set_output or set_icnt: accepted, or refused with ERROR
    AnyLine,        // a raw line: every line answers it
};

// How strictly a program takes a line as the answer to its exchange.
enum class ReplyCheck {
    // Every line that came answers its exchange: the panel shows what came, as the window always
    // did (an input is ON when its reply begins with "1").
    AsSent,
    // A line whose shape fits no answer to its exchange is no reading: an input reply other than
    // "0" or "1", an empty counter, or a reply to a reading that begins with "ERROR". It is taken
    // as missing, and the quiet that follows brings a module that answered twice back in step.
    Shape,
};

// The text without the CR that a module ending its lines with CR LF leaves at its end.
std::string_view WithoutTrailingCr(std::string_view text);

// Under ReplyCheck::Shape: whether `line` can answer an exchange that expects `expect`.
bool FitsShape(Expect expect, std::string_view line);

// A login answer accepts the password: it begins with "OK" in any case.
bool IsAcceptance(std::string_view answer);

// An input reply as the window reads it: on when its first byte is "1" ("10" too); anything
// else, an empty line included, is off.
bool InputIsOnAsShown(std::string_view reply);

// An input reply that fits its shape: "0" is off, "1" is on (a trailing CR aside).
std::optional<bool> InputState(std::string_view reply);

// A counter that is a decimal integer (digits only, leading zeros allowed) fitting 64 bits;
// nullopt for any other text, which is then a counter as text.
std::optional<std::uint64_t> CounterValue(std::string_view text);

// What became of a set_output or set_icnt line: the module answered it, refused it with a reply
// beginning with "ERROR", or no answer came.
enum class CommandOutcome { Accepted, Refused, Missing };
CommandOutcome CommandOutcomeOf(const Reply& reply);

}  // namespace zr715
