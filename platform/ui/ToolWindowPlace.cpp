// SPDX-License-Identifier: MIT
#include "platform/ui/ToolWindowPlace.h"

#include <charconv>
#include <string>

namespace platform {
namespace {

// A window smaller than this, or one that is absurdly large, was not put there by a person.
constexpr int kSmallestSide = 100;
constexpr int kLargestSide = 32767;

std::optional<int> Whole(const UserSettings& settings, const std::string& name) {
    const std::optional<std::string> text = settings.Text(name);
    if (!text) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text->data() + text->size();
    // from_chars takes an optional minus and digits, but no leading blank or plus. "12px" stops at
    // the 'p' and an overflowing number sets an error, so both read as none, as does an empty
    // text.
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PixelRect> LoadToolWindowPlace(const SettingsPlace& place, const char* prefix) {
    const UserSettings settings(place);
    const std::string name(prefix);
    const std::optional<int> x = Whole(settings, name + "x");
    const std::optional<int> y = Whole(settings, name + "y");
    const std::optional<int> width = Whole(settings, name + "width");
    const std::optional<int> height = Whole(settings, name + "height");
    // One missing or out-of-range value discards all four. The limits also keep the sums below
    // small: at most 32767 + 32767 = 65534.
    if (!x || !y || !width || !height || *width < kSmallestSide || *height < kSmallestSide ||
        *width > kLargestSide || *height > kLargestSide || *x < -kLargestSide ||
        *x > kLargestSide || *y < -kLargestSide || *y > kLargestSide) {
        return std::nullopt;
    }
    // Right and bottom lie one past the edge: x = -200 with width 800 gives right = 600.
    return PixelRect{*x, *y, *x + *width, *y + *height};
}

// Writes the four names LoadToolWindowPlace reads, without checking the range: a place outside the
// limits is stored but refused on loading.
void SaveToolWindowPlace(const SettingsPlace& place, const char* prefix, const PixelRect& rect) {
    UserSettings settings(place);
    const std::string name(prefix);
    settings.SetText(name + "x", std::to_string(rect.left));
    settings.SetText(name + "y", std::to_string(rect.top));
    settings.SetText(name + "width", std::to_string(rect.right - rect.left));
    settings.SetText(name + "height", std::to_string(rect.bottom - rect.top));
}

}  // namespace platform
