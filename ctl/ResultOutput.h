// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace zr715ctl {

// Where results go: standard output, or a file opened for appending (watch --output). Every
// Write goes to the system at once, so a line is on disk as soon as it is written; a failed write
// (a full disk, a closed pipe: SIGPIPE is expected to be ignored) is kept with its reason.
class ResultOutput {
  public:
    // `path`, created (0644 less the umask) when missing; check Failed() after. An empty path is
    // standard output, which stays open when this ends.
    explicit ResultOutput(std::string path = {});
    ~ResultOutput();
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    // Writes all of `text`; false once anything failed, now or before.
    bool Write(std::string_view text);
    // Nothing written since it was opened, and it was then empty or no regular file at all (a
    // pipe, a terminal): where a CSV header belongs.
    bool AtStart() const { return m_atStart; }
    // The file opened again by its name, after logrotate has moved it away; nothing for standard
    // output. Failed() tells whether it could be opened.
    void Reopen();

    bool Failed() const { return !m_problem.empty(); }
    // Why, as "cannot write <name>: <reason>".
    const std::string& Problem() const { return m_problem; }

  private:
    void Open();
    void Fail(std::string_view what, int error);

    std::string m_path;  // empty: standard output
    int m_fd = -1;
    bool m_atStart = true;
    std::string m_problem;
};

}  // namespace zr715ctl
