// SPDX-License-Identifier: MIT
// On Windows the windows beyond the panel's own open from its window's system menu (Alt+Space),
// whose entries are the menu's wide texts of the panel's UTF-8 ones.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelOperator.h"
#include "tests/panel/win32/PanelWindow.h"

namespace {

using namespace std::chrono_literals;
using win32_panel_test::Window;

enum class Opens { Trend, Traffic, Names };

struct Entry {
    const char* text;  // UTF-8
    Opens opens;
};
constexpr Entry kEntries[] = {
    {"Trend\xE2\x80\xA6", Opens::Trend},
    {"Traffic\xE2\x80\xA6", Opens::Traffic},
    {"Channel names\xE2\x80\xA6", Opens::Names},
};

std::wstring Wide(const std::string& text) {
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(
                          CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

// The command of the system menu's entry that reads `text`; 0 for none.
UINT CommandOf(HWND window, const std::string& text) {
    const HMENU menu = GetSystemMenu(window, FALSE);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        wchar_t entry[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), entry, 64, MF_BYPOSITION);
        if (Wide(text) == entry) {
            return GetMenuItemID(menu, position);
        }
    }
    return 0;
}

TEST(SystemMenuTest, TheMenuHoldsTheWindowsEntriesAndChoosingOneOpensItsWindow) {
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        for (const Entry& entry : kEntries) {
            SCOPED_TRACE(entry.text);
            const UINT command = CommandOf(Window(p), entry.text);
            ASSERT_NE(command, 0u);
            const WindowAnswer names("Channel names", "", OperatorKey::Escape);
            // As the menu sends it: posted, the low four bits the system's own.
            PostMessageA(Window(p), WM_SYSCOMMAND, command | 0x2, 0);
            switch (entry.opens) {
                case Opens::Trend:
                    EXPECT_TRUE(WaitUntil([&] { return WindowShown(p.m_windows.Trend()); }, 5s));
                    EXPECT_EQ(WindowTitle(p.m_windows.Trend()), "Trend");
                    break;
                case Opens::Traffic:
                    EXPECT_TRUE(WaitUntil([&] { return WindowShown(p.m_windows.Traffic()); }, 5s));
                    EXPECT_EQ(WindowTitle(p.m_windows.Traffic()), "Traffic");
                    break;
                case Opens::Names:
                    EXPECT_TRUE(WaitUntil([&] { return names.Answered(); }, 5s));
                    break;
            }
            EXPECT_EQ(names.Answered(), entry.opens == Opens::Names);
        }
    });
}

}  // namespace
