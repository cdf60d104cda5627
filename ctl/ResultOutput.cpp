// SPDX-License-Identifier: MIT
#include "ctl/ResultOutput.h"

#include <algorithm>

namespace zr715ctl {
namespace {

std::size_t LineCount(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

ResultOutput::ResultOutput(std::string path, platform::SocketHandle stop)
    : m_path(std::move(path)), m_stop(stop) {
    if (m_path.empty()) {
        m_file = StandardOutputFile();
        m_atStart = !m_file->HoldsData();
    } else {
        Open();
    }
}

bool ResultOutput::Write(std::string_view text) {
    // After a stop no further write is tried; the lines are just counted for DroppedLines.
    if (m_stopped) {
        m_droppedLines += LineCount(text);
        return false;
    }
    if (Failed()) {
        return false;
    }
    // The file was found ending mid-line, so an LF goes first, or the new record would join that
    // remainder. The flag stays set until this write succeeds.
    if (m_needsLineEnd) {
        std::size_t written = 0;
        if (!WriteAll("\n", &written)) {
            return false;
        }
        m_needsLineEnd = false;
    }
    std::size_t written = 0;
    if (WriteAll(text, &written)) {
        m_atStart = m_atStart && text.empty();
        return true;
    }
    // Finds the end of the last whole line that went out. With text "a\nbc\n" and 3 bytes written,
    // the LF is at 1, so kept is 2: one byte is taken back and, on a stop, one line counts as
    // dropped. Without an LF in the written part, kept is 0.
    const std::size_t wholeLines = text.substr(0, written).rfind('\n');
    const std::size_t kept = wholeLines == std::string_view::npos ? 0 : wholeLines + 1;
    if (m_stopped) {
        m_droppedLines += LineCount(text.substr(kept));
    }
    if (written > kept) {
        m_file->TakeBack(written - kept);
    }
    m_atStart = m_atStart && kept == 0;
    return false;
}

void ResultOutput::Reopen() {
    if (m_path.empty() || Failed()) {
        return;
    }
    // The old file is let go before the name is opened again. If that fails, m_file stays null and
    // Failed() keeps Write away from it.
    m_file.reset();
    Open();
}

void ResultOutput::Open() {
    OpenedFile opened = OpenOutputFile(m_path);
    if (!opened.file) {
        Fail("open", opened.error);
        return;
    }
    m_file = std::move(opened.file);
    m_atStart = !m_file->HoldsData();
    m_needsLineEnd = m_file->EndsMidLine();
}

bool ResultOutput::WriteAll(std::string_view text, std::size_t* written) {
    // The count is passed on whatever the outcome, because Write needs it to cut back a partial
    // record.
    const OutputFile::Written result = m_file->Write(text, m_stop);
    *written = result.count;
    switch (result.outcome) {
        case OutputFile::Outcome::Done:
            return true;
        case OutputFile::Outcome::Stopped:
            m_stopped = true;
            return false;
        case OutputFile::Outcome::Failed:
            Fail("write", result.error);
            return false;
    }
    return false;
}

void ResultOutput::Fail(std::string_view what, const std::string& reason) {
    m_problem = "cannot " + std::string(what) + " " +
                (m_path.empty() ? std::string("standard output") : m_path) + ": " + reason;
}

}  // namespace zr715ctl
