// SPDX-License-Identifier: MIT
#include "history/RowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace history {
namespace {

// Windows has no O_CLOEXEC, and no child processes inherit our descriptors there.
#ifdef O_CLOEXEC
constexpr int kCloseOnExec = O_CLOEXEC;
#else
// Zero adds nothing when combined with the other open flags.
constexpr int kCloseOnExec = 0;
#endif

// O_BINARY keeps Windows from writing CR before each LF; POSIX systems have no such flag.
#ifdef O_BINARY
constexpr int kBinary = O_BINARY;
#else
constexpr int kBinary = 0;
#endif

}  // namespace

std::unique_ptr<RowFile> RowFile::Create(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kCloseOnExec | kBinary, 0644);
    if (fd < 0) {
        *error = FileProblem(path, errno);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. An object exists only for
    // a descriptor that opened, which lets the destructor close it without a check.
    return std::unique_ptr<RowFile>(new RowFile(fd, path));
}

RowFile::~RowFile() {
    close(m_fd);
}

bool RowFile::Append(std::string_view rows) {
    if (!m_error.empty()) {
        return false;
    }
    std::size_t written = 0;
    // A write may take only part of the bytes: if 3,000 of 4,096 go out, the next turn asks for
    // the other 1,096, and its failure brings the real reason.
    while (written < rows.size()) {
        const auto count =
            write(m_fd, rows.data() + written, static_cast<unsigned>(rows.size() - written));
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        // A signal interrupted the call before it wrote anything, so it is simply tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // errno is read before the calls below can change it. A write that took nothing and set no
        // error counts as a full disk.
        m_error = FileProblem(m_path, count < 0 ? errno : ENOSPC);
        // m_size does not yet include this call's bytes, so it marks the end of the last complete
        // Append.
        if (written > 0 && ftruncate(m_fd, m_size) == 0) {
            // Cutting the file does not move the write position, which would otherwise stay past
            // the new end.
            lseek(m_fd, m_size, SEEK_SET);
        }
        return false;
    }
    m_size += static_cast<long long>(written);
    return true;
}

std::string FileProblem(const std::string& path, int error) {
    if (error == ENOSPC || error == EFBIG) {
        return "The disk is full: cannot write " + path + ".";
    }
    return "Cannot write " + path + ": " + std::strerror(error) + '.';
}

}  // namespace history
