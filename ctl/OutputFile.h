// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/SocketHandle.h"

namespace zr715ctl {

// The system's side of ResultOutput: standard output, or a file opened by name for appending.
// One implementation per system, in the folder named for it.
class OutputFile {
  public:
    enum class Outcome { Done, Stopped, Failed };
    struct Written {
        Outcome outcome;
        std::size_t count;  // bytes that went out, a part of them when not Done
        std::string error;  // the system's reason when Failed
    };

    virtual ~OutputFile() = default;

    // A regular file that holds data (no CSV header belongs at its start).
    virtual bool HoldsData() const = 0;
    // A regular file whose last byte is no line end: left so by another program.
    virtual bool EndsMidLine() const = 0;
    // Writes all of `bytes`, each as soon as there is room. A write that has to wait for room (a
    // reader that takes nothing) gives up, Stopped, once `stop` is readable; so does every write
    // from then on.
    virtual Written Write(std::string_view bytes, platform::SocketHandle stop) = 0;
    // Cuts the last `bytes` off a regular file; a pipe or a terminal cannot take anything back.
    virtual void TakeBack(std::size_t bytes) = 0;
    // The name it was opened by no longer names it: a log rotator renamed or deleted it. Only
    // where nothing else tells of that (Windows); on POSIX systems logrotate sends SIGHUP, and
    // following the name on our own would race its creation of the new file, so never there.
    virtual bool NameMoved() const = 0;
};

// Standard output, which stays open after it.
std::unique_ptr<OutputFile> StandardOutputFile();

struct OpenedFile {
    std::unique_ptr<OutputFile> file;  // empty when it could not be opened
    std::string error;                 // the system's reason then
};
// `path` for appending, created when missing (0644 less the umask on POSIX systems); others may
// read, rename or delete it while it is open.
OpenedFile OpenOutputFile(const std::string& path);

}  // namespace zr715ctl
