// SPDX-License-Identifier: MIT
#include "bridge/config/SecretSource.h"

#include <cstdlib>

#include "bridge/SmallFile.h"

namespace zr715bridge {
namespace {

// Fetches a password from a file or an environment variable. Each reader settles the faults of its
// own source first, then Checked applies the rules both share, and SecretProblem wraps a reason
// with no secret set. The messages worded here quote no part of the secret.
SecretOutcome SecretProblem(std::string text) {
    return {std::nullopt, std::move(text)};
}

SecretOutcome Checked(std::string secret, const std::string& where) {
    if (secret.empty()) {
        return SecretProblem(where + " holds no password");
    }
    if (secret.find_first_of("\r\n") != std::string::npos) {
        return SecretProblem("holds a line break (CR or LF)");
    }
    return {std::move(secret), {}};
}

}  // namespace

SecretOutcome ReadSecretFile(const std::string& path) {
    SmallFile file = ReadSmallFile(path, kLargestSecretFile);
    if (!file.text) {
        return SecretProblem(std::move(file.problem));
    }
    if (file.text->empty()) {
        return SecretProblem(path + " is empty");
    }
    // Without an LF, find gives npos and substr keeps the whole text. "abc\nnote" gives "abc";
    // "abc\r\n" gives "abc\r", which Checked refuses for its CR.
    return Checked(file.text->substr(0, file.text->find('\n')), path + "'s first line");
}

SecretOutcome ReadSecretVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return SecretProblem("the environment variable " + name + " is not set");
    }
    // Copied at once, as a later change to the environment may invalidate getenv's pointer.
    std::string secret(value);
    if (secret.size() > kLargestSecretFile) {
        return SecretProblem("the environment variable " + name + " is longer than " +
                             std::to_string(kLargestSecretFile) + " bytes");
    }
    return Checked(std::move(secret), "the environment variable " + name);
}

}  // namespace zr715bridge
