// SPDX-License-Identifier: MIT
#include "ctl/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/net/SocketIo.h"

namespace zr715ctl {
namespace {

// Writes results to standard output or to a named file opened for appending, through one
// descriptor class. An empty path marks standard output, and that also decides whether the
// destructor closes the descriptor. A write ends as done, stopped or failed and reports how many
// bytes got out, a count that TakeBack can cut off again from a regular file.
constexpr mode_t kFileMode = 0644;

class DescriptorFile final : public OutputFile {
  public:
    // `path`: the name `fd` was opened by, which this closes; empty for standard output.
    DescriptorFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~DescriptorFile() override {
        if (!m_path.empty()) {
            close(m_fd);
        }
    }
    DescriptorFile(const DescriptorFile&) = delete;
    DescriptorFile& operator=(const DescriptorFile&) = delete;

    bool HoldsData() const override {
        struct stat status {};
        return fstat(m_fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    }

    // Read through a descriptor of its own: this one only writes.
    bool EndsMidLine() const override {
        // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO. Standard
        // output's empty path does not open, so the answer there is false.
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        struct stat status {};
        char last = '\n';
        // Reads the byte at size - 1: for "a\nb" that is offset 2, 'b', so the file ends mid-line;
        // for "a\n" it is the LF.
        const bool midLine = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                             status.st_size > 0 && pread(fd, &last, 1, status.st_size - 1) == 1 &&
                             last != '\n';
        close(fd);
        return midLine;
    }

    // Waits for room before each write of at most PIPE_BUF bytes, which a pipe with room then
    // takes without blocking: so a stop is seen even while a reader has stopped reading.
    Written Write(std::string_view bytes, platform::SocketHandle stop) override {
        std::size_t written = 0;
        while (written < bytes.size()) {
            std::array<pollfd, 2> ready{pollfd{m_fd, POLLOUT, 0}, pollfd{stop, POLLIN, 0}};
            // An interrupted poll is no failure: the signal may be the stop itself, which is
            // looked at next.
            if (poll(ready.data(), ready.size(), -1) < 0 && errno != EINTR) {
                return {Outcome::Failed, written, std::strerror(errno)};
            }
            if (platform::HasInput(stop)) {
                return {Outcome::Stopped, written, {}};
            }
            // Any event will do, not just POLLOUT: after POLLERR or POLLHUP the write is tried,
            // and its errno becomes the reported reason.
            if (ready[0].revents == 0) {
                continue;
            }
            const std::size_t size = std::min<std::size_t>(bytes.size() - written, PIPE_BUF);
            const ssize_t count = write(m_fd, bytes.data() + written, size);
            // A write may take less than it was offered, and the next round goes on from there.
            // With a PIPE_BUF of 4096, 10000 bytes take at least three writes: 4096, 4096 and
            // 1808.
            if (count > 0) {
                written += static_cast<std::size_t>(count);
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                // A count of 0 sets no errno, so EIO stands in for it.
                return {Outcome::Failed, written, std::strerror(count == 0 ? EIO : errno)};
            }
        }
        return {Outcome::Done, written, {}};
    }

    void TakeBack(std::size_t bytes) override {
        struct stat status {};
        if (fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            return;
        }
        // Never cuts below empty: of 100 bytes, taking back 30 leaves 70 and taking back 130
        // leaves 0. It counts from the present end, so call it before anything more is appended.
        const off_t end = status.st_size - static_cast<off_t>(std::min<std::size_t>(
                                               bytes, static_cast<std::size_t>(status.st_size)));
        [[maybe_unused]] const int cut = ftruncate(m_fd, end);
    }

    bool NameMoved() const override { return false; }

  private:
    int m_fd;
    std::string m_path;
};

}  // namespace

std::unique_ptr<OutputFile> StandardOutputFile() {
    return std::make_unique<DescriptorFile>(STDOUT_FILENO, std::string());
}

OpenedFile OpenOutputFile(const std::string& path) {
    // O_APPEND keeps what the file holds and puts each write at its current end, also after
    // TakeBack has shortened it.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        return {nullptr, std::strerror(errno)};
    }
    return {std::make_unique<DescriptorFile>(fd, path), {}};
}

}  // namespace zr715ctl
