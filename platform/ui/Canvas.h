// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/WindowGeometry.h"

// What a window's drawing code draws with, in pixels from the drawing area's top-left corner.
// Each window system supplies one for the moment of a repaint; the code that draws knows none.
namespace platform {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Colour&) const = default;
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual PixelSize Size() const = 0;
    virtual void FillRect(const PixelRect& rect, Colour colour) = 0;
    // One pixel wide, both ends drawn.
    virtual void Line(PixelPoint from, PixelPoint to, Colour colour) = 0;
    virtual void Polyline(std::span<const PixelPoint> points, Colour colour) = 0;
    // Separate lines, each from ends[2i] to ends[2i + 1]: many of them in one call.
    virtual void Segments(std::span<const PixelPoint> ends, Colour colour) = 0;
    // The text's top-left corner at `at`, in the window's font; text in the narrow encoding.
    virtual void Text(PixelPoint at, std::string_view text, Colour colour) = 0;
    virtual int TextWidth(std::string_view text) const = 0;
    virtual int LineHeight() const = 0;
};

}  // namespace platform
