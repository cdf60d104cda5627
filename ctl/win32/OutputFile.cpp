// SPDX-License-Identifier: MIT
#include "ctl/OutputFile.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "ctl/win32/SystemText.h"
#include "platform/net/SocketIo.h"
#include "platform/net/SocketPoll.h"
#include "platform/net/WakeChannel.h"

namespace zr715ctl {
namespace {

// The most one WriteFile is given; a line is written on its own when it is shorter.
constexpr std::size_t kLargestWrite = 4096;

// What one write needs, shared between the caller and the thread that may do the write: the
// caller can leave the thread behind, blocked, at a stop.
struct PendingWrite {
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool atEnd = false;
    std::string bytes;
    std::atomic<std::size_t> written{0};
    std::atomic<DWORD> error{ERROR_SUCCESS};
    std::atomic<bool> abandoned{false};
    platform::WakeChannel done;
};

// Writes a line at a time, so that a stop leaves whole lines behind it; at the end of a disk
// file, as appending does on POSIX systems.
void WriteLines(PendingWrite& write) {
    std::string_view rest = write.bytes;
    while (!rest.empty() && !write.abandoned) {
        const std::size_t lineEnd = rest.find('\n');
        const std::size_t size =
            std::min(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1, kLargestWrite);
        OVERLAPPED endOfFile{};
        endOfFile.Offset = 0xFFFFFFFF;
        endOfFile.OffsetHigh = 0xFFFFFFFF;
        DWORD count = 0;
        if (!WriteFile(write.handle, rest.data(), static_cast<DWORD>(size), &count,
                       write.atEnd ? &endOfFile : nullptr)) {
            write.error = GetLastError();
            break;
        }
        rest.remove_prefix(count);
        write.written += count;
    }
    write.done.Notify();
}

class HandleFile final : public OutputFile {
  public:
    // `path`: the name `handle` was opened by, which this closes; empty for standard output.
    HandleFile(HANDLE handle, std::string path)
        : m_handle(handle),
          m_path(std::move(path)),
          m_disk(GetFileType(handle) == FILE_TYPE_DISK) {}
    ~HandleFile() override {
        if (!m_path.empty()) {
            CloseHandle(m_handle);
        }
    }
    HandleFile(const HandleFile&) = delete;
    HandleFile& operator=(const HandleFile&) = delete;

    bool HoldsData() const override { return Size() > 0; }

    bool EndsMidLine() const override {
        const LONGLONG size = Size();
        if (size <= 0) {
            return false;
        }
        OVERLAPPED lastByte{};
        lastByte.Offset = static_cast<DWORD>(size - 1);
        lastByte.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
        char last = '\n';
        DWORD count = 0;
        return ReadFile(m_handle, &last, 1, &count, &lastByte) && count == 1 && last != '\n';
    }

    // A disk file takes its bytes at once. A pipe or a console may keep a write waiting for its
    // reader, and no Windows wait takes both a blocked WriteFile and a socket: so the write runs on
    // a thread of its own, while this waits for it or for the stop.
    Written Write(std::string_view bytes, platform::SocketHandle stop) override {
        if (m_abandoned || platform::HasInput(stop)) {
            return {Outcome::Stopped, 0, {}};
        }
        auto write = std::make_shared<PendingWrite>();
        write->handle = m_handle;
        write->atEnd = m_disk;
        write->bytes = bytes;
        if (m_disk || !write->done.Valid()) {
            WriteLines(*write);
        } else {
            std::thread([write] { WriteLines(*write); }).detach();
            std::array<platform::PollEntry, 2> waiting{{
                {write->done.WaitHandle(), platform::kPollReadable},
                {stop, platform::kPollReadable},
            }};
            platform::PollSockets(waiting, std::chrono::milliseconds{-1});
            if (waiting[0].happened == 0) {
                write->abandoned = true;
                m_abandoned = true;
                if (!platform::HasInput(stop)) {
                    return {Outcome::Failed, write->written, "the wait for the write failed"};
                }
                return {Outcome::Stopped, write->written, {}};
            }
        }
        if (write->error != ERROR_SUCCESS) {
            return {Outcome::Failed, write->written, SystemText(write->error)};
        }
        return {Outcome::Done, write->written, {}};
    }

    void TakeBack(std::size_t bytes) override {
        const LONGLONG size = Size();
        if (size <= 0) {
            return;
        }
        LARGE_INTEGER end{};
        end.QuadPart = size - static_cast<LONGLONG>(std::min<ULONGLONG>(bytes, size));
        if (SetFilePointerEx(m_handle, end, nullptr, FILE_BEGIN)) {
            SetEndOfFile(m_handle);
        }
    }

    // Opened with FILE_SHARE_DELETE, the file may be renamed or deleted while held. Newer Windows
    // takes a deleted file's name away at once; older Windows keeps it until the last handle
    // closes, with the file marked for deletion and the name refusing to open. (Wine shows
    // neither: there a deleted file that another process holds stays as it was, name and all.)
    bool NameMoved() const override {
        if (m_path.empty()) {
            return false;
        }
        FILE_STANDARD_INFO standard{};
        if (GetFileInformationByHandleEx(m_handle, FileStandardInfo, &standard, sizeof standard) &&
            (standard.DeletePending || standard.NumberOfLinks == 0)) {
            return true;
        }
        const HANDLE named = CreateFileA(m_path.c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (named == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                   error == ERROR_ACCESS_DENIED;
        }
        BY_HANDLE_FILE_INFORMATION held{};
        BY_HANDLE_FILE_INFORMATION now{};
        const bool same = GetFileInformationByHandle(m_handle, &held) &&
                          GetFileInformationByHandle(named, &now) &&
                          held.dwVolumeSerialNumber == now.dwVolumeSerialNumber &&
                          held.nFileIndexHigh == now.nFileIndexHigh &&
                          held.nFileIndexLow == now.nFileIndexLow;
        CloseHandle(named);
        return !same;
    }

  private:
    // The size of a disk file; 0 for anything else.
    LONGLONG Size() const {
        LARGE_INTEGER size{};
        return m_disk && GetFileSizeEx(m_handle, &size) ? size.QuadPart : 0;
    }

    HANDLE m_handle;
    std::string m_path;
    bool m_disk;
    bool m_abandoned = false;  // a write was left waiting at a stop
};

}  // namespace

std::unique_ptr<OutputFile> StandardOutputFile() {
    return std::make_unique<HandleFile>(GetStdHandle(STD_OUTPUT_HANDLE), std::string());
}

OpenedFile OpenOutputFile(const std::string& path) {
    // Read access for the last byte (EndsMidLine); shared so that a log rotator can rename or
    // delete the file while it is written.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {nullptr, SystemText(GetLastError())};
    }
    return {std::make_unique<HandleFile>(handle, path), {}};
}

}  // namespace zr715ctl
