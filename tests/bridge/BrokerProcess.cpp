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
constexpr const char* kCurve = "ec_paramgen_curve:prime256v1";

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Only the exit code counts; the rest of the result is dropped.
bool Run(std::vector<std::string> arguments) {
    return RunProcess(std::move(arguments)).exitCode == 0;
}

// A new P-256 key in `key` and a certificate for `subject` signed by the CA, with `extensions`.
bool SignedCertificate(const fs::path& directory, const TlsFiles& files, const std::string& subject,
                       const fs::path& key, const fs::path& certificate,
                       const std::string& extensions) {
    // Both helper files take the certificate's stem: server.crt gives server.csr and server.ext,
    // so the client certificate made in the same directory does not overwrite them.
    const fs::path request = directory / (certificate.stem().string() + ".csr");
    const fs::path extensionFile = directory / (certificate.stem().string() + ".ext");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // openssl reads the file.
    std::ofstream(extensionFile) << extensions << '\n';
    // The first call makes the key and the request, the second signs it with ca.key, which must
    // already be in `directory`. -nodes leaves the key unencrypted, so nothing asks for a
    // passphrase.
    return Run({OPENSSL_PATH, "req", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout", key,
                "-out", request, "-subj", subject}) &&
           Run({OPENSSL_PATH, "x509", "-req", "-in", request, "-CA", files.caCertificate, "-CAkey",
                directory / "ca.key", "-CAcreateserial", "-out", certificate, "-days", "1",
                "-extfile", extensionFile});
}

}  // namespace

std::uint16_t FreeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    // The kernel chooses the port during bind, and getsockname writes it back into `address`. If
    // either fails, the result is 0.
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

bool PortAccepts(std::uint16_t port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The check comes after the attempt, so even a timeout of 0 tries once. Each attempt takes a
    // new socket, because one whose connect failed cannot portably be used again.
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
    const TlsFiles files{directory / "ca.crt", directory / "server.crt", directory / "server.key",
                         directory / "client.crt", directory / "client.key"};
    // The CA comes first, as both signings read its certificate and key. The first failure skips
    // the rest.
    if (!Run({OPENSSL_PATH, "req", "-x509", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes",
              "-keyout", directory / "ca.key", "-out", files.caCertificate, "-subj",
              "/CN=Quorvel test CA", "-days", "1"}) ||
        !SignedCertificate(directory, files, "/CN=127.0.0.1", files.serverKey,
                           files.serverCertificate, "subjectAltName=IP:127.0.0.1") ||
        !SignedCertificate(directory, files, "/CN=zr715-bridge", files.clientKey,
                           files.clientCertificate, "extendedKeyUsage=clientAuth")) {
        return std::nullopt;
    }
    return files;
}

BrokerProcess::BrokerProcess(const fs::path& directory, BrokerOptions options)
    : m_config(directory / "mosquitto.conf"), m_port(FreeLoopbackPort()) {
    // The stream closes when the constructor ends, so the file is complete before Start() can hand
    // it to mosquitto.
    std::ofstream config(m_config);
    // Run as root, mosquitto would otherwise drop to a user that cannot read the test's files.
    if (geteuid() == 0) {
        config << "user root\n";
    }
    // With per_listener_settings false, the user rules written at the end hold for both listeners.
    config << "persistence false\n"
           << "per_listener_settings false\n"
           << "log_type error\nlog_type warning\n"
           << "listener " << m_port << " 127.0.0.1\n";
    if (options.tls) {
        m_tlsPort = FreeLoopbackPort();
        // The TLS options apply to the listener named last before them, so they must stay behind
        // this line.
        config << "listener " << m_tlsPort << " 127.0.0.1\n"
               << "cafile " << options.tls->caCertificate.string() << '\n'
               << "certfile " << options.tls->serverCertificate.string() << '\n'
               << "keyfile " << options.tls->serverKey.string() << '\n';
        if (options.requireClientCertificate) {
            config << "require_certificate true\n";
        }
    }
    if (options.user) {
        // -c creates the file anew, and -b takes the password from the command line instead of
        // prompting for it.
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
    // Without TLS m_tlsPort is 0 and the second wait is skipped. Each wait has its own limit, so
    // with TLS a failing start can take about 20 s.
    return m_process->Started() && PortAccepts(m_port, kStartLimit) &&
           (m_tlsPort == 0 || PortAccepts(m_tlsPort, kStartLimit));
}

// Does nothing without a process, so Restart() also works as a first start.
void BrokerProcess::Stop() {
    if (m_process) {
        m_process->Signal(SIGTERM);
        // A paused broker takes the signal once it goes on.
        m_process->Signal(SIGCONT);
        m_process->Finish();
        m_process.reset();
    }
}

void BrokerProcess::Pause() {
    m_process->Signal(SIGSTOP);
}

void BrokerProcess::Resume() {
    m_process->Signal(SIGCONT);
}
