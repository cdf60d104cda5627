// SPDX-License-Identifier: MIT
#include "ctl/ResultOutput.h"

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

constexpr mode_t kFileMode = 0644;

bool HoldsData(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

// A regular file whose last byte is no line end: left so by an older run or another program.
bool EndsMidLine(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    char last = '\n';
    const bool midLine = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
                         pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n';
    close(fd);
    return midLine;
}

std::size_t LineCount(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

ResultOutput::ResultOutput(std::string path, int stopFd)
    : m_path(std::move(path)), m_stopFd(stopFd) {
    if (m_path.empty()) {
        m_fd = STDOUT_FILENO;
        m_atStart = !HoldsData(m_fd);
    } else {
        Open();
    }
}

ResultOutput::~ResultOutput() {
    if (!m_path.empty() && m_fd >= 0) {
        close(m_fd);
    }
}

bool ResultOutput::Write(std::string_view text) {
    if (m_stopped) {
        m_droppedLines += LineCount(text);
        return false;
    }
    if (Failed()) {
        return false;
    }
    if (m_needsLineEnd) {
        std::size_t written = 0;
        if (!WriteAll("\n", &written)) {
            return false;
        }
        m_needsLineEnd = false;
    }
    std::size_t written = 0;
    if (WriteAll(text, &written)) {
        m_atStart = m_atStart && text.empty();
        return true;
    }
    const std::size_t wholeLines = text.substr(0, written).rfind('\n');
    const std::size_t kept = wholeLines == std::string_view::npos ? 0 : wholeLines + 1;
    if (m_stopped) {
        m_droppedLines += LineCount(text.substr(kept));
    }
    TakeBack(written - kept);
    m_atStart = m_atStart && kept == 0;
    return false;
}

void ResultOutput::Reopen() {
    if (m_path.empty() || Failed()) {
        return;
    }
    close(m_fd);
    Open();
}

void ResultOutput::Open() {
    m_fd = open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
    if (m_fd < 0) {
        Fail("open", errno);
        return;
    }
    m_atStart = !HoldsData(m_fd);
    m_needsLineEnd = EndsMidLine(m_path);
}

// Waits for room before each write of at most PIPE_BUF bytes, which a pipe with room then takes
// without blocking: so a stop is seen even while a reader has stopped reading.
bool ResultOutput::WriteAll(std::string_view text, std::size_t* written) {
    while (*written < text.size()) {
        std::array<pollfd, 2> ready{pollfd{m_fd, POLLOUT, 0}, pollfd{m_stopFd, POLLIN, 0}};
        if (poll(ready.data(), ready.size(), -1) < 0 && errno != EINTR) {
            Fail("write", errno);
            return false;
        }
        if (platform::HasInput(m_stopFd)) {
            m_stopped = true;
            return false;
        }
        if (ready[0].revents == 0) {
            continue;
        }
        const std::size_t size = std::min<std::size_t>(text.size() - *written, PIPE_BUF);
        const ssize_t count = write(m_fd, text.data() + *written, size);
        if (count > 0) {
            *written += static_cast<std::size_t>(count);
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            Fail("write", count == 0 ? EIO : errno);
            return false;
        }
    }
    return true;
}

// Takes back the last `partBytes` written: the start of a line that did not go out whole. A pipe or
// a terminal cannot take anything back; a regular file is cut.
void ResultOutput::TakeBack(std::size_t partBytes) {
    struct stat status {};
    if (partBytes == 0 || fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    const off_t end = status.st_size - static_cast<off_t>(std::min<std::size_t>(
                                           partBytes, static_cast<std::size_t>(status.st_size)));
    [[maybe_unused]] const int cut = ftruncate(m_fd, end);
}

void ResultOutput::Fail(std::string_view what, int error) {
    m_problem = "cannot " + std::string(what) + " " +
                (m_path.empty() ? std::string("standard output") : m_path) + ": " +
                std::strerror(error);
}

}  // namespace zr715ctl
