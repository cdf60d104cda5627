// SPDX-License-Identifier: MIT
#include "sim/PasswordChoice.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <string_view>

namespace zr715sim {
namespace {

// Settles on one password by trying the sources in a fixed order and stopping at the first that
// applies. A file that was named but cannot be read is an error, with no fall through to the next
// source. Whatever the source, the result passes the same check for line breaks.
constexpr std::size_t kMadeUpLength = 6;

std::string RandomPassword() {
    // No 0, 1, l or o: read aloud or copied by hand, none is taken for another.
    static constexpr std::string_view kAlphabet = "abcdefghijkmnpqrstuvwxyz23456789";
    std::random_device entropy;
    // Both bounds are inclusive, hence the -1: the 32 characters have indexes 0 to 31.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string password;
    for (std::size_t i = 0; i < kMadeUpLength; ++i) {
        password += kAlphabet[pick(entropy)];
    }
    return password;
}

std::optional<std::string> FirstLine(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    // On an empty file getline fails but sets eof, so the result is an empty line; only a file
    // that fails to open or breaks off in a read error gives nullopt.
    if (!file || (!std::getline(file, line) && !file.eof())) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace

std::optional<PasswordChoice> ChoosePassword(const std::optional<std::string>& given,
                                             const std::optional<std::string>& file,
                                             std::string* error) {
    PasswordChoice choice;
    const char* variable = std::getenv(kPasswordVariable);
    // Being given is what counts, not the content: an empty string here still wins over the file
    // and the variable.
    if (given) {
        choice.password = *given;
    } else if (file) {
        const std::optional<std::string> line = FirstLine(*file);
        if (!line) {
            *error = "cannot read the password file " + *file;
            return std::nullopt;
        }
        choice.password = *line;
    } else if (variable != nullptr && *variable != '\0') {
        choice.password = variable;
    } else {
        choice = {RandomPassword(), true};
    }
    // LineAssembler cuts lines at the LF, so a password holding one could not equal any line it
    // hands over.
    if (choice.password.find_first_of("\r\n") != std::string::npos) {
        *error = "the password cannot hold a line break";
        return std::nullopt;
    }
    return choice;
}

}  // namespace zr715sim
