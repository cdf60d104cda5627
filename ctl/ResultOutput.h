// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ctl/OutputFile.h"
#include "platform/net/SocketHandle.h"

namespace zr715ctl {

// Where results go: standard output, or a file opened for appending (watch --output). Every Write
// goes to the system at once, so a record is on disk as soon as it is written. Records are lines;
// a file never keeps half of one: when a write fails (a full disk, a closed pipe: SIGPIPE is
// expected to be ignored), the file is cut back to the end of the last whole record, and the
// failure is kept with its reason.
class ResultOutput {
  public:
    // `path`, created when missing; check Failed() after. An empty path is standard output, which
    // stays open when this ends. Once `stop` is readable, a write that cannot go on at once gives
    // up (see Stopped).
    explicit ResultOutput(std::string path = {}, platform::SocketHandle stop = platform::kNoSocket);
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    // Writes all of `text`, whole lines; false once anything failed or a stop cut it short.
    bool Write(std::string_view text);
    // Nothing written since it was opened, and it was then empty or no regular file at all (a
    // pipe, a terminal): where a CSV header belongs.
    bool AtStart() const { return m_atStart; }
    // The file opened again by its name, after a log rotator has moved it away; nothing for
    // standard output. Failed() tells whether it could be opened.
    void Reopen();
    // The file's name no longer names the file written to (see OutputFile::NameMoved).
    bool NameMoved() const { return !m_path.empty() && m_file && m_file->NameMoved(); }

    bool Failed() const { return !m_problem.empty(); }
    // Why, as "cannot write <name>: <reason>".
    const std::string& Problem() const { return m_problem; }
    // A stop came while a write waited for room (a reader that does not read): the lines of that
    // write and every later one are dropped.
    bool Stopped() const { return m_stopped; }
    // Lines given to Write that never went out because of a stop.
    std::size_t DroppedLines() const { return m_droppedLines; }

  private:
    void Open();
    bool WriteAll(std::string_view text, std::size_t* written);
    void Fail(std::string_view what, const std::string& reason);

    std::string m_path;  // empty: standard output
    std::unique_ptr<OutputFile> m_file;
    platform::SocketHandle m_stop;
    bool m_atStart = true;
    bool m_needsLineEnd = false;  // the file ended without one when it was opened
    bool m_stopped = false;
    std::size_t m_droppedLines = 0;
    std::string m_problem;
};

}  // namespace zr715ctl
