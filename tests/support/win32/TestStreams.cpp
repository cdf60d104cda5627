// SPDX-License-Identifier: MIT
#include "tests/support/TestStreams.h"

#include <windows.h>

#include <string>

#include "tests/support/RunningUnderWine.h"

void StreamEnd::Close() {
    if (m_handle != kNoStream) {
        CloseHandle(m_handle);
        m_handle = kNoStream;
    }
}

// Not inheritable: a child gets only the handles it is given as its standard streams.
PipeEnds MakePipe() {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, 0)) {
        return {};
    }
    return {StreamEnd(read), StreamEnd(write)};
}

namespace {

StreamEnd OpenFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    const HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return StreamEnd(handle == INVALID_HANDLE_VALUE ? kNoStream : handle);
}

}  // namespace

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end, as cmd's `>>` has it.
StreamEnd OpenForAppending(const std::filesystem::path& path) {
    return OpenFile(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE, OPEN_ALWAYS);
}

StreamEnd OpenForReading(const std::filesystem::path& path) {
    return OpenFile(path, GENERIC_READ, OPEN_EXISTING);
}

// Wine shows the Linux root as drive Z:.
std::optional<std::filesystem::path> LinuxDevice(std::string_view name) {
    if (!RunningUnderWine()) {
        return std::nullopt;
    }
    return std::filesystem::path("Z:/dev") / name;
}
