#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "panel/PortText.h"

// Whatever the operator types, the read-back either rejects it or yields a value that,
// written back the way the display writes it, reads back as the same value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data),
                                std::min(size, kPortTextExaminedLength));
    if (const auto value = ParsePortText(text)) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%u", *value);
        const auto again = ParsePortText(shown);
        if (!again || *again != *value) {
            __builtin_trap();
        }
    }
    ConvertPortLikeAtoi(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
