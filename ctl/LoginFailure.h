// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ctl/Connection.h"
#include "ctl/CtlOptions.h"

namespace zr715ctl {

// A connection that did not get as far as the login: its exit code and what to tell the user.
struct LoginFailure {
    int exitCode;
    std::string message;
};

// For every outcome of Connection::Open but LoggedIn and Interrupted. A refusal quotes the
// module's answer, escaped, so that a greeting that came too late shows for what it is; no answer
// at all is no refusal, and counts as a missing reply.
LoginFailure DescribeFailure(Connection::Start start, const CtlOptions& options,
                             const std::string& answer);

}  // namespace zr715ctl
