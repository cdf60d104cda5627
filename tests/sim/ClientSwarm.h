// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Many clients of one 127.0.0.1 port on non-blocking sockets: every connect starts at once,
// and each client sends and reads without waiting for the others.
class ClientSwarm {
  public:
    ClientSwarm(std::uint16_t port, int count);
    ~ClientSwarm();
    ClientSwarm(const ClientSwarm&) = delete;
    ClientSwarm& operator=(const ClientSwarm&) = delete;

    // Sends a short text on every client (it fits the socket buffer at once).
    void SendToAll(const std::string& bytes);
    // Waits until every client has received exactly `expected` so far, or `timeout` passes;
    // returns how many have.
    int WaitForAll(const std::string& expected, std::chrono::milliseconds timeout);

  private:
    struct Client {
        int fd;
        std::string received;
        bool ended = false;  // closed or reset by the other side
    };
    // Reads what has arrived, waiting at most `timeout` for something to.
    void Receive(std::chrono::milliseconds timeout);
    int CountHaving(const std::string& expected) const;

    std::vector<Client> m_clients;
};

// Raises this process's soft descriptor limit to at least `count`; false when the hard limit
// is lower.
bool EnsureDescriptors(rlim_t count);
