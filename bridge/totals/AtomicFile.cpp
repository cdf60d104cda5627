// SPDX-License-Identifier: MIT
#include "bridge/totals/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zr715bridge {
namespace {

// Replaces a file by filling a temporary one beside it and renaming that over the old name.
// WriteSynced clears the temporary name, creates the file, sets its owner, writes and syncs; only
// then does ReplaceFile rename it and sync the folder. A failing step ends the run with a message,
// and up to the rename the target keeps its old content.
constexpr std::string_view kTemporarySuffix = ".new";
constexpr mode_t kOwnerOnly = 0600;

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Fd() const { return m_fd; }

  private:
    int m_fd;
};

// Reads errno, so it has to run before any other call that may change it, close and unlink
// included.
std::string Failed(std::string_view what, const std::filesystem::path& path) {
    return "cannot " + std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write may take fewer bytes than offered: of 10 with 4 taken, the next round offers the last 6.
// An interrupted call is repeated.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Opening a FIFO to write waits until someone opens it to read, and a link leads elsewhere: the
// name is cleared and the file created exclusively, never opened as it was found.
std::optional<std::string> WriteSynced(const std::filesystem::path& path, std::string_view text,
                                       std::optional<FileOwner> owner) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        return Failed("remove", path);
    }
    const Descriptor file(open(path.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                               kOwnerOnly));
    struct stat status {};
    if (file.Fd() < 0 || fstat(file.Fd(), &status) != 0) {
        return Failed("create", path);
    }
    if (!S_ISREG(status.st_mode)) {
        return "cannot create " + path.string() + ": not a regular file";
    }
    if (owner && fchown(file.Fd(), owner->user, owner->group) != 0) {
        return Failed("set the owner of", path);
    }
    if (!WriteAll(file.Fd(), text)) {
        return Failed("write", path);
    }
    // Must come before the rename, or a power loss could leave the target's name on data that
    // never reached the disk.
    if (fsync(file.Fd()) != 0) {
        return Failed("sync", path);
    }
    return std::nullopt;
}

}  // namespace

std::string TemporaryName(std::string_view name) {
    return std::string(name) + std::string(kTemporarySuffix);
}

std::optional<std::string> ReplaceFile(const std::filesystem::path& directory,
                                       std::string_view name, std::string_view text,
                                       std::optional<FileOwner> owner) {
    const std::filesystem::path temporary = directory / TemporaryName(name);
    const std::filesystem::path target = directory / name;
    if (std::optional<std::string> problem = WriteSynced(temporary, text, owner)) {
        unlink(temporary.c_str());
        return problem;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        // Built before unlink, which may overwrite errno.
        std::string problem = Failed("rename over", target);
        unlink(temporary.c_str());
        return problem;
    }
    const Descriptor folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename has already happened: a failure here means the new content is in place but may
    // not outlast a power loss.
    if (folder.Fd() < 0 || fsync(folder.Fd()) != 0) {
        return Failed("sync", directory);
    }
    return std::nullopt;
}

}  // namespace zr715bridge
