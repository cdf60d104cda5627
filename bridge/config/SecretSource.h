// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zr715bridge {

// A password file is a credential of a line or two, never more.
inline constexpr std::size_t kLargestSecretFile = 1024;

struct SecretOutcome {
    std::optional<std::string> secret;  // empty: see `problem`
    std::string problem;
};

// The first line of the file, without its LF. The file must be a regular file of 1 to
// kLargestSecretFile bytes (see ReadSmallFile); an empty first line, or one holding CR (it would
// split the line it is sent on), is a problem too.
SecretOutcome ReadSecretFile(const std::string& path);
// The value of the environment variable; unset, empty, longer than kLargestSecretFile or
// holding CR or LF is a problem.
SecretOutcome ReadSecretVariable(const std::string& name);

}  // namespace zr715bridge
