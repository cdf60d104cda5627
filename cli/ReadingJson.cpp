// SPDX-License-Identifier: MIT
#include "cli/ReadingJson.h"

namespace zr715 {

// Fills a channel's record field by field, in the order the keys are to appear, and turns finished
// documents into text.
void AddReadingFields(Json& record, const ChannelReading& reading) {
    record["channel"] = reading.channel;
    record["input"] = reading.input ? Json(*reading.input) : Json(nullptr);
    if (!reading.counter) {
        record["counter"] = nullptr;
    } else if (reading.counter->value) {
        record["counter"] = *reading.counter->value;
    } else {
        record["counter"] = reading.counter->text;
    }
}

// An indent of -1 keeps the document on one line; the replace handler keeps dump() from throwing
// on bad UTF-8.
std::string JsonText(const Json& document) {
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zr715
