// SPDX-License-Identifier: MIT
#include "platform/ui/win32/GdiCanvas.h"

#include <algorithm>

namespace platform::win32 {
namespace {

// Draws the canvas operations on a borrowed GDI device context. Each call sets the colours it
// needs on the context, and the line calls select their pen through UsePen, which makes one per
// colour and reuses it. Points are converted into member buffers that keep their storage between
// calls. The context must outlive the canvas, whose destructor selects the first pen again; font
// and text settings are not put back.
COLORREF ColorOf(Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace

// TA_NOUPDATECP makes text go to the point given, whatever position MoveToEx and LineTo have left
// behind.
GdiCanvas::GdiCanvas(HDC context, PixelSize size)
    : m_context(context), m_size(size), m_firstPen(GetCurrentObject(context, OBJ_PEN)) {
    SetBkMode(m_context, TRANSPARENT);
    SetTextAlign(m_context, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

// The first pen goes back before the others are deleted, as a pen must not be deleted while it is
// selected into a context.
GdiCanvas::~GdiCanvas() {
    SelectObject(m_context, m_firstPen);
    for (const auto& [colour, pen] : m_pens) {
        DeleteObject(pen);
    }
}

// An opaque empty text fills its rectangle with the background colour: GDI's quickest fill, with
// no brush to make.
void GdiCanvas::FillRect(const PixelRect& rect, Colour colour) {
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    SetBkColor(m_context, ColorOf(colour));
    ExtTextOutA(m_context, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

// GDI leaves out a line's last pixel; the canvas draws it.
void GdiCanvas::Line(PixelPoint from, PixelPoint to, Colour colour) {
    UsePen(colour);
    MoveToEx(m_context, from.x, from.y, nullptr);
    LineTo(m_context, to.x, to.y);
    SetPixelV(m_context, to.x, to.y, ColorOf(colour));
}

void GdiCanvas::Polyline(std::span<const PixelPoint> points, Colour colour) {
    if (points.empty()) {
        return;
    }
    UsePen(colour);
    m_points.resize(points.size());
    std::transform(points.begin(), points.end(), m_points.begin(), [](PixelPoint point) {
        return POINT{point.x, point.y};
    });
    ::Polyline(m_context, m_points.data(), static_cast<int>(m_points.size()));
    // Adds the last pixel that GDI leaves out; for a single point this is the only pixel drawn.
    SetPixelV(m_context, points.back().x, points.back().y, ColorOf(colour));
}

// GDI leaves out a line's last pixel: each segment goes one pixel further, in one call for all.
void GdiCanvas::Segments(std::span<const PixelPoint> ends, Colour colour) {
    // Points are taken in pairs, so an odd one at the end is ignored.
    const std::size_t count = ends.size() / 2;
    if (count == 0) {
        return;
    }
    UsePen(colour);
    m_points.resize(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const PixelPoint from = ends[2 * i];
        const PixelPoint to = ends[2 * i + 1];
        // The sign of each difference gives the one-pixel step: from (2,5) to (6,5) dx is 1 and dy
        // 0, so GDI is sent to (7,5) and draws x 2 to 6. A segment of no length is sent one pixel
        // right, which draws its single point.
        const int dx = (to.x > from.x) - (to.x < from.x);
        const int dy = (to.y > from.y) - (to.y < from.y);
        m_points[2 * i] = POINT{from.x, from.y};
        m_points[2 * i + 1] =
            dx == 0 && dy == 0 ? POINT{to.x + 1, to.y} : POINT{to.x + dx, to.y + dy};
    }
    m_counts.assign(count, 2);
    PolyPolyline(m_context, m_points.data(), m_counts.data(), static_cast<DWORD>(count));
}

void GdiCanvas::Text(PixelPoint at, std::string_view text, Colour colour) {
    SetBkMode(m_context, TRANSPARENT);
    SetTextColor(m_context, ColorOf(colour));
    TextOutA(m_context, at.x, at.y, text.data(), static_cast<int>(text.size()));
}

int GdiCanvas::TextWidth(std::string_view text) const {
    SIZE extent{};
    GetTextExtentPoint32A(m_context, text.data(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

int GdiCanvas::LineHeight() const {
    TEXTMETRICA metrics{};
    GetTextMetricsA(m_context, &metrics);
    return metrics.tmHeight;
}

// The pen stays selected after the call and stays owned by m_pens, so callers neither restore nor
// delete it.
void GdiCanvas::UsePen(Colour colour) {
    const COLORREF wanted = ColorOf(colour);
    auto found = std::find_if(m_pens.begin(), m_pens.end(),
                              [wanted](const auto& pen) { return pen.first == wanted; });
    if (found == m_pens.end()) {
        m_pens.emplace_back(wanted, CreatePen(PS_SOLID, 1, wanted));
        found = m_pens.end() - 1;
    }
    SelectObject(m_context, found->second);
}

}  // namespace platform::win32
