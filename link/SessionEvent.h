// SPDX-License-Identifier: MIT
#pragma once

#include <variant>

#include "link/Operation.h"
#include "link/Reply.h"

namespace zr715 {

// What a session tells its program, in the order it happened.

// The connection was made, or could not be made within the connect limit.
struct ConnectEnded {
    bool connected = false;
};

// Both replies of one channel are in (only for sessions that ask for it): the window shows each
// channel as soon as it has been read.
struct ChannelAnswered {
    int channel = 0;
    Reply input;
    Reply counter;
};

// An operation has run all its exchanges (or the connection ended first: its replies missing).
struct OperationEnded {
    Operation operation;
};

// The module ended or reset the connection, stopped taking our lines, or never fell silent:
// nothing more can be said on it. Once per connection.
struct ConnectionLost {};

using SessionEvent = std::variant<ConnectEnded, ChannelAnswered, OperationEnded, ConnectionLost>;

}  // namespace zr715
