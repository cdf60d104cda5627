// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Answers the program's real message boxes while it lives, as an operator would with OK, and
// notes what each one showed. It looks for them from a timer of the thread, which every message
// loop delivers, the box's own included.
class BoxAnswerer {
  public:
    struct Box {
        std::string caption;
        std::string text;
        HICON icon;  // the icon shown, nullptr for none
        HWND owner;
    };

    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const;
    // Runs once for each box before it is answered, while it is up.
    void OnShow(std::function<void(const Box&)> onShow) { m_onShow = std::move(onShow); }

  private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD);
    void Answer(HWND box);

    UINT_PTR m_timer = 0;
    std::vector<Box> m_boxes;
    std::vector<HWND> m_answered;
    std::function<void(const Box&)> m_onShow;
};
