// SPDX-License-Identifier: MIT
#include "tests/support/TestStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

// Opens pipes and files as close-on-exec descriptors held by StreamEnd, with kNoStream for a file
// that fails to open. Close resets the handle, so a second call does nothing.
void StreamEnd::Close() {
    if (m_handle != kNoStream) {
        close(m_handle);
        m_handle = kNoStream;
    }
}

PipeEnds MakePipe() {
    int ends[2];
    // The flag is set as the ends are made, so a child started meanwhile on another thread cannot
    // keep them past its exec.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return {};
    }
    return {StreamEnd(ends[0]), StreamEnd(ends[1])};
}

StreamEnd OpenForAppending(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return StreamEnd(fd >= 0 ? fd : kNoStream);
}

StreamEnd OpenForReading(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return StreamEnd(fd >= 0 ? fd : kNoStream);
}

std::optional<std::filesystem::path> LinuxDevice(std::string_view name) {
    return std::filesystem::path("/dev") / name;
}
