// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "link/ChannelReading.h"

// The typed record of a channel that zr715ctl prints and the bridge publishes, one shape for both.
namespace zr715 {

using Json = nlohmann::ordered_json;

// Adds a channel's fields to `record`: "channel" a number; "input" true or false; "counter" a
// number when the module sent a decimal integer, else its text; null where missing.
void AddReadingFields(Json& record, const ChannelReading& reading);

// The document as text. Module replies are bytes, not necessarily UTF-8: bad sequences become
// U+FFFD.
std::string JsonText(const Json& document);

}  // namespace zr715
