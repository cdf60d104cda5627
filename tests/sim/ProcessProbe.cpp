// SPDX-License-Identifier: MIT
#include "ProcessProbe.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads figures about a process from its text files under /proc: processor time from the single
// line of stat, memory from the line of status that starts with a given key. A file that cannot be
// opened yields no text, so the callers end in nullopt without a separate check.
std::string ProcPath(pid_t pid, const char* name) {
    return "/proc/" + std::to_string(pid) + "/" + name;
}

std::optional<std::size_t> StatusKiB(pid_t pid, const std::string& key) {
    std::ifstream status(ProcPath(pid, "status"));
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a key from matching a longer name that starts with it.
        if (line.starts_with(key + ":")) {
            // stoul skips the blanks before the number and stops at the unit.
            return std::stoul(line.substr(key.size() + 1));  // "VmRSS:     1234 kB"
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::chrono::milliseconds> ProcessorTime(pid_t pid) {
    std::ifstream file(ProcPath(pid, "stat"));
    std::string stat;
    std::getline(file, stat);
    // The command name in parentheses may hold spaces; fields 14 and 15 (utime, stime)
    // count from the closing parenthesis, which is field 2.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    // Skips fields 3 to 13, eleven in all, so that utime is read next.
    for (int field = 3; field < 14; ++field) {
        fields >> skipped;
    }
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system)) {
        return std::nullopt;
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // Multiplied before dividing: at 100 ticks per second, 7 ticks give 70 ms, where dividing
    // first would give 0.
    return std::chrono::milliseconds((user + system) * 1000 / ticksPerSecond);
}

std::optional<std::size_t> ResidentKiB(pid_t pid) {
    return StatusKiB(pid, "VmRSS");
}

std::optional<std::size_t> PeakResidentKiB(pid_t pid) {
    return StatusKiB(pid, "VmHWM");
}
