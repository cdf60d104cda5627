// SPDX-License-Identifier: MIT
#include "bridge/SecretSource.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace zr715bridge {
namespace {

// Reads a secret from a file or the environment and refuses one with a line break, returning
// either the secret or the problem.
SecretOutcome Checked(std::string secret) {
    if (secret.find_first_of("\r\n") != std::string::npos) {
        return {std::nullopt, "holds a line break (CR or LF)"};
    }
    return {std::move(secret), {}};
}

}  // namespace

SecretOutcome ReadSecretFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, "cannot read " + path + ": " + std::strerror(errno)};
    }
    std::string line;
    // Drops the LF but not a CR before it, so a first line ending in CRLF is refused.
    std::getline(file, line);
    return Checked(std::move(line));
}

SecretOutcome ReadSecretVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return {std::nullopt, "the environment variable " + name + " is not set"};
    }
    return Checked(value);
}

}  // namespace zr715bridge
