// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "history/CsvExport.h"
#include "history/RowFile.h"
#include "history/Sample.h"

namespace history {

// Readings as they come, one CSV row each, into a file begun with the header. Rows are whole or
// not there at all: a failed write (a full disk) stops the recording and says why.
class Recorder {
  public:
    // `path` created or emptied, its header written. False with the reason in Error().
    bool Start(const std::string& path);
    void Stop() { m_file.reset(); }
    bool Recording() const { return m_file != nullptr; }

    // A row when recording; a failed write stops the recording (Error() says why).
    void Record(int channel, const Sample& sample, const ChannelNames& names);

    // Why the recording could not start or stopped by itself; empty when it did not.
    const std::string& Error() const { return m_error; }

  private:
    void Fail();

    std::unique_ptr<RowFile> m_file;
    std::string m_error;
};

}  // namespace history
