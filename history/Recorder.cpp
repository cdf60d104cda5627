// SPDX-License-Identifier: MIT
#include "history/Recorder.h"

namespace history {

// Writes readings to a RowFile as they come, where holding a file is itself the recording state;
// Start opens it, Record appends to it, and a failed write ends in Fail.
bool Recorder::Start(const std::string& path) {
    m_error.clear();
    m_file = RowFile::Create(path, &m_error);
    if (m_file && !m_file->Append(kCsvHeader)) {
        Fail();
    }
    return Recording();
}

void Recorder::Record(int channel, const Sample& sample, const ChannelNames& names) {
    if (m_file && !m_file->Append(CsvRow(channel, sample, names))) {
        Fail();
    }
}

void Recorder::Fail() {
    // Copied first, because the reset destroys the file together with its error text.
    m_error = m_file->Error();
    m_file.reset();
}

}  // namespace history
