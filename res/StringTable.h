// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "res/ResourceIds.h"

// The program's string resources, looked up by number.
namespace res {

struct StringResource {
    int id;
    const char* text;
};

inline constexpr std::array<StringResource, 1> kStringTable{{
    {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
}};

// The text of string resource `id`, or nullptr when the program has none by that number.
constexpr const char* LoadStringResource(int id) {
    for (const StringResource& entry : kStringTable) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return nullptr;
}

}  // namespace res
