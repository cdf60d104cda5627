// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

namespace platform {

// An icon from the program's resources, at the system's standard icon size. Copies share it, and
// nothing the program holds ever destroys it.
class Icon {
  public:
    Icon();
    ~Icon();
    Icon(const Icon&);
    Icon& operator=(const Icon&);

    // Icon resource `resourceId`; a null icon when the program has none by that number.
    static Icon FromResource(int resourceId);
    bool IsNull() const;

    // The window system's part, defined by the backend.
    struct Native;
    const Native* Get() const { return m_native.get(); }

  private:
    std::shared_ptr<const Native> m_native;
};

}  // namespace platform
