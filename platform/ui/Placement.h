// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// Top-left corner that centres a window of outer size `window` on `workArea`, pulled back
// inside the work area where it would stick out (the left and top edges win).
QPoint CentredPosition(QSize window, QRect workArea);

// Where a minimised window draws its icon in a client area of size `client`.
QPoint MinimisedIconPosition(QSize client, QSize icon);

}  // namespace platform
