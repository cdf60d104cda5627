// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "tests/support/StreamHandle.h"

// One end of a pipe or an open file, to give a program as its standard input or output; closed
// when this ends. One implementation per system, in the folder named for it.
class StreamEnd {
  public:
    StreamEnd() = default;
    explicit StreamEnd(StreamHandle handle) : m_handle(handle) {}
    ~StreamEnd() { Close(); }
    StreamEnd(StreamEnd&& other) noexcept : m_handle(other.m_handle) { other.m_handle = kNoStream; }
    StreamEnd& operator=(StreamEnd&& other) noexcept {
        if (this != &other) {
            Close();
            m_handle = other.m_handle;
            other.m_handle = kNoStream;
        }
        return *this;
    }
    StreamEnd(const StreamEnd&) = delete;
    StreamEnd& operator=(const StreamEnd&) = delete;

    bool Open() const { return m_handle != kNoStream; }
    StreamHandle Handle() const { return m_handle; }
    void Close();

  private:
    StreamHandle m_handle = kNoStream;
};

struct PipeEnds {
    StreamEnd read;
    StreamEnd write;
};
// A pipe; both ends closed (not Open) when it could not be made.
PipeEnds MakePipe();

// `path` opened as a shell's `>>` opens it, or for reading as `<` does; not Open when it cannot be.
StreamEnd OpenForAppending(const std::filesystem::path& path);
StreamEnd OpenForReading(const std::filesystem::path& path);

// One of Linux's devices (`zero`: endless zeros; `full`: every write fails as on a full disk) as
// this system reaches it: /dev/<name>, or under Wine through its drive for the Linux root;
// nullopt where there is no such device.
std::optional<std::filesystem::path> LinuxDevice(std::string_view name);
