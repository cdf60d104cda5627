// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ToolWindow.h"

// A tool window that keeps what it is told, with a strip of one control of each kind, for the
// tests that drive the real window. Its place is kept under a key of the tests' own, which
// ClearKeptPlace empties.
class ProbeTool : public platform::ToolWindow {
  public:
    enum Id { kFindLabel = 11, kFindEdit = 12, kPause = 13, kSave = 14 };
    static constexpr char kRegistryKey[] = "Software\\Quorvel tests\\Tool windows";
    static constexpr platform::PixelSize kInitialSize{480, 300};

    explicit ProbeTool(platform::ToolBody body);
    static void ClearKeptPlace();
    // The four numbers kept, as the registry holds them; empty when there are none.
    static std::vector<std::string> KeptPlace();

    HWND Window() const { return reinterpret_cast<HWND>(WindowHandle()); }
    HWND Control(int id) const { return GetDlgItem(Window(), id); }
    HWND Body() const;

    std::vector<int> commands;
    std::vector<int> edits;
    std::vector<platform::PointerEvent> pointer;
    mutable std::vector<std::size_t> rowsAsked;
    std::size_t firstRowNumber = 0;  // RowText(row) is "row <firstRowNumber + row>"
    std::function<void(platform::Canvas&)> paint;
    int closed = 0;

  protected:
    void OnCommand(int id) override { commands.push_back(id); }
    void OnEditChanged(int id) override { edits.push_back(id); }
    void OnPaint(platform::Canvas& canvas) override;
    void OnPointer(const platform::PointerEvent& event) override { pointer.push_back(event); }
    std::string RowText(std::size_t row) const override;
    void OnClosed() override { ++closed; }
};
