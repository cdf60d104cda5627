// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Shows the "working in background" cursor over the whole application while it lives: the
// window stays usable meanwhile.
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace platform
