/*
 * Derives the application name from a path and watches message boxes through a hook. Name and hook
 * are both shared by the whole process, so each test puts its own back. The hook test copies the
 * requests into a vector and looks at them once the hook is gone.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QWidget>

#include "platform/ui/MessageBox.h"

namespace {

using namespace platform;

TEST(ApplicationNameTest, IsTheExecutablesBaseNameWithoutExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:/x/Other.EXE", "Other"},      {"C:\\Program Files\\ZR715\\Quorvel.EXE", "Quorvel"},
        {"/usr/bin/Quorvel", "Quorvel"},  {"a.b.exe", "a.b"},
        {"/opt/dotted.dir/Tool", "Tool"}, {"Quorvel", "Quorvel"},
    };
    // Only the last extension goes, so "a.b.exe" gives "a.b", and a dot in a folder's name does
    // not count.
    for (const auto& c : cases) {
        SetApplicationNameFromPath(c.path);
        EXPECT_EQ(ApplicationName(), c.name) << c.path;
    }
    // Later tests in this process see the real name again, which must match the test executable's
    // file name.
    SetApplicationNameFromPath(QCoreApplication::applicationFilePath());
    EXPECT_EQ(ApplicationName(), "platform_ui_dialog_test");
}

TEST(MessageBoxHookTest, SeesEveryBoxWithItsTextCaptionIconAndOwner) {
    std::vector<MessageBoxRequest> seen;
    SetMessageBoxHook([&](const MessageBoxRequest& request) { seen.push_back(request); });
    QWidget owner;
    ShowMessageBox(
        {"Windows sockets initialization failed.", "Quorvel", MessageIcon::Exclamation, nullptr});
    ShowMessageBox({"Password Error", "Warning", MessageIcon::Error, &owner});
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
