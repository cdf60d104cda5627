// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>

#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The panel has shown `count` boxes in all, the last one as given.
void ExpectBoxes(const MessageBoxRecorder& boxes, std::size_t count, const CIoPanelDlg& panel,
                 const char* text, const std::string& caption, platform::MessageIcon icon) {
    ASSERT_EQ(boxes.Boxes().size(), count);
    const platform::MessageBoxRequest& box = boxes.Boxes().back();
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(box.owner, &panel);
}

// A failed Connect leaves the window, the flags and the link as they were.
void ExpectUnchanged(const CIoPanelDlg& panel, const std::vector<std::string>& screen) {
    EXPECT_EQ(ScreenTexts(panel), screen);
    EXPECT_FALSE(panel.m_bOnline);
    EXPECT_FALSE(panel.m_bPolling);
    EXPECT_FALSE(panel.m_link.IsOpen());
}

using ConnectFailureTest = PanelModuleFixture;

TEST_F(ConnectFailureTest, NothingListeningGivesUnableToConnect) {
    StartModule();
    const std::uint16_t port = Port();
    Module().Stop();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_PORT, std::to_string(port));
        const std::vector<std::string> screen = ScreenTexts(p);
        ClickAndWait(p, res::IDC_CONNECT);
        ExpectBoxes(boxes, 1, p, "Unable to connect to server.", platform::ApplicationName(),
                    platform::MessageIcon::None);
        ExpectUnchanged(p, screen);
    });
}

// Text that is no dotted IPv4 address fails before any socket exists. Every case fails to
// parse; were one parsed anyway, it would still stay on the loopback network.
TEST_F(ConnectFailureTest, AddressTextThatIsNoAddressFailsAtOnceWithoutTraffic) {
    StartModule();
    std::size_t shown = 0;
    for (const char* address : {"not-an-address", "127.0.0.256", "127.0.0.1.1", ""}) {
        SCOPED_TRACE(std::string("address '") + address + "'");
        CIoPanelDlg panel;
        RunPanel(panel, [&](CIoPanelDlg& p) {
            TypeSetup(p);
            p.m_strAddress = address;
            p.SetItemText(res::IDC_ADDRESS, address);
            const std::vector<std::string> screen = ScreenTexts(p);
            const auto start = Clock::now();
            ClickAndWait(p, res::IDC_CONNECT);
            EXPECT_LT(Clock::now() - start, 500ms);
            ExpectBoxes(boxes, ++shown, p, "Unable to connect to server.",
                        platform::ApplicationName(), platform::MessageIcon::None);
            ExpectUnchanged(p, screen);
        });
    }
    EXPECT_EQ(Module().ConnectionCount(), 0);
}

// The module has read the password line; the panel closes without a quit line, and only
// after the operator has seen the message.
TEST_F(ConnectFailureTest, RefusedLoginWarnsThenDropsTheConnection) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p, "wrong guess");
        const std::vector<std::string> screen = ScreenTexts(p);
        bool openWhileWarned = false;
        boxes.OnShow(
            [&](const platform::MessageBoxRequest&) { openWhileWarned = p.m_link.IsOpen(); });
        ClickAndWait(p, res::IDC_CONNECT);
        ExpectBoxes(boxes, 1, p, "Password Error", "Warning", platform::MessageIcon::Error);
        EXPECT_TRUE(openWhileWarned);
        ExpectUnchanged(p, screen);
        EXPECT_TRUE(Module().WaitForOpenConnectionCount(0, 2s));
    });
    EXPECT_EQ(Module().ConnectionTranscripts(), std::vector<std::string>{"wrong guess\n"});
}

}  // namespace
}  // namespace commands_test
