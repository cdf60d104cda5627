// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace zr715bridge {

struct SecretOutcome {
    std::optional<std::string> secret;  // empty: see `problem`
    std::string problem;
};

// The first line of the file, without its LF. A file that cannot be read, or a secret holding
// CR (it would split the line it is sent on), gives a problem instead.
SecretOutcome ReadSecretFile(const std::string& path);
// The value of the environment variable; unset or holding CR or LF is a problem.
SecretOutcome ReadSecretVariable(const std::string& name);

}  // namespace zr715bridge
