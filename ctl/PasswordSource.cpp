// SPDX-License-Identifier: MIT
#include "ctl/PasswordSource.h"

#include <cstdlib>

#include "ctl/LineInput.h"
#include "ctl/PasswordFile.h"

namespace zr715ctl {

// A named file settles the matter: PasswordFromFile's answer goes back as it is. The checks below
// apply to the other three sources, which share one LineRead.
PasswordOutcome ObtainPassword(const std::string& passwordFile) {
    if (!passwordFile.empty()) {
        return PasswordFromFile(passwordFile);
    }
    LineRead read;
    std::string source;
    // A variable that is set but empty still enters this branch, so it is reported as empty
    // instead of falling through to a prompt.
    if (const char* fromEnvironment = std::getenv(kPasswordVariable)) {
        read.line = fromEnvironment;
        read.tooLong = read.line.size() > kLongestPassword;
        source = std::string(kPasswordVariable) + " is empty";
    } else if (StandardInputIsTerminal()) {
        read = PromptWithoutEcho("Password: ", kLongestPassword);
        source = "none was typed";
    } else {
        read = ReadFirstLine(kLongestPassword);
        source = std::string(kPasswordVariable) + " is not set and standard input gave none";
    }
    if (read.line.empty() && !read.tooLong) {
        return {std::nullopt, "no password: " + source};
    }
    if (read.tooLong) {
        return {std::nullopt,
                "the password is longer than " + std::to_string(kLongestPassword) + " bytes"};
    }
    // Nothing is trimmed here: a variable holding "abc\n" is refused, not shortened to "abc".
    if (read.line.find_first_of("\r\n") != std::string::npos) {
        return {std::nullopt, "the password cannot hold CR or LF"};
    }
    return {read.line, {}};
}

}  // namespace zr715ctl
