// SPDX-License-Identifier: MIT
#pragma once

#include "platform/net/SocketHandle.h"

// Settings of one TCP socket. Each is a wish: a system that refuses one leaves the socket as it
// was, and nothing is reported.
namespace platform {

// Every send leaves in a segment of its own, without waiting to be joined with the next.
void SendWithoutDelay(SocketHandle socket);
void SetSendBufferSize(SocketHandle socket, int bytes);
void SetReceiveBufferSize(SocketHandle socket, int bytes);
// Closing then ends the connection with a reset instead of an orderly end.
void CloseWithReset(SocketHandle socket);
// Sends the orderly end of this side's stream; the socket can still read.
void StopSending(SocketHandle socket);

}  // namespace platform
