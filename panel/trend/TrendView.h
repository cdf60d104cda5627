// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "history/Sample.h"

// Which stretch of time the trend shows: its length, where it ends, whether it follows the
// newest readings; moved by the range buttons, the wheel and dragging.
namespace trend {

using history::Time;
using Span = std::chrono::milliseconds;

inline constexpr std::array<Span, 4> kRanges = {std::chrono::minutes(1), std::chrono::minutes(10),
                                                std::chrono::hours(1), std::chrono::hours(24)};
inline constexpr Span kShortestSpan = std::chrono::seconds(10);
inline constexpr Span kLongestSpan = std::chrono::hours(24);

class TrendView {
  public:
    Span Length() const { return m_span; }
    bool Following() const { return m_following; }
    // [from, to): to is `now` while following.
    Time From(Time now) const { return To(now) - m_span; }
    Time To(Time now) const { return m_following ? now : m_end; }

    // A range button: the new length, ending where the view ends now.
    void SetLength(Span span, Time now);
    void SetFollowing(bool following, Time now);
    // `steps` wheel notches, away from the operator zooming in, around the time under x; while
    // following, the newest time stays at the right edge.
    void Zoom(int steps, int x, int width, Time now);
    // A drag: the time under the pointer stays under it; it ends following.
    void BeginDrag(int x, Time now);
    void DragTo(int x, int width, Time now);
    void EndDrag() { m_dragFrom.reset(); }
    bool Dragging() const { return m_dragFrom.has_value(); }
    // The time at column x of `width`.
    Time TimeAt(int x, int width, Time now) const;

  private:
    Span m_span = kRanges[0];
    Time m_end{};
    bool m_following = true;
    struct Drag {
        int x;
        Time end;
    };
    std::optional<Drag> m_dragFrom;
};

}  // namespace trend
