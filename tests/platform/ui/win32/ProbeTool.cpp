// SPDX-License-Identifier: MIT
#include "tests/platform/ui/win32/ProbeTool.h"

#include <commctrl.h>

namespace {

using platform::StripControlKind;

constexpr platform::StripControl kStrip[] = {
    {ProbeTool::kFindLabel, StripControlKind::Label, "Find:", 0, nullptr},
    {ProbeTool::kFindEdit, StripControlKind::Edit, "", 12, "Text to find"},
    {ProbeTool::kPause, StripControlKind::CheckBox, "Pause", 0, nullptr},
    {ProbeTool::kSave, StripControlKind::PushButton, "Save...", 0, "Save the list"},
};

constexpr platform::SettingsPlace kPlace{"quorvel-tests", "tools", "tools",
                                         ProbeTool::kRegistryKey};

// The two layouts differ in their body and nothing else, so tests of a drawing and of a list see
// the same strip, size and kept place.
constexpr platform::ToolWindowLayout LayoutWith(platform::ToolBody body) {
    return {"Probe", kStrip, body, "Probe body", ProbeTool::kInitialSize, kPlace, "probe"};
}
constexpr platform::ToolWindowLayout kDrawingLayout = LayoutWith(platform::ToolBody::Drawing);
constexpr platform::ToolWindowLayout kListLayout = LayoutWith(platform::ToolBody::List);

}  // namespace

// Any body other than Drawing gets the list layout.
ProbeTool::ProbeTool(platform::ToolBody body)
    : ToolWindow(body == platform::ToolBody::Drawing ? kDrawingLayout : kListLayout) {}

void ProbeTool::ClearKeptPlace() {
    // Removes the key with everything below it. The result is ignored, so calling it when nothing
    // has been kept does no harm.
    RegDeleteTreeA(HKEY_CURRENT_USER, kRegistryKey);
}

std::vector<std::string> ProbeTool::KeptPlace() {
    std::vector<std::string> values;
    for (const char* name : {"probex", "probey", "probewidth", "probeheight"}) {
        char data[32] = {};
        // RegGetValueA overwrites the size with the length it read, so it must start afresh for
        // each value.
        DWORD size = sizeof data;
        if (RegGetValueA(HKEY_CURRENT_USER, kRegistryKey, name, RRF_RT_REG_SZ, nullptr, data,
                         &size) != ERROR_SUCCESS) {
            // One value that is missing, too long or not a string makes the whole place count as
            // not kept.
            return {};
        }
        values.emplace_back(data);
    }
    return values;
}

// Tries the drawing's window class first and then the list view's, so callers need not know which
// body was chosen.
HWND ProbeTool::Body() const {
    const HWND drawing = FindWindowExA(Window(), nullptr, "QuorvelToolDrawing", nullptr);
    return drawing != nullptr ? drawing : FindWindowExA(Window(), nullptr, WC_LISTVIEWA, nullptr);
}

void ProbeTool::OnPaint(platform::Canvas& canvas) {
    // Calling an empty std::function throws, so a test that sets no painter gets a blank body.
    if (paint) {
        paint(canvas);
    }
}

std::string ProbeTool::RowText(std::size_t row) const {
    rowsAsked.push_back(row);
    // With firstRowNumber 100, row 3 reads "row 103". Changing that number shows whether texts are
    // asked for again.
    return "row " + std::to_string(firstRowNumber + row);
}
