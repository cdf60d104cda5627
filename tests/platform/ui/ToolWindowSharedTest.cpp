// SPDX-License-Identifier: MIT
// A tool window as the panel's code sees it, through the toolkit-free face alone, the same cases
// on every window system: how it closes and keeps its place, its controls, and a long list that
// asks only for the rows it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ToolWindow.h"
#include "platform/ui/ToolWindowPlace.h"
#include "tests/platform/ui/StepDialog.h"
#include "tests/platform/ui/ToolDriver.h"
#include "tests/platform/ui/ToolWindowSharedPlace.h"

namespace ui_shared_test {
namespace {

using platform::StripControlKind;
using platform::ToolBody;

enum Id { kFind = 11, kPause = 12 };
constexpr char kPrefix[] = "shared";
constexpr std::size_t kRows = 100'000;

constexpr platform::StripControl kStrip[] = {
    {0, StripControlKind::Label, "Find:", 0, nullptr},
    {kFind, StripControlKind::Edit, "", 12, "Text to find"},
    {kPause, StripControlKind::CheckBox, "Pause", 0, nullptr},
};
constexpr platform::ToolWindowLayout LayoutWith(ToolBody body) {
    return {"Shared", kStrip, body, "Shared body", {420, 260}, kSharedPlace, kPrefix};
}
constexpr platform::ToolWindowLayout kListLayout = LayoutWith(ToolBody::List);

// Records what the window reports, for the tests to read once the dialog has ended. `rowsAsked` is
// mutable because RowText is const.
class CountingTool : public platform::ToolWindow {
  public:
    CountingTool() : ToolWindow(kListLayout) {}

    int closed = 0;
    std::vector<int> commands;
    std::vector<int> edits;
    mutable std::vector<std::size_t> rowsAsked;

  protected:
    void OnCommand(int id) override { commands.push_back(id); }
    void OnEditChanged(int id) override { edits.push_back(id); }
    std::string RowText(std::size_t row) const override {
        rowsAsked.push_back(row);
        return "row " + std::to_string(row);
    }
    void OnClosed() override { ++closed; }
};

class SharedToolWindow : public ::testing::Test {
  protected:
    // With the settings empty, a place found later was written by the test itself.
    void SetUp() override { UseFreshSettings(); }
    // Empty as long as no place has been stored, which lets the tests tell "not kept" from any
    // real rectangle.
    static std::optional<platform::PixelRect> Kept() {
        return platform::LoadToolWindowPlace(kSharedPlace, kPrefix);
    }
};

TEST_F(SharedToolWindow, CloseAndTheCloseBoxKeepThePlaceEndTheWindowAndSayItOnce) {
    struct Case {
        const char* name;
        void (*close)(CountingTool&);
    };
    const Case cases[] = {
        {"Close", [](CountingTool& tool) { tool.Close(); }},
        {"close box", [](CountingTool& tool) { PressCloseBox(tool); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so without this the second case would find the place
        // kept by the first and pass without storing one.
        UseFreshSettings();
        CountingTool tool;
        // Each start value is the opposite of what is expected, or impossible such as -1, so a
        // step that never ran makes the test fail.
        bool openBefore = false;
        bool openAfter = true;
        std::uintptr_t handleAfter = 1;
        int closedWhileOwnerOpen = -1;
        // Opening, closing and looking are separate steps, which gives the event loop a turn after
        // each. The close box in particular may need that turn before the window is gone.
        StepDialog dialog({
            [&](StepDialog& d) { tool.Open(d); },
            [&](StepDialog&) {
                openBefore = tool.IsOpen() && tool.WindowHandle() != 0;
                c.close(tool);
            },
            [&](StepDialog&) {
                openAfter = tool.IsOpen();
                handleAfter = tool.WindowHandle();
                closedWhileOwnerOpen = tool.closed;
            },
        });
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_TRUE(openBefore);
        EXPECT_FALSE(openAfter);
        EXPECT_EQ(handleAfter, 0u);
        EXPECT_EQ(closedWhileOwnerOpen, 1);
        // Counted again after the owner has ended: its end must not report the closed window a
        // second time.
        EXPECT_EQ(tool.closed, 1);
        EXPECT_TRUE(Kept().has_value());
    }
}

TEST_F(SharedToolWindow, ItClosesWithItsOwner) {
    CountingTool tool;
    // There is no step that closes the tool, so it is still open when the dialog runs out of steps
    // and ends.
    StepDialog dialog({[&](StepDialog& d) { tool.Open(d); }});
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_FALSE(tool.IsOpen());
    EXPECT_EQ(tool.WindowHandle(), 0u);
}

// Put back where it was kept, it keeps the same place again.
TEST_F(SharedToolWindow, APlaceKeptAndOpenedAtIsKeptUnchanged) {
    CountingTool tool;
    std::optional<platform::PixelRect> first;
    std::optional<platform::PixelRect> second;
    // The first opening finds no kept place, the second starts from the one just stored. A frame
    // counted in when storing but not when opening would make the two rectangles differ.
    StepDialog dialog({
        [&](StepDialog& d) { tool.Open(d); },
        [&](StepDialog&) {
            tool.Close();
            first = Kept();
        },
        [&](StepDialog& d) { tool.Open(d); },
        [&](StepDialog&) {
            tool.Close();
            second = Kept();
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    // Two empty places would compare equal, so the first must be shown to exist before the
    // comparison means anything.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(second, first);
}

TEST_F(SharedToolWindow, ControlsReadWhatWasWrittenWithoutTellingTheWindow) {
    CountingTool tool;
    std::string text;
    bool checked = false;
    bool cleared = true;
    StepDialog dialog({
        [&](StepDialog& d) { tool.Open(d); },
        [&](StepDialog&) {
            tool.SetText(kFind, "RD 3");
            text = tool.GetText(kFind);
            tool.SetChecked(kPause, true);
            checked = tool.IsChecked(kPause);
            // Checked first and then cleared, so both directions are read back; a box that ignored
            // writes would fail one of the two.
            tool.SetChecked(kPause, false);
            cleared = tool.IsChecked(kPause);
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(text, "RD 3");
    EXPECT_TRUE(checked);
    EXPECT_FALSE(cleared);
    // Looked at after the dialog has ended, so that a notification delivered late, from the event
    // loop, would be caught too.
    EXPECT_TRUE(tool.edits.empty());
    EXPECT_TRUE(tool.commands.empty());
}

TEST_F(SharedToolWindow, AHundredThousandRowsAskOnlyForTheRowsThatShow) {
    CountingTool tool;
    std::vector<std::size_t> first;
    bool lastShown = false;
    StepDialog dialog({
        [&](StepDialog& d) { tool.Open(d); },
        [&](StepDialog& d) {
            tool.SetRowCount(kRows);
            // Rows are asked for when the list draws itself, which needs the event loop, so the
            // next step waits for the first request.
            d.WaitUntil([&] { return !tool.rowsAsked.empty(); });
        },
        [&](StepDialog& d) {
            // Copied before scrolling, so the count covers only the first showing of the list.
            first = tool.rowsAsked;
            // Row 99,990 is far from the top, so it is asked for only if the list really moves
            // there.
            tool.ShowRow(kRows - 10);
            d.WaitUntil([&] {
                return std::find(tool.rowsAsked.begin(), tool.rowsAsked.end(), kRows - 10) !=
                       tool.rowsAsked.end();
            });
        },
        [&](StepDialog&) {
            // Searched once more because the wait also ends on its timeout, without the row having
            // been asked for.
            lastShown = std::find(tool.rowsAsked.begin(), tool.rowsAsked.end(), kRows - 10) !=
                        tool.rowsAsked.end();
        },
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    // Without this, a list that never drew would pass the limit below with a count of 0. The limit
    // is loose, to suit any window height, yet far under 100,000.
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 1000u);
    EXPECT_TRUE(lastShown);
}

}  // namespace
}  // namespace ui_shared_test
