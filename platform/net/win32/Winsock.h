// SPDX-License-Identifier: MIT
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/net/SocketHandle.h"

// What every Winsock source here shares.
namespace platform::win32 {

// Starts Winsock once for this process, the first time anything here needs a socket or the
// resolver; it stays started until the process ends. The counted starts of SocketLibrary.h are
// the program's own and may come later, or never, as in a program that only serves.
void EnsureWinsock();

// A TCP socket that does not block and that child processes do not inherit; kNoSocket when none
// could be made.
SocketHandle NewTcpSocket();

// The last Winsock error is one that means "nothing now, try again later" or an interrupted
// call, the counterparts of EAGAIN and EINTR.
bool LastErrorWouldBlock();
bool LastErrorInterrupted();

}  // namespace platform::win32
