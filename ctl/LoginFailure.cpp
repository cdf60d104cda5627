// SPDX-License-Identifier: MIT
#include "ctl/LoginFailure.h"

#include "ctl/ExitCode.h"
#include "text/TerminalText.h"

namespace zr715ctl {

// Maps a failed start to an exit code and a message, escaping the module's answer before it is
// quoted.
LoginFailure DescribeFailure(Connection::Start start, const CtlOptions& options,
                             const std::string& answer) {
    switch (start) {
        case Connection::Start::LoginRefused:
            return {kExitLoginRefused, "login refused: \"" + zr715::TerminalText(answer) + "\""};
        case Connection::Start::NoLoginAnswer:
            return {kExitReplyMissing, "no answer to the login within " +
                                           std::to_string(options.replyLimit.count()) + " ms"};
        case Connection::Start::CannotConnect:
        case Connection::Start::LoggedIn:
        case Connection::Start::Interrupted:
            break;
    }
    // A failed lookup and a failed connect end here alike. Host `relay` and port 4000 give "cannot
    // connect to relay:4000". The other two outcomes are not meant to be passed in.
    return {kExitCannotConnect,
            "cannot connect to " + options.address + ":" + std::to_string(options.port)};
}

}  // namespace zr715ctl
