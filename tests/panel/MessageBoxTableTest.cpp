// SPDX-License-Identifier: MIT
// Every message of the panel as the window system shows it: its text, caption, icon and owner,
// and whether the panel's window was up.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "platform/net/SocketLibrary.h"
#include "platform/ui/ApplicationName.h"
#include "platform/ui/Help.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/BoxWatch.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelOperator.h"
#include "tests/support/ScopedTestHooks.h"

namespace {

using platform::MessageIcon;
using testsupport::AimPanel;
using testsupport::LoopbackModule;

constexpr char kBoxModulePassword[] = "pw715";

// The real panel, but copying a field's text for the read-back can be made to run out of memory.
class PanelUnderTest : public CIoPanelDlg {
  public:
    // Switched on by a case once the panel is up, so opening the panel works normally and only a
    // later read-back throws.
    bool outOfMemory = false;

  protected:
    std::string CopyControlText(int controlId) const override {
        if (outOfMemory) {
            throw std::bad_alloc();
        }
        return CIoPanelDlg::CopyControlText(controlId);
    }
};

// What the rows share: one module that keeps running through the whole table, and one port that
// refuses connections.
struct Situation {
    LoopbackModule& module;
    std::uint16_t closedPort;  // a loopback port where nothing listens
};

// One row of the table. Preparation that must precede the panel goes into `beforeRun`, which may
// be empty; `act` runs while the panel is open and has to provoke exactly one box.
struct BoxCase {
    const char* name;
    std::function<void()> beforeRun;  // before the panel opens
    std::function<void(PanelUnderTest&, Situation&)> act;
    const char* text;
    const char* caption;  // nullptr: the application name
    MessageIcon icon;
    bool panelOnScreen;  // when the box comes up
};

void PressExit(PanelUnderTest& panel) {
    // Return acts on the focused button, so the focus moves to Exit first. Without that move, the
    // same key logs in, as the wrong password row uses it.
    panel.SetFocusToItem(res::IDC_EXIT);
    PressKey(panel, OperatorKey::Return);
}

const BoxCase kBoxCases[] = {
    {"socket library does not start",
     [] { platform::SetSocketLibraryTestControls({.failStartup = true}); },
     [](PanelUnderTest&, Situation&) {}, "Unable to initialize socket library.", nullptr,
     MessageIcon::None, false},
    {"nothing listens",
     {},
     [](PanelUnderTest& p, Situation& s) {
         // Address and password are set up for the running module and only the port is then
         // replaced, so the refused port is the sole reason for the failure.
         AimPanel(p, s.module.Port(), s.module.Password());
         p.SetItemText(res::IDC_PORT, std::to_string(s.closedPort));
         PressConnect(p);
         EXPECT_TRUE(WaitUntilIdle(p));
     },
     "Unable to connect to server.",
     nullptr,
     MessageIcon::None,
     true},
    {"wrong password",
     {},
     [](PanelUnderTest& p, Situation& s) {
         AimPanel(p, s.module.Port(), s.module.Password());
         p.SetItemText(res::IDC_PASSWORD, "not the password");
         PressKey(p, OperatorKey::Return);
         EXPECT_TRUE(WaitUntilIdle(p));
     },
     "Password Error",
     "Warning",
     MessageIcon::Error,
     true},
    {"bad port text on Exit",
     {},
     [](PanelUnderTest& p, Situation&) {
         // No Connect is involved: Exit reads the controls back too, and the minus sign makes the
         // port text unacceptable.
         p.SetItemText(res::IDC_PORT, "-6000");
         PressExit(p);
     },
     "Please enter a positive integer.",
     nullptr,
     MessageIcon::Exclamation,
     true},
    {"memory runs out on Exit",
     {},
     [](PanelUnderTest& p, Situation&) {
         // The exception leaves the read-back that Exit starts, and the panel turns it into a
         // message.
         p.outOfMemory = true;
         PressExit(p);
     },
     "Out of memory.",
     nullptr,
     MessageIcon::Exclamation,
     true},
    {"no help viewer",
     [] { platform::SetHelpLauncherHook([](const std::string&) { return false; }); },
     [](PanelUnderTest& p, Situation&) { PressHelpKey(p); }, "Failed to launch help.", nullptr,
     MessageIcon::Exclamation, true},
};

// Lets a module pick a free port and stops it again, so the number is valid but nobody listens
// there. Returns 0 when the module could not start, which the caller checks.
std::uint16_t ClosedLoopbackPort() {
    LoopbackModule gone(kBoxModulePassword);
    const std::uint16_t port = gone.Start() ? gone.Port() : 0;
    gone.Stop();
    return port;
}

TEST(MessageBoxTableTest, EveryMessageShowsItsTextCaptionIconAndOwner) {
    LoopbackModule module(kBoxModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    // The main module is already listening at this point, so the port that is picked and released
    // here cannot be its own.
    Situation situation{module, ClosedLoopbackPort()};
    ASSERT_NE(situation.closedPort, 0);
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        // Both guards come before `beforeRun`, which changes the settings they cover, and they
        // last for one row, so that a failing library start or help launcher does not carry over
        // into the next.
        const testsupport::ScopedSocketLibrary socketLibrary;
        const testsupport::ScopedHelpLauncher helpLauncher;
        if (c.beforeRun) {
            c.beforeRun();
        }
        PanelUnderTest panel;
        // Must watch before the panel runs, because the socket library box appears while the
        // window is not yet on screen.
        BoxWatch boxes(panel);
        RunPanel(panel, [&](CIoPanelDlg&) {
            c.act(panel, situation);
            // An action may return before its box has come up, so the panel is kept open until one
            // has been seen.
            boxes.WaitForBox();
        });

        // Has to stop the test on failure: `front()` on an empty list is undefined.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const SeenBox& box = boxes.Boxes().front();
        EXPECT_EQ(box.text, c.text);
        // The null check comes first because a `std::string` cannot be built from a null pointer.
        EXPECT_EQ(box.caption,
                  c.caption != nullptr ? std::string(c.caption) : platform::ApplicationName());
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_TRUE(box.ownedByPanel);
        EXPECT_EQ(box.panelOnScreen, c.panelOnScreen);
    }
}

}  // namespace
