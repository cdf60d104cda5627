// SPDX-License-Identifier: MIT
#include "BrokerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kStartLimit{10};
constexpr std::chrono::milliseconds kRetryPause{20};

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Run(std::vector<std::string> arguments) {
    return RunProcess(std::move(arguments)).exitCode == 0;
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

bool PortAccepts(std::uint16_t port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(port);
        const bool connected =
            connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        if (connected) {
            return true;
        }
        std::this_thread::sleep_for(kRetryPause);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::optional<TlsFiles> MakeTlsFiles(const fs::path& directory) {
    const TlsFiles files{directory / "ca.crt", directory / "server.crt", directory / "server.key"};
    const fs::path caKey = directory / "ca.key";
    const fs::path request = directory / "server.csr";
    const fs::path extensions = directory / "server.ext";
    std::ofstream(extensions) << "subjectAltName=IP:127.0.0.1\n";
    const std::string ec = "ec";
    const std::string curve = "ec_paramgen_curve:prime256v1";
    if (!Run({OPENSSL_PATH, "req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout",
              caKey, "-out", files.caCertificate, "-subj", "/CN=Quorvel test CA", "-days", "1"}) ||
        !Run({OPENSSL_PATH, "req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout",
              files.serverKey, "-out", request, "-subj", "/CN=127.0.0.1"}) ||
        !Run({OPENSSL_PATH, "x509", "-req", "-in", request, "-CA", files.caCertificate, "-CAkey",
              caKey, "-CAcreateserial", "-out", files.serverCertificate, "-days", "1", "-extfile",
              extensions})) {
        return std::nullopt;
    }
    return files;
}

BrokerProcess::BrokerProcess(const fs::path& directory, BrokerOptions options)
    : m_config(directory / "mosquitto.conf"), m_port(FreeLoopbackPort()) {
    std::ofstream config(m_config);
    // Run as root, mosquitto would otherwise drop to a user that cannot read the test's files.
    if (geteuid() == 0) {
        config << "user root\n";
    }
    config << "persistence false\n"
           << "per_listener_settings false\n"
           << "log_type error\nlog_type warning\n"
           << "listener " << m_port << " 127.0.0.1\n";
    if (options.tls) {
        m_tlsPort = FreeLoopbackPort();
        config << "listener " << m_tlsPort << " 127.0.0.1\n"
               << "cafile " << options.tls->caCertificate.string() << '\n'
               << "certfile " << options.tls->serverCertificate.string() << '\n'
               << "keyfile " << options.tls->serverKey.string() << '\n';
    }
    if (options.user) {
        const fs::path passwords = directory / "broker-passwords";
        Run({MOSQUITTO_PASSWD_PATH, "-b", "-c", passwords, options.user->first,
             options.user->second});
        config << "allow_anonymous false\npassword_file " << passwords.string() << '\n';
    } else {
        config << "allow_anonymous true\n";
    }
}

bool BrokerProcess::Start() {
    m_process = std::make_unique<SpawnedProcess>(
        std::vector<std::string>{MOSQUITTO_PATH, "-c", m_config.string()});
    return m_process->Started() && PortAccepts(m_port, kStartLimit) &&
           (m_tlsPort == 0 || PortAccepts(m_tlsPort, kStartLimit));
}

void BrokerProcess::Stop() {
    if (m_process) {
        m_process->Signal(SIGTERM);
        m_process->Finish();
        m_process.reset();
    }
}
