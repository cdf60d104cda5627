// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <vector>

#include "platform/ui/Canvas.h"

namespace platform::qt {

// A canvas over a painter that is drawing one widget (or an image, for benchmarks).
class QtCanvas final : public Canvas {
  public:
    QtCanvas(QPainter& painter, PixelSize size) : m_painter(painter), m_size(size) {}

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

    QPainter& m_painter;
    std::vector<QPoint> m_points;  // reused from call to call
    PixelSize m_size;
};

}  // namespace platform::qt
