// SPDX-License-Identifier: MIT
// Every message of the panel as Windows shows it: a real MessageBoxA, found on screen, read and
// answered with OK.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "platform/net/SocketLibrary.h"
#include "platform/ui/ApplicationName.h"
#include "platform/ui/Help.h"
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

// Runs a table of situations, each of which must bring up exactly one message box, and compares
// that box with its row. A row may first set a process-wide hook, then its action drives the open
// panel by keys, clicks or field texts. The answerer's callback notes the panel's window and
// visibility while the box is up, and the rest is checked after the modal run has ended. One
// loopback module serves the whole table, while the panel, the answerer and the hook scopes are
// new for each row.
constexpr char kBoxModulePassword[] = "pw715";

// The real panel, but copying a field's text for the read-back can be made to run out of memory.
class PanelUnderTest : public CIoPanelDlg {
  public:
    bool outOfMemory = false;

  protected:
    // Throws only once the flag is set, so the panel can open and fill its fields normally before
    // a test makes the read-back fail.
    std::string CopyControlText(int controlId) const override {
        if (outOfMemory) {
            throw std::bad_alloc();
        }
        return CIoPanelDlg::CopyControlText(controlId);
    }
};

struct Situation {
    LoopbackModule& module;
    std::uint16_t closedPort;  // a loopback port where nothing listens
};

enum class Icon { None, Exclamation, Error };

// With a null instance LoadIconA returns the system's shared icon, so handles can be compared
// directly and need no destroying.
HICON SystemIcon(Icon icon) {
    switch (icon) {
        case Icon::Exclamation:
            return LoadIconA(nullptr, IDI_EXCLAMATION);
        case Icon::Error:
            return LoadIconA(nullptr, IDI_ERROR);
        case Icon::None:
            break;
    }
    return nullptr;
}

struct BoxCase {
    const char* name;
    std::function<void()> beforeRun;  // before the panel opens
    std::function<void(PanelUnderTest&, Situation&)> act;
    const char* text;
    const char* caption;  // nullptr: the application name
    Icon icon;
    bool panelOnScreen;  // when the box comes up
};

void PressExit(PanelUnderTest& panel) {
    panel.SetFocusToItem(res::IDC_EXIT);
    PressKey(panel, VK_RETURN);
}

// An empty beforeRun is skipped by the loop. In the first row the box comes up while the panel is
// still opening, so its action has nothing to do and the panel is not yet on screen.
const BoxCase kBoxCases[] = {
    {"socket library does not start",
     [] { platform::SetSocketLibraryTestControls({.failStartup = true}); },
     [](PanelUnderTest&, Situation&) {}, "Unable to initialize socket library.", nullptr,
     Icon::None, false},
    {"nothing listens",
     {},
     [](PanelUnderTest& p, Situation& s) {
         AimPanel(p, s.module.Port(), s.module.Password());
         // Replaces only the port that AimPanel set, so the refused connection is the one thing
         // wrong.
         p.SetItemText(res::IDC_PORT, std::to_string(s.closedPort));
         Click(p, res::IDC_CONNECT);
         EXPECT_TRUE(WaitUntilIdle(p));
     },
     "Unable to connect to server.",
     nullptr,
     Icon::None,
     true},
    {"wrong password",
     {},
     [](PanelUnderTest& p, Situation& s) {
         AimPanel(p, s.module.Port(), s.module.Password());
         p.SetItemText(res::IDC_PASSWORD, "not the password");
         PressKey(p, VK_RETURN);
         EXPECT_TRUE(WaitUntilIdle(p));
     },
     "Password Error",
     "Warning",
     Icon::Error,
     true},
    {"bad port text on Exit",
     {},
     [](PanelUnderTest& p, Situation&) {
         p.SetItemText(res::IDC_PORT, "-6000");
         PressExit(p);
     },
     "Please enter a positive integer.",
     nullptr,
     Icon::Exclamation,
     true},
    {"memory runs out on Exit",
     {},
     [](PanelUnderTest& p, Situation&) {
         // Set just before Exit, so that the copy made for Exit's read-back is the one that
         // throws.
         p.outOfMemory = true;
         PressExit(p);
     },
     "Out of memory.",
     nullptr,
     Icon::Exclamation,
     true},
    {"no help viewer",
     [] { platform::SetHelpLauncherHook([](const std::string&) { return false; }); },
     [](PanelUnderTest& p, Situation&) {
         // The condition never holds, so this simply handles messages for 200 ms, and the result
         // says nothing.
         TypeKeys(
             p, {VK_F1}, [] { return false; }, std::chrono::milliseconds(200));
     },
     "Failed to launch help.", nullptr, Icon::Exclamation, true},
};

// Starts a module to get a port, then stops it so that nothing listens there. Returns 0 if the
// start failed, which the test rejects.
std::uint16_t ClosedLoopbackPort() {
    LoopbackModule gone(kBoxModulePassword);
    const std::uint16_t port = gone.Start() ? gone.Port() : 0;
    gone.Stop();
    return port;
}

TEST(MessageBoxTableTest, EveryMessageShowsItsTextCaptionIconAndOwner) {
    LoopbackModule module(kBoxModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    // The port is taken while `module` is already listening, so the two ports differ.
    Situation situation{module, ClosedLoopbackPort()};
    ASSERT_NE(situation.closedPort, 0);
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScopedSocketLibrary socketLibrary;
        const testsupport::ScopedHelpLauncher helpLauncher;
        if (c.beforeRun) {
            c.beforeRun();
        }
        BoxAnswerer boxes;
        // Starts as true so that a row expecting false passes only if the callback really saw a
        // hidden window.
        bool panelOnScreenAtBox = true;
        HWND panelWindow = nullptr;
        PanelUnderTest panel;
        boxes.OnShow([&](const BoxAnswerer::Box&) {
            // Kept now because the dialog's window is gone once RunPanel returns.
            panelWindow = Window(panel);
            panelOnScreenAtBox = IsWindowVisible(panelWindow) != FALSE;
        });
        RunPanel(panel, [&](CIoPanelDlg&) {
            c.act(panel, situation);
            WaitUntil([&] { return !boxes.Boxes().empty(); }, std::chrono::seconds(5));
        });

        // front() needs a box. A failure here leaves the whole test, so later rows do not run.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const BoxAnswerer::Box& box = boxes.Boxes().front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption != nullptr ? c.caption : platform::ApplicationName());
        EXPECT_EQ(box.icon, SystemIcon(c.icon));
        // Keeps two null handles from passing as a match in the next check.
        EXPECT_NE(box.owner, nullptr);
        EXPECT_EQ(box.owner, panelWindow);
        EXPECT_EQ(panelOnScreenAtBox, c.panelOnScreen);
    }
}

}  // namespace
