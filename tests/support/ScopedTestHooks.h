// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/net/SocketLibrary.h"
#include "platform/ui/Help.h"

// Guards for the program-wide test hooks: each puts its hook in place for its lifetime and
// takes it away again even when a failed assertion leaves the test early, so that nothing
// leaks into the tests after it.
namespace testsupport {

// Help requests go to `launcher` instead of the system.
class ScopedHelpLauncher {
  public:
    explicit ScopedHelpLauncher(std::function<bool(const std::string& path)> launcher = {}) {
        platform::SetHelpLauncherHook(std::move(launcher));
    }
    ~ScopedHelpLauncher() { platform::SetHelpLauncherHook({}); }
    ScopedHelpLauncher(const ScopedHelpLauncher&) = delete;
    ScopedHelpLauncher& operator=(const ScopedHelpLauncher&) = delete;
};

// The help pages asked for while it lives, in order, each taken as opened.
class RecordedHelpRequests {
  public:
    const std::vector<std::string>& Paths() const { return m_paths; }

  private:
    std::vector<std::string> m_paths;
    ScopedHelpLauncher m_launcher{[this](const std::string& path) {
        m_paths.push_back(path);
        return true;
    }};
};

// The socket library's starts and cleanups counted from zero, under `controls`; afterwards the
// defaults and zero counts again.
class ScopedSocketLibrary {
  public:
    explicit ScopedSocketLibrary(const platform::SocketLibraryTestControls& controls = {}) {
        platform::ResetSocketLibraryForTests();
        platform::SetSocketLibraryTestControls(controls);
    }
    ~ScopedSocketLibrary() { platform::ResetSocketLibraryForTests(); }
    ScopedSocketLibrary(const ScopedSocketLibrary&) = delete;
    ScopedSocketLibrary& operator=(const ScopedSocketLibrary&) = delete;
};

}  // namespace testsupport
