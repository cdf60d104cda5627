// SPDX-License-Identifier: MIT
// The canvas on GDI, drawn into a bitmap whose pixels the test reads: every figure where the
// canvas says, line ends included.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/ui/win32/GdiCanvas.h"

namespace {

using platform::Colour;
using platform::PixelPoint;

// Red and blue differ only in which channel holds the 200, so a canvas or a reader that swaps the
// two is caught.
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRed{200, 0, 0};
constexpr Colour kBlue{0, 0, 200};
constexpr Colour kGreen{0, 160, 0};
constexpr Colour kBlack{0, 0, 0};
constexpr platform::PixelSize kSize{120, 80};

// A 32-bit top-down bitmap in a memory context, its pixels readable in place.
class Bitmap {
  public:
    // Builds the bitmap as a DIB section, which gives m_pixels a direct view of the memory GDI
    // draws into. The memory belongs to the bitmap and goes with it.
    Bitmap() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kSize.width;
        // A negative height puts the top row first in memory, so y grows downwards as on the
        // canvas. At 32 bits a pixel the rows have no padding, and pixel (x, y) is at y * 120 + x.
        info.bmiHeader.biHeight = -kSize.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_context = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_context, &info, DIB_RGB_COLORS,
                                    reinterpret_cast<void**>(&m_pixels), nullptr, 0);
        m_old = SelectObject(m_context, m_bitmap);
        // A stock font, so text has the same measure throughout the test and there is nothing to
        // delete afterwards.
        SelectObject(m_context, GetStockObject(DEFAULT_GUI_FONT));
    }
    ~Bitmap() {
        // A bitmap cannot be deleted while it is selected in a context, so the original one goes
        // back first.
        SelectObject(m_context, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_context);
    }
    HDC Context() const { return m_context; }
    Colour At(int x, int y) const {
        // GDI may hold drawing calls back in a batch; without the flush the memory could still
        // show the state before them.
        GdiFlush();
        const DWORD pixel = m_pixels[y * kSize.width + x];
        // A pixel is 0x00RRGGBB: 0x00C80000 shifted right by 16 gives red 200, and the narrowing
        // casts drop the higher bits, leaving green and blue 0.
        return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
    }

  private:
    HDC m_context = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_pixels = nullptr;
};

TEST(GdiCanvas, FillsLinesAndPolylinesCoverTheirPixelsAndNoOthers) {
    Bitmap bitmap;
    {
        // The inner block ends the canvas before the pixels are read, so whatever it selected or
        // held back is settled by then.
        platform::win32::GdiCanvas canvas(bitmap.Context(), kSize);
        canvas.FillRect({0, 0, kSize.width, kSize.height}, kWhite);
        // The right and bottom edges are not part of the rectangle: it covers x 10 to 29 and y 10
        // to 19, hence red at (29, 19) and white at (30, 19).
        canvas.FillRect({10, 10, 30, 20}, kRed);
        canvas.Line({5, 40}, {50, 40}, kBlue);
        // Drawn upwards, to show that both ends are painted whatever the direction; GDI's own
        // LineTo leaves out the last pixel.
        canvas.Line({60, 25}, {60, 5}, kGreen);
        const PixelPoint corner[] = {{70, 10}, {80, 10}, {80, 30}};
        canvas.Polyline(corner, kBlack);
        // No points at all must be accepted and draw nothing.
        canvas.Polyline({}, kBlack);
        // Separate lines in one call: a vertical, a horizontal going left, a single pixel.
        const PixelPoint ends[] = {{90, 5}, {90, 15}, {99, 45}, {92, 45}, {95, 30}, {95, 30}};
        // The points are taken in pairs, each pair a line of its own with both ends drawn. The
        // last pair has equal ends and must give one pixel, (95, 30).
        canvas.Segments(ends, kGreen);
    }
    struct Pixel {
        int x, y;
        Colour colour;
    };
    // Ends and corners of the figures, with white neighbours just beyond them, so a figure one
    // pixel too long or too short fails.
    constexpr Pixel kPixels[] = {
        {10, 10, kRed},   {29, 19, kRed},   {30, 19, kWhite}, {29, 20, kWhite}, {9, 10, kWhite},
        {5, 40, kBlue},   {50, 40, kBlue},  {51, 40, kWhite}, {4, 40, kWhite},  {27, 41, kWhite},
        {60, 25, kGreen}, {60, 5, kGreen},  {60, 4, kWhite},  {60, 26, kWhite}, {70, 10, kBlack},
        {75, 10, kBlack}, {80, 20, kBlack}, {80, 30, kBlack}, {80, 31, kWhite}, {81, 30, kWhite},
        {90, 5, kGreen},  {90, 15, kGreen}, {90, 16, kWhite}, {90, 4, kWhite},  {99, 45, kGreen},
        {92, 45, kGreen}, {91, 45, kWhite}, {95, 30, kGreen}, {96, 30, kWhite}, {95, 31, kWhite},
    };
    for (const Pixel& pixel : kPixels) {
        SCOPED_TRACE(testing::Message() << "at " << pixel.x << "," << pixel.y);
        const Colour found = bitmap.At(pixel.x, pixel.y);
        EXPECT_EQ(found, pixel.colour)
            << int(found.red) << " " << int(found.green) << " " << int(found.blue);
    }
}

TEST(GdiCanvas, TextIsDrawnInsideItsMeasuredBoxFromItsTopLeftCorner) {
    Bitmap bitmap;
    int width = 0;
    int shortWidth = 0;
    int height = 0;
    constexpr PixelPoint kAt{20, 30};
    {
        platform::win32::GdiCanvas canvas(bitmap.Context(), kSize);
        canvas.FillRect({0, 0, kSize.width, kSize.height}, kWhite);
        canvas.Text(kAt, "HgW", kBlack);
        width = canvas.TextWidth("HgW");
        shortWidth = canvas.TextWidth("H");
        height = canvas.LineHeight();
        EXPECT_EQ(canvas.Size().width, kSize.width);
    }
    ASSERT_GT(shortWidth, 0);
    // These come before the pixel count because a zero width or height would leave the box empty
    // and make the later figures meaningless.
    ASSERT_GT(width, shortWidth);
    ASSERT_GT(height, 5);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kSize.height; ++y) {
        for (int x = 0; x < kSize.width; ++x) {
            if (bitmap.At(x, y) == kWhite) {
                continue;
            }
            // The box is half open: from x 20 up to but not including 20 + width, and from y 30 in
            // the same way.
            const bool within = x >= kAt.x && x < kAt.x + width && y >= kAt.y && y < kAt.y + height;
            // Every pixel that is not pure white counts, so the grey edges of smoothed letters
            // must stay inside the measured box too.
            ++(within ? inside : outside);
        }
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

}  // namespace
