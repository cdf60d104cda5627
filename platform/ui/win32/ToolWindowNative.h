// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ToolWindow.h"
#include "platform/ui/win32/KeyRouting.h"

namespace platform {

// A tool window on Win32: a modeless dialog of the dialog manager's class, made from an empty
// template (so that it has the dialog keyboard), its strip of controls and its body made in code.
// The body is a window of our own class drawn through a GdiCanvas, or a list-view control in
// owner-data mode, which keeps only the number of rows and asks for the texts it shows.
struct ToolWindow::Native final : win32::KeyTarget {
    Native(ToolWindow& owner, const ToolWindowLayout& layout) : owner(owner), layout(layout) {}

    // ToolFrame.cpp: the window made in the owner's font, placed, and its place kept.
    bool Create(HWND ownerWindow);
    void Place(HWND ownerWindow);
    void KeepPlace() const;
    // ToolWindow.cpp.
    void Forget();
    HWND Control(int id) const;
    bool OnCtrlLetter(char letter) override;

    // ToolStrip.cpp: the controls along the top, the body under them.
    void MakeControls();
    void LayOut();
    // ToolBody.cpp: the drawing body's window class, and the list body's rows.
    void MakeBody(int top);
    void PaintDrawing();
    LRESULT DrawingMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FillRowText(NMHDR* header);
    void SetRows(std::size_t count, std::size_t droppedFromFront);

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Route(UINT message, WPARAM wParam, LPARAM lParam);

    ToolWindow& owner;
    const ToolWindowLayout& layout;
    std::vector<std::pair<char, int>> shortcuts;

    // While open.
    HWND window = nullptr;
    HWND body = nullptr;
    HFONT listFont = nullptr;
    std::vector<std::pair<int, HWND>> controls;
    int bodyTop = 0;
    std::size_t rowCount = 0;
    bool writing = false;    // SetText under way: its change notices are not the operator's
    bool closing = false;    // Close under way: the window's destruction is not news
    bool tracking = false;   // the pointer's leaving the drawing is asked for
    int wheelRemainder = 0;  // wheel turns not yet a whole notch
};

}  // namespace platform
