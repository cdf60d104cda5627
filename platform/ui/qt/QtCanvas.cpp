// SPDX-License-Identifier: MIT
#include "platform/ui/qt/QtCanvas.h"

#include <QFontMetrics>

namespace platform::qt {
namespace {

// Draws the program's shapes and text through a QPainter, converting colours, points and
// locale-encoded bytes to Qt's types on each call. Lines and text set their own pen, so no colour
// carries over from an earlier call. Polyline and Segments share m_points as a buffer, emptied
// before each use.
QColor ColorOf(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

QString TextOf(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtCanvas::UsePen(Colour colour) {
    // A cosmetic pen of width 0 is one pixel whatever the transformation, and the fastest.
    m_painter.setPen(QPen(ColorOf(colour), 0));
}

void QtCanvas::FillRect(const PixelRect& rect, Colour colour) {
    m_painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                       ColorOf(colour));
}

void QtCanvas::Line(PixelPoint from, PixelPoint to, Colour colour) {
    UsePen(colour);
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtCanvas::Polyline(std::span<const PixelPoint> points, Colour colour) {
    if (points.empty()) {
        return;
    }
    UsePen(colour);
    m_points.clear();
    for (const PixelPoint& point : points) {
        m_points.emplace_back(point.x, point.y);
    }
    m_painter.drawPolyline(m_points.data(), static_cast<int>(m_points.size()));
}

void QtCanvas::Segments(std::span<const PixelPoint> ends, Colour colour) {
    if (ends.size() < 2) {
        return;
    }
    UsePen(colour);
    m_points.clear();
    // Clearing the lowest bit drops an unpaired last point: 5 ends become 4, drawn as 2 lines.
    for (const PixelPoint& point : ends.first(ends.size() & ~std::size_t{1})) {
        m_points.emplace_back(point.x, point.y);
    }
    m_painter.drawLines(m_points.data(), static_cast<int>(m_points.size() / 2));
}

void QtCanvas::Text(PixelPoint at, std::string_view text, Colour colour) {
    UsePen(colour);
    const QFontMetrics metrics = m_painter.fontMetrics();
    // drawText expects the baseline, so the ascent is added to make at.y the top of the text: 100
    // with an ascent of 12 draws at 112.
    m_painter.drawText(at.x, at.y + metrics.ascent(), TextOf(text));
}

int QtCanvas::TextWidth(std::string_view text) const {
    // Decodes the bytes as Text does, so the width fits what is drawn.
    return m_painter.fontMetrics().horizontalAdvance(TextOf(text));
}

int QtCanvas::LineHeight() const {
    return m_painter.fontMetrics().height();
}

}  // namespace platform::qt
