// SPDX-License-Identifier: MIT
// The Qt window's boxes where the program's start went its own way: the socket library failed, or
// the executable has another name.
#include <gtest/gtest.h>

#include "platform/ui/Help.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelKeys.h"
#include "tests/panel/qt/PanelWidgets.h"
#include "tests/support/HelpPlaces.h"
#include "tests/support/ScopedTestHooks.h"

namespace {

using window_test::PressKey;

TEST(MessageBoxTableTest, WithTheSocketStartFailedThePanelStillOpensOffline) {
    const testsupport::ScopedSocketLibrary failing({.failStartup = true});
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    bool shown = false;
    RunPanel(panel, [&](CIoPanelDlg& p) { shown = Window(p)->isVisible(); });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(panel.m_bOnline);
    EXPECT_FALSE(panel.m_bPolling);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Unable to initialize socket library."});
}

// The caption of the boxes follows the executable's name; the window's caption does not.
TEST(MessageBoxTableTest, ARenamedExecutableNamesTheBoxesAndTheHelpFile) {
    const HelpPlaces places("Hall3Panel.EXE");
    const std::string expectedHelpFile = places.Write("Hall3Panel.HLP");
    std::string helpFile;
    const testsupport::ScopedHelpLauncher helpLauncher([&](const std::string& path) {
        helpFile = path;
        return false;
    });
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;
    QString windowCaption;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        windowCaption = Window(p)->windowTitle();
        PressKey(p, Qt::Key_F1);
        p.SetItemText(res::IDC_PORT, "");
        p.OnExit();
    });
    EXPECT_EQ(windowCaption, "ZR715 Quorvel 1.00");
    EXPECT_EQ(helpFile, expectedHelpFile);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Hall3Panel");
    EXPECT_EQ(boxes.Boxes()[1].caption, "Hall3Panel");
}

}  // namespace
