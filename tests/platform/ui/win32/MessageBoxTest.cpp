// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"
#include "tests/platform/ui/win32/ScriptedDialog.h"

namespace {

// The fixture replaces real message boxes by a hook that stores each request in `shown`, so a test
// can run a dialog without anyone there to answer a box. The hook captures the fixture, which is
// why TearDown must remove it before the fixture is gone. Tests run their dialog first and look at
// the stored requests afterwards.
class MessageBoxes : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetMessageBoxHook(
            [this](const platform::MessageBoxRequest& box) { shown.push_back(box); });
    }
    void TearDown() override { platform::SetMessageBoxHook({}); }

    std::vector<platform::MessageBoxRequest> shown;
};

TEST_F(MessageBoxes, TheHookSeesEveryBoxWithItsOwnerAndTheApplicationNameAsDefaultCaption) {
    ScriptedDialog dialog({[](ScriptedDialog& d) {
        d.ShowMessage("Unable to connect to server.", platform::MessageIcon::None);
        d.ShowMessage("Password Error", platform::MessageIcon::Error, "Warning");
    }});
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Unable to connect to server.");
    // No caption was given for the first box, so it takes the name of the program, here the test
    // executable.
    EXPECT_EQ(shown[0].caption, "platform_ui_win32_tests");
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(shown[0].owner, &dialog);
    EXPECT_EQ(shown[1].caption, "Warning");
    EXPECT_EQ(shown[1].icon, platform::MessageIcon::Error);
}

TEST_F(MessageBoxes, HelpThatCannotBeOpenedIsSaidSo) {
    // Stands in for a launcher that fails, so pressing F1 leads to the message instead of opening
    // anything.
    platform::SetHelpLauncherHook([](const std::string&) { return false; });
    // The base dialog's own F1 handling, with no help page beside the test program.
    class PlainHelp : public ScriptedDialog {
      public:
        using ScriptedDialog::ScriptedDialog;
        // Calls DialogWindow's version directly, passing over ScriptedDialog, so the real help
        // handling runs.
        void OnHelp() override { DialogWindow::OnHelp(); }
    };
    PlainHelp dialog({[](ScriptedDialog& d) { d.TypeKey(VK_F1); }, [](ScriptedDialog&) {}});
    EXPECT_EQ(dialog.DoModal(), 0);
    // TearDown clears only the message box hook, so this one is removed here, before an ASSERT can
    // leave the test.
    platform::SetHelpLauncherHook({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Failed to launch help.");
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Exclamation);
}

}  // namespace
