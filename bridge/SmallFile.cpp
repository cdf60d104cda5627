// SPDX-License-Identifier: MIT
#include "bridge/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zr715bridge {
namespace {

// Reads a whole file into memory up to a size limit, returning its text or a problem. The file is
// opened once, and its type and size are checked on that descriptor, so they belong to the file
// that is read.
constexpr std::size_t kChunk = 4096;

// Owns the descriptor, so every return from ReadSmallFile closes it; a copy would close it twice.
class OpenFile {
  public:
    // Non-blocking: opening a FIFO then returns at once instead of waiting for a writer.
    OpenFile(const std::string& path, Links links)
        : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                                      (links == Links::Refuse ? O_NOFOLLOW : 0))) {}
    ~OpenFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int Fd() const { return m_fd; }

  private:
    int m_fd;
};

SmallFile FileProblem(std::string text) {
    return {std::nullopt, std::move(text)};
}

}  // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t largest, Links links) {
    const OpenFile file(path, links);
    struct stat status {};
    // fstat runs only if the open worked, so errno belongs to whichever failed.
    if (file.Fd() < 0 || fstat(file.Fd(), &status) != 0) {
        return FileProblem("cannot read " + path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return FileProblem(path + " is not a regular file");
    }
    const std::string tooLarge = path + " is larger than " + std::to_string(largest) + " bytes";
    if (static_cast<std::size_t>(status.st_size) > largest) {
        return FileProblem(tooLarge);
    }
    std::string text;
    std::array<char, kChunk> chunk;
    // Reads on past `largest`, so that a file that grew since fstat is still caught.
    while (text.size() <= largest) {
        // With a limit of 10000, full chunks bring 4096, 8192, then 12288 bytes; the loop stops
        // there and the file is refused.
        const ssize_t got = read(file.Fd(), chunk.data(), chunk.size());
        // A signal interrupted the read before any data came, so it is simply repeated.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileProblem("cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    if (text.size() > largest) {
        return FileProblem(tooLarge);
    }
    return {std::move(text), {}};
}

}  // namespace zr715bridge
