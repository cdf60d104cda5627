// SPDX-License-Identifier: MIT
#include "ctl/ResultOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zr715ctl {
namespace {

constexpr mode_t kFileMode = 0644;

bool HoldsData(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

}  // namespace

ResultOutput::ResultOutput(std::string path) : m_path(std::move(path)) {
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
    while (!Failed() && !text.empty()) {
        const ssize_t written = write(m_fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            m_atStart = false;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{m_fd, POLLOUT, 0};
            poll(&room, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            Fail("write", written == 0 ? EIO : errno);
        }
    }
    return !Failed();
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
}

void ResultOutput::Fail(std::string_view what, int error) {
    m_problem = "cannot " + std::string(what) + " " +
                (m_path.empty() ? std::string("standard output") : m_path) + ": " +
                std::strerror(error);
}

}  // namespace zr715ctl
