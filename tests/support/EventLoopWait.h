// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Lets the window system's event loop run on this thread (its timers, sockets, windows and their
// keyboard) until `done` holds or `timeout` has passed; true when `done` held. Nothing is waited
// for by sleeping: the loop sleeps until it has something to do.
bool RunEventLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace testsupport
