// SPDX-License-Identifier: MIT
#pragma once

// How the simulator is told to stop: SIGINT or SIGTERM on POSIX systems, Ctrl+C, Ctrl+Break or
// the console closing on Windows. One implementation per system, in the folder named for it.
namespace zr715sim {

// Takes the stop requests from here on; called before any thread starts, so that no other
// thread takes them first.
void CatchStopRequests();

// Blocks until a stop request has come.
void WaitForStopRequest();

}  // namespace zr715sim
