// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"

namespace platform::win32 {

// A canvas on a GDI device context, for one repaint: the context's font is the text's, and the
// pens it makes (one per colour) live as long as the canvas.
class GdiCanvas final : public Canvas {
  public:
    GdiCanvas(HDC context, PixelSize size);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    PixelSize Size() const override { return m_size; }
    void FillRect(const PixelRect& rect, Colour colour) override;
    void Line(PixelPoint from, PixelPoint to, Colour colour) override;
    void Polyline(std::span<const PixelPoint> points, Colour colour) override;
    void Segments(std::span<const PixelPoint> ends, Colour colour) override;
    void Text(PixelPoint at, std::string_view text, Colour colour) override;
    int TextWidth(std::string_view text) const override;
    int LineHeight() const override;

  private:
    void UsePen(Colour colour);

    HDC m_context;
    PixelSize m_size;
    HGDIOBJ m_firstPen;
    std::vector<std::pair<COLORREF, HPEN>> m_pens;
    std::vector<POINT> m_points;
    std::vector<DWORD> m_counts;  // two points each, for PolyPolyline
};

}  // namespace platform::win32
