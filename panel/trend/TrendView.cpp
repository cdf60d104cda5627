// SPDX-License-Identifier: MIT
#include "panel/trend/TrendView.h"

#include <algorithm>
#include <cmath>

namespace trend {
namespace {

// Each wheel notch shows this much of what was shown.
constexpr double kZoomPerStep = 0.8;

Span Clamped(Span span) {
    return std::clamp(span, kShortestSpan, kLongestSpan);
}

}  // namespace

void TrendView::SetLength(Span span, Time now) {
    m_end = To(now);
    m_span = Clamped(span);
}

void TrendView::SetFollowing(bool following, Time now) {
    if (!following) {
        m_end = To(now);
    }
    m_following = following;
}

void TrendView::Zoom(int steps, int x, int width, Time now) {
    if (steps == 0 || width <= 0) {
        return;
    }
    const Span span = Clamped(Span(static_cast<Span::rep>(static_cast<double>(m_span.count()) *
                                                          std::pow(kZoomPerStep, steps))));
    if (m_following) {
        m_span = span;
        return;
    }
    // The time under the pointer stays under it.
    const Time anchor = TimeAt(x, width, now);
    const double right = static_cast<double>(width - std::clamp(x, 0, width)) / width;
    m_end = anchor + Span(static_cast<Span::rep>(right * static_cast<double>(span.count())));
    m_span = span;
}

void TrendView::BeginDrag(int x, Time now) {
    m_dragFrom = Drag{x, To(now)};
}

void TrendView::DragTo(int x, int width, Time now) {
    if (!m_dragFrom || width <= 0) {
        return;
    }
    const auto moved = Span(static_cast<Span::rep>(static_cast<double>(x - m_dragFrom->x) *
                                                   static_cast<double>(m_span.count()) / width));
    // Dragging to the right shows what came earlier; not past the newest reading's time.
    m_end = std::min(m_dragFrom->end - moved, now);
    m_following = false;
}

Time TrendView::TimeAt(int x, int width, Time now) const {
    if (width <= 0) {
        return To(now);
    }
    const double fraction = static_cast<double>(x) / width;
    return From(now) + Span(static_cast<Span::rep>(fraction * static_cast<double>(m_span.count())));
}

}  // namespace trend
