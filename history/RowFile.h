// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace history {

// A file written in whole rows: each Append goes out in one write, and when the write fails or
// goes out in part (a full disk, a file-size limit) the file is cut back to its last whole row
// and every later Append fails too.
class RowFile {
  public:
    // `path` created, or emptied when it is there. On failure none, with the reason in *error.
    static std::unique_ptr<RowFile> Create(const std::string& path, std::string* error);
    ~RowFile();
    RowFile(const RowFile&) = delete;
    RowFile& operator=(const RowFile&) = delete;

    // False once a write has failed; Error() then says why, naming the file.
    bool Append(std::string_view rows);
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

  private:
    RowFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd;
    std::string m_path;
    long long m_size = 0;  // bytes of whole rows written
    std::string m_error;
};

// The reason a file operation failed, for the operator: a full disk said plainly.
std::string FileProblem(const std::string& path, int error);

}  // namespace history
