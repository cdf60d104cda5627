// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zr715sim {

// Ways the simulated module can misbehave on purpose.
struct Faults {
    bool noGreeting = false;                  // send no greeting line
    bool twoLineGreeting = false;             // greeting of two lines
    std::chrono::milliseconds replyDelay{0};  // wait before every reply (greeting included)
    bool silentAfterLogin = false;            // answer the login, then never reply again
    bool dribble = false;        // send replies one byte at a time (short pause between bytes)
    bool oversizeReply = false;  // replies after the login are longer than 255 bytes
    // > 0: after answering this many command lines after the login, close the connection
    int closeAfterCommands = 0;
    bool resetInsteadOfClose = false;  // closing sends a TCP RST (SO_LINGER 0) instead of FIN
    // After the login, read nothing more from the connection, whose receive buffer is made
    // small: a client writing to it soon finds its sends blocked.
    bool stopReading = false;
};

struct SimulatorOptions {
    std::string listenAddress = "127.0.0.1";  // dotted IPv4
    std::uint16_t port = 6000;                // 0: any free port (see Simulator::Port())
    std::string password;                     // what the login must match exactly
    bool crlf = false;                        // end replies with CR LF instead of LF
    // Inputs change on their own: input n toggles every n seconds, counters count rising edges.
    bool demo = false;
    // Keep what clients send for Transcript() and its kin; off, nothing is kept per connection.
    bool recordTranscript = true;
    Faults faults;
};

}  // namespace zr715sim
