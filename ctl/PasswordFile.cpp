// SPDX-License-Identifier: MIT
#include "ctl/PasswordFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zr715ctl {
namespace {

// Reads the password from the first line of a regular file of limited size. Each check returns its
// own problem text, which names the path but does not quote the content.
PasswordOutcome FileProblem(const std::string& path, const std::string& problem) {
    return {std::nullopt, "cannot read the password file " + path + ": " + problem};
}

}  // namespace

PasswordOutcome PasswordFromFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        return FileProblem(path, error.message());
    }
    // Checked before opening, since opening a named pipe could block until a writer appears.
    if (!fs::is_regular_file(status)) {
        return FileProblem(path, "not a regular file");
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return FileProblem(path, error.message());
    }
    const std::string tooLarge = "larger than " + std::to_string(kLargestPasswordFile) + " bytes";
    if (size > kLargestPasswordFile) {
        return FileProblem(path, tooLarge);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return FileProblem(path, "cannot open it");
    }
    // One byte past the limit shows a file that grew since its size was taken.
    std::string text(kLargestPasswordFile + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() counts as an error: a file shorter than the buffer ends the read with the eof and
    // fail bits set, which is the normal case.
    if (file.bad()) {
        return FileProblem(path, "read error");
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kLargestPasswordFile) {
        return FileProblem(path, tooLarge);
    }
    std::string line = text.substr(0, text.find('\n'));
    // A CR goes only when an LF followed it: "abc\r\n" gives "abc", while "abc\r" at the end of
    // the file keeps its CR and is refused below.
    if (line.size() < text.size() && line.ends_with('\r')) {
        line.pop_back();
    }
    if (line.empty()) {
        return {std::nullopt, "no password: the first line of " + path + " is empty"};
    }
    if (line.size() > kLongestPassword) {
        return {std::nullopt, "the password in " + path + " is longer than " +
                                  std::to_string(kLongestPassword) + " bytes"};
    }
    if (line.find('\r') != std::string::npos) {
        return {std::nullopt, "the password in " + path + " cannot hold CR or LF"};
    }
    return {line, {}};
}

}  // namespace zr715ctl
