// SPDX-License-Identifier: MIT
#include "history/FileExport.h"

#include <memory>

#include "history/RowFile.h"
#include "history/TrafficText.h"

namespace history {
namespace {

// Rows go out in chunks of about this many bytes, each a whole number of rows.
constexpr std::size_t kChunkBytes = 64 * 1024;

// Gathers rows in memory and passes them to a RowFile a chunk at a time. Once a write has failed,
// Add's false tells the caller to stop, and Finish must still be called, both to write the last
// part chunk and to get the reason.
class ChunkedWriter {
  public:
    explicit ChunkedWriter(const std::string& path) : m_file(RowFile::Create(path, &m_error)) {}

    bool Add(const std::string& row) {
        m_chunk += row;
        // The row is added before the test, so no row is split: 65,500 bytes plus a row of 50 go
        // out together as 65,550.
        return m_chunk.size() < kChunkBytes || Flush();
    }
    std::optional<std::string> Finish() {
        // After an earlier failure this fails again, as RowFile remembers its error; an empty
        // chunk succeeds without writing.
        if (m_file && !Flush()) {
            return m_file->Error();
        }
        return m_file ? std::nullopt : std::optional<std::string>(m_error);
    }

  private:
    bool Flush() {
        if (!m_file || !m_file->Append(m_chunk)) {
            return false;
        }
        m_chunk.clear();
        return true;
    }

    // Declared before m_file, whose initializer writes a failed creation's reason into it.
    std::string m_error;
    std::unique_ptr<RowFile> m_file;
    std::string m_chunk;
};

}  // namespace

std::optional<std::string> SaveHistoryCsv(const ChannelHistory& history, const ChannelNames& names,
                                          const std::string& path) {
    ChunkedWriter writer(path);
    if (writer.Add(std::string(kCsvHeader))) {
        // A stop needs no handling here, since Finish reports the cause.
        ForEachCsvRow(history, names, [&](const std::string& row) { return writer.Add(row); });
    }
    return writer.Finish();
}

std::optional<std::string> SaveTrafficText(const TrafficLog& log, const ChannelNames& names,
                                           const std::string& path) {
    ChunkedWriter writer(path);
    for (std::size_t i = 0; i < log.Size(); ++i) {
        if (!writer.Add(TrafficTextLine(log, log.At(i), names))) {
            break;
        }
    }
    return writer.Finish();
}

}  // namespace history
