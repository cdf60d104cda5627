#pragma once

namespace platform {

// Shows the busy cursor over the whole application while it lives, also when the scope
// it guards is left by an exception.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform
