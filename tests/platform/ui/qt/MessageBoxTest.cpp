// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "TestDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace platform;

// Checks how the program's name and folder are derived from an executable path, and that a message
// box hook receives each request unchanged in the fields compared. Both the name and the hook are
// process-wide, so each test restores them before it ends.
TEST(ApplicationNameTest, IsTheExecutablesBaseNameWithoutExtensionAndItsFolder) {
    const struct {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"C:/x/Other.EXE", "Other", "C:/x"},
        {"C:\\Program Files\\ZR715\\Quorvel.EXE", "Quorvel", "C:\\Program Files\\ZR715"},
        {"/usr/bin/Quorvel", "Quorvel", "/usr/bin"},
        {"a.b.exe", "a.b", "."},
        {"/opt/dotted.dir/Tool", "Tool", "/opt/dotted.dir"},
        {"Quorvel", "Quorvel", "."},
        {"/Quorvel", "Quorvel", "/"},
    };
    for (const auto& c : cases) {
        SetApplicationNameFromPath(c.path);
        EXPECT_EQ(ApplicationName(), c.name) << c.path;
        EXPECT_EQ(ApplicationDirectory(), c.folder) << c.path;
    }
    SetApplicationNameFromPath({});  // the program's own again
    // This literal has to match the name of the test executable, so renaming that target means
    // changing it here too.
    EXPECT_EQ(ApplicationName(), "platform_ui_dialog_test");
    EXPECT_EQ(ApplicationDirectory(), QCoreApplication::applicationDirPath().toStdString());
}

TEST(MessageBoxHookTest, SeesEveryBoxWithItsTextCaptionIconAndOwner) {
    std::vector<MessageBoxRequest> seen;
    SetMessageBoxHook([&](const MessageBoxRequest& request) { seen.push_back(request); });
    // Never run as a dialog; only its address matters, to show that the owner pointer arrives
    // unchanged.
    const ui_test::RecordingDialog owner;
    ShowMessageBox(
        {"Windows sockets initialization failed.", "Quorvel", MessageIcon::Exclamation, nullptr});
    ShowMessageBox({"Password Error", "Warning", MessageIcon::Error, &owner});
    // The hook holds a reference to the local `seen`, so it must be removed before this test
    // returns.
    SetMessageBoxHook({});

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "Windows sockets initialization failed.");
    EXPECT_EQ(seen[0].caption, "Quorvel");
    EXPECT_EQ(seen[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(seen[0].owner, nullptr);
    EXPECT_EQ(seen[1].icon, MessageIcon::Error);
    EXPECT_EQ(seen[1].owner, &owner);
}

}  // namespace
