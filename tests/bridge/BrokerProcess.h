// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/SpawnedProcess.h"

// A free TCP port on 127.0.0.1 just now (bound to port 0, then released).
std::uint16_t FreeLoopbackPort();
// Whether something accepts TCP connections on 127.0.0.1:`port` within `timeout`.
bool PortAccepts(std::uint16_t port, std::chrono::milliseconds timeout);

// Files for a broker listener with TLS: a throwaway CA, a server certificate for 127.0.0.1 and a
// client certificate, both signed by that CA.
struct TlsFiles {
    std::filesystem::path caCertificate;
    std::filesystem::path serverCertificate;
    std::filesystem::path serverKey;
    std::filesystem::path clientCertificate;
    std::filesystem::path clientKey;
};
// Makes them with openssl in `directory`; nullopt when openssl failed.
std::optional<TlsFiles> MakeTlsFiles(const std::filesystem::path& directory);

struct BrokerOptions {
    // With a user: anonymous clients are refused, this one is let in.
    std::optional<std::pair<std::string, std::string>> user;
    // With TLS files: a second listener on its own port speaks TLS only.
    std::optional<TlsFiles> tls;
    // On that listener: only clients with a certificate signed by the CA get in.
    bool requireClientCertificate = false;
};

// A real mosquitto broker on 127.0.0.1, with a configuration written for the test. Keeps its
// ports across Restart().
class BrokerProcess {
  public:
    BrokerProcess(const std::filesystem::path& directory, BrokerOptions options = {});

    bool Start();
    void Stop();
    bool Restart() {
        Stop();
        return Start();
    }
    // Stops the broker where it is (SIGSTOP), as a hung broker would, and lets it go on.
    void Pause();
    void Resume();
    std::uint16_t Port() const { return m_port; }
    std::uint16_t TlsPort() const { return m_tlsPort; }

  private:
    std::filesystem::path m_config;
    std::uint16_t m_port;
    std::uint16_t m_tlsPort = 0;
    std::unique_ptr<SpawnedProcess> m_process;
};
