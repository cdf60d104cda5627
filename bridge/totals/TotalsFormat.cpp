// SPDX-License-Identifier: MIT
#include "bridge/totals/TotalsFormat.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace zr715bridge {
namespace {

using Json = nlohmann::ordered_json;

// Deep enough for what TotalsText writes (file, modules, module, channel); anything nested
// deeper is dropped while it is read rather than built.
constexpr int kDeepestLevel = 4;
// Room for one channel's entry, so that the text is grown rarely.
constexpr std::size_t kChannelRoom = 64;

// Thrown at the first value that does not fit and caught in ParseTotals, so a list of modules
// filled halfway is thrown away with the stack.
struct Invalid {
    std::string problem;
};

// The largest 64-bit value has 20 digits, so to_chars cannot run out of room in 24 and its error
// code needs no check. It writes no terminating zero, hence the append up to `end`.
void AppendNumber(std::string& text, std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    text.append(digits, end);
}

// The parser stores a whole number without a sign as unsigned; -1, 7.0 and a number too large for
// 64 bits get another type and are refused instead of being converted.
std::uint64_t Count(const Json& entry, const char* key) {
    const auto value = entry.find(key);
    if (value == entry.end() || !value->is_number_unsigned()) {
        throw Invalid{std::string(key) + " must be a whole number of at least 0"};
    }
    return value->get<std::uint64_t>();
}

// The result refers into `parent` and is valid only as long as that document is.
const Json& Object(const Json& parent, const char* key) {
    const auto value = parent.find(key);
    if (value == parent.end() || !value->is_object()) {
        throw Invalid{std::string(key) + " must be an object"};
    }
    return *value;
}

ModuleTotals ModuleFrom(const std::string& name, const Json& channels, int version) {
    if (!channels.is_object()) {
        throw Invalid{"module " + name + " must be an object"};
    }
    ModuleTotals totals{name, {}};
    for (const auto& [key, entry] : channels.items()) {
        // One character within the channel range is required, so "0", "9" and "01" are refused.
        // This check also keeps the index below within the array: key "3" gives slot 2.
        if (key.size() != 1 || key[0] < '0' + zr715::kFirstChannel ||
            key[0] > '0' + zr715::kLastChannel) {
            throw Invalid{"module " + name + " has no channel " + key};
        }
        const char* counted = version == kBaseAndLastVersion ? "base" : "total";
        // Exactly two members here, and both names looked up by Count below, together rule out an
        // unknown key.
        if (!entry.is_object() || entry.size() != 2) {
            throw Invalid{"module " + name + " channel " + key + " must hold " + counted +
                          " and last"};
        }
        CounterTotal& total = totals.channels[static_cast<std::size_t>(key[0] - '1')];
        // `last` has to be read before the count, since version 1 adds it to the base: base 120
        // and last 7 become a total of 127. Version 2 holds the 127 itself.
        total.last = Count(entry, "last");
        total.count = version == kBaseAndLastVersion
                          ? SaturatingSum(Count(entry, counted), *total.last)
                          : Count(entry, counted);
    }
    return totals;
}

std::vector<ModuleTotals> TotalsFrom(const Json& top) {
    // Three members, each looked up by name below, leave no room for an unknown one.
    if (!top.is_object() || top.size() != 3) {
        throw Invalid{"not an object of kind, version and modules"};
    }
    const auto kind = top.find("kind");
    if (kind == top.end() || !kind->is_string() || *kind != kTotalsKind) {
        throw Invalid{"not of the kind \"" + std::string(kTotalsKind) + "\""};
    }
    const auto version = top.find("version");
    // The type is checked before the value because the library compares numbers across types, so
    // 2.0 would equal 2. After this the version is 1 or 2, and get<int>() below cannot lose
    // anything.
    if (version == top.end() || !version->is_number_unsigned() ||
        (*version != kTotalsVersion && *version != kBaseAndLastVersion)) {
        throw Invalid{"not version " + std::to_string(kBaseAndLastVersion) + " or " +
                      std::to_string(kTotalsVersion)};
    }
    std::vector<ModuleTotals> totals;
    for (const auto& [name, channels] : Object(top, "modules").items()) {
        totals.push_back(ModuleFrom(name, channels, version->get<int>()));
    }
    return totals;
}

}  // namespace

// Module names are letters, digits, '-' and '_' (the configuration checks them), so they need no
// escaping. Written by hand: this runs on the loop every few seconds, for every module.
std::string TotalsText(const std::vector<ModuleTotals>& totals) {
    std::string text = "{\"kind\":\"" + std::string(kTotalsKind) +
                       "\",\"version\":" + std::to_string(kTotalsVersion) + ",\"modules\":{";
    text.reserve(text.size() + totals.size() * zr715::kChannelCount * kChannelRoom);
    const char* moduleSeparator = "";
    for (const ModuleTotals& module : totals) {
        text.append(moduleSeparator).append("\"").append(module.module).append("\":{");
        moduleSeparator = ",";
        const char* channelSeparator = "";
        // A channel without a reading is skipped before the separator is touched, so no stray
        // comma appears when channel 1 is missing. A module with no readings at all is written as
        // an empty object, which ModuleFrom reads back as a module whose channels have no `last`.
        for (std::size_t slot = 0; slot < module.channels.size(); ++slot) {
            const CounterTotal& total = module.channels[slot];
            if (!total.last) {
                continue;
            }
            text.append(channelSeparator).append("\"");
            channelSeparator = ",";
            AppendNumber(text, slot + zr715::kFirstChannel);
            text.append("\":{\"total\":");
            AppendNumber(text, total.count);
            text.append(",\"last\":");
            AppendNumber(text, *total.last);
            text.append("}");
        }
        text.append("}");
    }
    text.append("}}\n");
    return text;
}

// Works in two stages: the library checks the syntax, then TotalsFrom checks the meaning, going
// down through ModuleFrom and Count. With the last argument of parse false, malformed text gives a
// discarded value instead of an exception, so Invalid is the one exception expected below.
ParsedTotals ParseTotals(std::string_view text) {
    const Json top = Json::parse(
        text, [](int depth, Json::parse_event_t, Json&) { return depth <= kDeepestLevel; }, false);
    if (top.is_discarded()) {
        return {std::nullopt, "not JSON"};
    }
    try {
        return {TotalsFrom(top), {}};
    } catch (const Invalid& invalid) {
        return {std::nullopt, invalid.problem};
    }
}

}  // namespace zr715bridge
