// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "link/Reply.h"
#include "link/Session.h"

namespace zr715bridge {

// Whoever passes raw lines of its own clients to a module through its driver.
class LineRelay {
  public:
    // The module's reply to the line relayed with `ticket` (missing when none came).
    virtual void LineAnswered(std::uint64_t ticket, const zr715::Reply& reply,
                              zr715::Session::TimePoint now) = 0;
    // The module connection has ended: no relayed line will be answered.
    virtual void ModuleLost() = 0;

  protected:
    ~LineRelay() = default;
};

}  // namespace zr715bridge
