// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <functional>
#include <new>

#include "platform/net/SocketLibrary.h"
#include "platform/ui/Help.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelKeys.h"
#include "tests/panel/qt/PanelWidgets.h"
#include "tests/support/HelpPlaces.h"
#include "tests/support/ScopedTestHooks.h"

namespace {

using platform::MessageIcon;
using testsupport::AimPanel;
using testsupport::LoopbackModule;
using window_test::PressKey;

// The simulated module and the short-lived one in ClosedLoopbackPort both start with this
// password, and AimPanel passes it to the panel. The wrong-password row fails just because it
// types something else over it.
constexpr char kBoxModulePassword[] = "pw715";

// The real panel, but copying a field's text for the read-back can be made to run out of memory.
class PanelUnderTest : public CIoPanelDlg {
  public:
    // Off while the panel opens and raised inside a row's act, so it is the read-back on Exit that
    // meets the exception and not the start of the run.
    bool outOfMemory = false;

  protected:
    std::string CopyControlText(int controlId) const override {
        if (outOfMemory) {
            throw std::bad_alloc();
        }
        return CIoPanelDlg::CopyControlText(controlId);
    }
};

// One Situation serves all rows. It holds the module by reference, so the module must outlive the
// loop over the table.
struct Situation {
    LoopbackModule& module;
    std::uint16_t closedPort;  // a loopback port where nothing listens
};

// One row is one message box: how to provoke it, and what the recorder must then have seen. An
// empty beforeRun means that nothing needs setting up before the panel opens.
struct BoxCase {
    const char* name;
    std::function<void()> beforeRun;  // before the panel opens
    std::function<void(PanelUnderTest&, Situation&)> act;
    const char* text;
    const char* caption;  // nullptr: the application name
    MessageIcon icon;
    // False just for the socket library row, whose box comes up before the window is visible.
    bool panelOnScreen;  // when the box comes up
};

// PressKey sends the key to the focused control, so Exit must have the focus first. Return pressed
// elsewhere can start a connection, as the wrong-password row does.
void PressExit(PanelUnderTest& panel, Situation&) {
    panel.SetFocusToItem(res::IDC_EXIT);
    PressKey(panel, Qt::Key_Return);
}

const BoxCase kBoxCases[] = {
    {"socket library does not start",
     [] { platform::SetSocketLibraryTestControls({.failStartup = true}); },
     [](PanelUnderTest&, Situation&) {}, "Unable to initialize socket library.", nullptr,
     MessageIcon::None, false},
    {"nothing listens",
     {},
     [](PanelUnderTest& p, Situation& s) {
         // Aims at the working module first and then spoils one value, so the closed port is the
         // one reason for the failure.
         AimPanel(p, s.module.Port(), s.module.Password());
         p.SetItemText(res::IDC_PORT, std::to_string(s.closedPort));
         PressKey(p, Qt::Key_C, Qt::AltModifier);
         // RunPanel ends the dialog as soon as the act returns, so the act waits here for the
         // connection attempt to finish and its box to appear.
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
         // Connects with Return where the row above uses Alt+C, so the table goes through both
         // keys.
         PressKey(p, Qt::Key_Return);
         EXPECT_TRUE(WaitUntilIdle(p));
     },
     "Password Error",
     "Warning",
     MessageIcon::Error,
     true},
    {"bad port text on Exit",
     {},
     [](PanelUnderTest& p, Situation& s) {
         p.SetItemText(res::IDC_PORT, "-6000");
         PressExit(p, s);
     },
     "Please enter a positive integer.",
     nullptr,
     MessageIcon::Exclamation,
     true},
    {"memory runs out on Exit",
     {},
     [](PanelUnderTest& p, Situation& s) {
         p.outOfMemory = true;
         PressExit(p, s);
     },
     "Out of memory.",
     nullptr,
     MessageIcon::Exclamation,
     true},
    {"no help viewer",
     [] { platform::SetHelpLauncherHook([](const std::string&) { return false; }); },
     [](PanelUnderTest& p, Situation&) { PressKey(p, Qt::Key_F1); }, "Failed to launch help.",
     nullptr, MessageIcon::Exclamation, true},
};

std::uint16_t ClosedLoopbackPort() {
    LoopbackModule gone(kBoxModulePassword);
    // Yields 0 if the module could not start, which the caller asserts against. Otherwise the port
    // was really bound a moment ago and is free again after Stop.
    const std::uint16_t port = gone.Start() ? gone.Port() : 0;
    gone.Stop();
    return port;
}

TEST(MessageBoxTableTest, EveryMessageShowsItsTextCaptionIconAndOwner) {
    LoopbackModule module(kBoxModulePassword);
    ASSERT_TRUE(module.Start()) << module.Error();
    // The first module is still running while the second one takes its port, so the closed port
    // cannot be the port of the live module.
    Situation situation{module, ClosedLoopbackPort()};
    ASSERT_NE(situation.closedPort, 0);
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScopedSocketLibrary socketLibrary;
        const testsupport::ScopedHelpLauncher helpLauncher;
        // Runs after the scoped helpers are built and before the panel exists, because the socket
        // failure must be in place when the panel starts.
        if (c.beforeRun) {
            c.beforeRun();
        }
        MessageBoxRecorder boxes;
        // Starts as true so that the socket row, which expects false, passes only if the callback
        // really ran.
        bool panelOnScreenAtBox = true;
        PanelUnderTest panel;
        // Registered before RunPanel, since the socket row's box comes up during the start. The
        // window may not exist by then, hence the null check.
        boxes.OnShow([&](const platform::MessageBoxRequest&) {
            panelOnScreenAtBox = Window(panel) != nullptr && Window(panel)->isVisible();
        });
        RunPanel(panel, [&](CIoPanelDlg&) { c.act(panel, situation); });

        // Exactly one box per row. The assertion also guards front() below, and a failure here
        // ends the whole test, leaving the later rows unrun.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const platform::MessageBoxRequest& box = boxes.Boxes().front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption,
                  c.caption != nullptr ? std::string(c.caption) : platform::ApplicationName());
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.owner, &panel);
        EXPECT_EQ(panelOnScreenAtBox, c.panelOnScreen);
    }
}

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
    // Returning false reports a failed launch, so F1 brings up the first of the two boxes as well
    // as handing over the path.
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
        // An empty port text is refused on Exit, which brings up the second box.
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
