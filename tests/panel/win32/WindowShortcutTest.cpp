// SPDX-License-Identifier: MIT
// The Windows window's shortcuts, the dialog manager's own: Alt+F4, mnemonics and F1, typed
// through SendInput as Alt must be held.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/ApplicationName.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/win32/BoxAnswerer.h"
#include "tests/panel/win32/PanelWindow.h"
#include "tests/support/ScopedTestHooks.h"

namespace {

using namespace win32_panel_test;
using testsupport::AimPanel;
using testsupport::LoopbackModule;

constexpr char kShortcutModulePassword[] = "pw715";

bool StillOpen(const CIoPanelDlg& panel) {
    return IsWindowVisible(Window(panel)) != FALSE;
}

// Alt+F4 is the system menu's Close: a cancel too, which reads nothing back.
TEST(WindowKeyboardTest, AltF4ClosesWithCancelEvenWithABadPort) {
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "60x0");
        p.SetFocusToItem(res::IDC_PORT);
        EXPECT_TRUE(TypeKeys(p, {VK_MENU, VK_F4}, [&] { return !StillOpen(p); }));
        EXPECT_FALSE(StillOpen(p));
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(panel.m_nPort, 6000u);  // nothing was read back
}

// Alt+letter works from anywhere; the letter alone only while a push button has the focus.
TEST(WindowKeyboardTest, MnemonicsPressConnectDisconnectRefreshAndExit) {
    LoopbackModule module(kShortcutModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    auto& sim = module.Sim();
    const auto polls = [&] {
        const std::string transcript = sim.Transcript();
        int count = 0;
        for (auto at = transcript.find("get_input1\n"); at != std::string::npos;
             at = transcript.find("get_input1\n", at + 1)) {
            ++count;
        }
        return count;
    };
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    // A command the key gave has begun: it runs, or it has reached the module already (a loopback
    // module can answer a whole Connect before the loop looks again).
    const auto begun = [&](int connections, int pollsDone) {
        return panel.CommandsPending() ||
               (sim.ConnectionCount() == connections && polls() >= pollsDone);
    };
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        ASSERT_TRUE(TypeKeys(p, {VK_MENU, 'C'}, [&] { return begun(1, 0); }));
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(sim.ConnectionCount(), 1);
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
        EXPECT_EQ(polls(), 1);

        ASSERT_TRUE(TypeKeys(p, {VK_MENU, 'R'}, [&] { return begun(1, 2); }));
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(polls(), 2);
        EXPECT_TRUE(TypeKeys(p, {VK_MENU, 'D'},
                             [&] { return p.GetItemText(res::IDC_STATUS) == "OFF Line"; }));

        p.SetFocusToItem(res::IDC_PASSWORD);
        // Typed over the selection the focus brought, and no Connect.
        EXPECT_TRUE(TypeKeys(p, {'C'}, [&] { return p.GetItemText(res::IDC_PASSWORD) == "c"; }));
        EXPECT_EQ(sim.ConnectionCount(), 1);
        p.SetItemText(res::IDC_PASSWORD, kShortcutModulePassword);

        p.SetFocusToItem(res::IDC_CLEAR3);
        ASSERT_TRUE(TypeKeys(p, {'C'}, [&] { return begun(2, 0); }));
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(sim.ConnectionCount(), 2);
        ASSERT_TRUE(TypeKeys(p, {'R'}, [&] { return begun(2, 4); }));
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(polls(), 4);
        EXPECT_TRUE(
            TypeKeys(p, {'D'}, [&] { return p.GetItemText(res::IDC_STATUS) == "OFF Line"; }));
        EXPECT_TRUE(StillOpen(p));
        EXPECT_TRUE(TypeKeys(p, {VK_MENU, 'E'}, [&] { return !StillOpen(p); }));
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A help file beside a program of another name, in a folder of the test's own.
class HelpBeside {
  public:
    HelpBeside() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "quorvel-help-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_helpFile = m_folder + "\\Hall3Panel.HLP";
        std::ofstream(m_helpFile) << "help\n";
        platform::SetApplicationNameFromPath(m_folder + "\\Hall3Panel.EXE");
    }
    ~HelpBeside() {
        platform::SetApplicationNameFromPath({});
        DeleteFileA(m_helpFile.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    const std::string& HelpFile() const { return m_helpFile; }

  private:
    std::string m_folder;
    std::string m_helpFile;
};

TEST(WindowKeyboardTest, F1OpensTheHelpFileBesideTheProgramOnlyWithoutShiftCtrlOrAlt) {
    const HelpBeside help;
    const testsupport::RecordedHelpRequests requests;
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        for (const WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
            TypeKeys(
                p, {modifier, VK_F1}, [&] { return !requests.Paths().empty(); },
                std::chrono::milliseconds(300));
        }
        EXPECT_TRUE(requests.Paths().empty());
        EXPECT_TRUE(TypeKeys(p, {VK_F1}, [&] { return requests.Paths().size() == 1; }));
        p.SetFocusToItem(res::IDC_ON4);
        EXPECT_TRUE(TypeKeys(p, {VK_F1}, [&] { return requests.Paths().size() == 2; }));
        EXPECT_TRUE(StillOpen(p));
    });
    EXPECT_EQ(requests.Paths(), (std::vector<std::string>{help.HelpFile(), help.HelpFile()}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
