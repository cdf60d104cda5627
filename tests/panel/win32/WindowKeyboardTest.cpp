// SPDX-License-Identifier: MIT
// The panel's keyboard on Windows is the dialog manager's own: keys posted to the control with the
// focus, or typed through SendInput where Shift or Alt must be held.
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

// Runs the real panel in its modal loop and works it by keyboard alone wherever the key is what is
// being tested. The body given to RunPanel presses keys and checks focus, texts and visibility
// while the dialog is open; the dialog's result and the recorded boxes are checked afterwards.
// Result 1 comes from Exit, while 2 comes from cancelling and also from the harness when it closes
// a panel left open. Tests that connect use a loopback module, whose connection count and
// transcript show which commands reached it.
constexpr char kModulePassword[] = "pw715";

// The operator's tab order: setup fields, setup buttons, Clear 1-8, ON/OFF pairs 1-8, Exit.
const std::vector<int> kTabStops{
    res::IDC_ADDRESS, res::IDC_PORT,   res::IDC_PASSWORD, res::IDC_CONNECT, res::IDC_DISCONNECT,
    res::IDC_REFRESH, res::IDC_CLEAR1, res::IDC_CLEAR2,   res::IDC_CLEAR3,  res::IDC_CLEAR4,
    res::IDC_CLEAR5,  res::IDC_CLEAR6, res::IDC_CLEAR7,   res::IDC_CLEAR8,  res::IDC_ON1,
    res::IDC_OFF1,    res::IDC_ON2,    res::IDC_OFF2,     res::IDC_ON3,     res::IDC_OFF3,
    res::IDC_ON4,     res::IDC_OFF4,   res::IDC_ON5,      res::IDC_OFF5,    res::IDC_ON6,
    res::IDC_OFF6,    res::IDC_ON7,    res::IDC_OFF7,     res::IDC_ON8,     res::IDC_OFF8,
    res::IDC_EXIT,
};

bool StillOpen(const CIoPanelDlg& panel) {
    // EndDialog hides the window at once, so this turns false while the test body is still
    // running, before the modal run has returned.
    return IsWindowVisible(Window(panel)) != FALSE;
}

TEST(WindowKeyboardTest, TabVisitsThe31StopsInOrderAndShiftTabGoesBackBothWrapping) {
    std::vector<int> forward;
    std::vector<int> backward;
    std::string portSelection;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // The starting focus counts as the first entry, so 31 Tabs give 32 entries, from the
        // address round to the address again.
        forward.push_back(FocusedId(p));
        for (std::size_t i = 0; i < kTabStops.size(); ++i) {
            PressKey(p, VK_TAB);
            forward.push_back(FocusedId(p));
            // The first Tab lands on the port, and the dialog manager selects the whole text of an
            // edit reached that way.
            if (i == 0) {
                portSelection = SelectedText(p, res::IDC_PORT);
            }
        }
        for (std::size_t i = 0; i < kTabStops.size(); ++i) {
            const int before = FocusedId(p);
            // Shift must really be held, which a posted key cannot do. The focus change is the
            // sign that the strokes have arrived.
            EXPECT_TRUE(TypeKeys(p, {VK_SHIFT, VK_TAB}, [&] { return FocusedId(p) != before; }));
            backward.push_back(FocusedId(p));
        }
    });
    std::vector<int> expectedForward = kTabStops;
    expectedForward.push_back(res::IDC_ADDRESS);  // Tab from Exit wraps
    EXPECT_EQ(forward, expectedForward);
    // The forward pass ended on the address, so the first Shift+Tab wraps to Exit and the 31st
    // returns to the address: the stops exactly reversed.
    EXPECT_EQ(backward, std::vector<int>(kTabStops.rbegin(), kTabStops.rend()));
    EXPECT_EQ(portSelection, "6000");
}

TEST(WindowKeyboardTest, EnterInEachSetupFieldConnectsAndTheWindowStaysOpen) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        int connections = 0;
        for (int field : {res::IDC_ADDRESS, res::IDC_PORT, res::IDC_PASSWORD}) {
            SCOPED_TRACE(field);
            p.SetFocusToItem(field);
            PressKey(p, VK_RETURN);
            // A failed ASSERT leaves only this lambda; RunPanel then closes the panel.
            ASSERT_TRUE(WaitUntilIdle(p));
            // Enter connects anew even when the panel is already on line, so the count goes 1, 2,
            // 3.
            EXPECT_EQ(module.Sim().ConnectionCount(), ++connections);
            EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
            EXPECT_TRUE(StillOpen(p));
            EXPECT_EQ(FocusedId(p), field);
        }
    });
    EXPECT_EQ(result, 2);  // closed by the harness, not by Enter
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(WindowKeyboardTest, EnterOnDisconnectDisconnectsInsteadOfConnecting) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        AimPanel(p, module.Port(), module.Password());
        // Connects by a direct call, so that the only key in this test is the Enter on Disconnect.
        p.OnConnect();
        ASSERT_TRUE(WaitUntilIdle(p));
        ASSERT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
        p.SetFocusToItem(res::IDC_DISCONNECT);
        PressKey(p, VK_RETURN);
        // Read without a further wait: the status must have changed by the time the key's messages
        // are handled.
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
        // The module receives the farewell in its own time, so this one is waited for.
        EXPECT_TRUE(module.Sim().WaitForTranscript(
            [](const std::string& t) { return t.ends_with("quit\n"); }, std::chrono::seconds(5)));
        EXPECT_TRUE(StillOpen(p));
    });
    // Still the first connection: the focused button took Enter, not Connect.
    EXPECT_EQ(module.Sim().ConnectionCount(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The cancel action never reads the fields back, so a bad port text cannot hold it up.
TEST(WindowKeyboardTest, EscAltF4AndTheCloseBoxCloseWithCancelEvenWithABadPort) {
    enum class Way { Esc, AltF4, CloseBox };
    for (const Way way : {Way::Esc, Way::AltF4, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        BoxAnswerer boxes;
        CIoPanelDlg panel;
        const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
            // A text that Exit would refuse with a box.
            p.SetItemText(res::IDC_PORT, "60x0");
            p.SetFocusToItem(res::IDC_PORT);
            switch (way) {
                case Way::Esc:
                    PressKey(p, VK_ESCAPE);
                    break;
                case Way::AltF4:
                    // Typed through SendInput because Alt must be held.
                    EXPECT_TRUE(TypeKeys(p, {VK_MENU, VK_F4}, [&] { return !StillOpen(p); }));
                    break;
                case Way::CloseBox:
                    PostMessageA(Window(p), WM_SYSCOMMAND, SC_CLOSE, 0);
                    HandleQueued();
                    break;
            }
            // The check that counts, since the harness would also give result 2 for a panel that
            // had stayed open.
            EXPECT_FALSE(StillOpen(p));
        });
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(panel.m_nPort, 6000u);  // nothing was read back
    }
}

TEST(WindowKeyboardTest, ExitWithABadPortStaysOpenWithThePortSelected) {
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "12ab");
        p.SetFocusToItem(res::IDC_EXIT);
        PressKey(p, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !boxes.Boxes().empty(); }, std::chrono::seconds(5)));
        // The box is recorded while it is still being answered; the panel moves the focus and
        // selects the port after that.
        HandleQueued();
        EXPECT_TRUE(StillOpen(p));
        EXPECT_EQ(FocusedId(p), res::IDC_PORT);
        EXPECT_EQ(SelectedText(p, res::IDC_PORT), "12ab");
    });
    // Exit was refused, so this is the harness closing the panel.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Please enter a positive integer."});
}

TEST(WindowKeyboardTest, ExitWithAGoodPortClosesWithResultOne) {
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        p.SetItemText(res::IDC_PORT, "6001");
        p.SetFocusToItem(res::IDC_EXIT);
        // The focused button is clicked when Space is released.
        PressKey(p, VK_SPACE);
    });
    // The harness would have given 2, so Exit itself closed the panel. The port moving from 6000
    // to 6001 shows that the fields were read back.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(panel.m_nPort, 6001u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Alt+letter works from anywhere; the letter alone only while a push button has the focus.
TEST(WindowKeyboardTest, MnemonicsPressConnectDisconnectRefreshAndExit) {
    LoopbackModule module(kModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    auto& sim = module.Sim();
    // Counts the polls the module has received. Each Connect and each Refresh adds one, so the
    // steps below expect 1, 2 and, after the second pair, 4.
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
        // With begun(1, 2) a Refresh counts as begun if a command is pending, or if the module has
        // seen one connection and two polls. A pollsDone of 0 leaves the connection count to
        // decide.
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
        // The typed letter replaced the password, which the next Connect needs.
        p.SetItemText(res::IDC_PASSWORD, kModulePassword);

        // A push button takes no characters, so the dialog manager treats a bare letter as a
        // mnemonic.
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
    // The help file shares the program's folder and base name. The process id in the folder's name
    // keeps test runs going on at the same time apart.
    HelpBeside() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "quorvel-help-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_helpFile = m_folder + "\\Hall3Panel.HLP";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the name is set.
        std::ofstream(m_helpFile) << "help\n";
        platform::SetApplicationNameFromPath(m_folder + "\\Hall3Panel.EXE");
    }
    ~HelpBeside() {
        platform::SetApplicationNameFromPath({});
        // The file goes first, since RemoveDirectoryA removes only an empty folder.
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
    std::vector<std::string> requests;
    // Records the path instead of starting a viewer. Returning true reports success, so no failure
    // box should come up.
    const testsupport::ScopedHelpLauncher launcher([&](const std::string& path) {
        requests.push_back(path);
        return true;
    });
    BoxAnswerer boxes;
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        for (const WORD modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
            // Waits for what must not happen, so each modifier takes the full 300 ms when all is
            // well; the check after the loop covers all three.
            TypeKeys(
                p, {modifier, VK_F1}, [&] { return !requests.empty(); },
                std::chrono::milliseconds(300));
        }
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(TypeKeys(p, {VK_F1}, [&] { return requests.size() == 1; }));
        // The second F1 comes from a button, to show that help does not depend on which control
        // has the focus.
        p.SetFocusToItem(res::IDC_ON4);
        EXPECT_TRUE(TypeKeys(p, {VK_F1}, [&] { return requests.size() == 2; }));
        EXPECT_TRUE(StillOpen(p));
    });
    EXPECT_EQ(requests, (std::vector<std::string>{help.HelpFile(), help.HelpFile()}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
