// SPDX-License-Identifier: MIT
#include "ChildProcess.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Polls the kernel's list of a process's children until one of them runs the wanted program, and
// gives up with 0 after kChildLimit.
constexpr auto kChildLimit = 5s;
constexpr auto kLookAgain = 20ms;

}  // namespace

pid_t ChildRunning(pid_t parent, const std::filesystem::path& program) {
    const std::string task = std::to_string(parent);
    const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Lists the children started by the parent's main thread, whose thread id equals the
        // process id.
        std::ifstream children("/proc/" + task + "/task/" + task + "/children");
        for (pid_t child; children >> child;) {
            std::error_code error;
            const std::filesystem::path runs =
                std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
            // A child that has ended meanwhile sets `error` and is passed over. equivalent()
            // compares the files, not the spelling of their paths.
            if (!error && std::filesystem::equivalent(runs, program, error)) {
                return child;
            }
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    return 0;
}
