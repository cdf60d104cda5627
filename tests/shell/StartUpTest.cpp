// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "panel/CIoPanelDlg.h"
#include "platform/net/SocketLibrary.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/TemplateRegistry.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "shell/CIoPanelApp.h"
#include "tests/loopback/AimPanel.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/MessageBoxRecorder.h"
#include "tests/panel/PanelHarness.h"
#include "tests/shell/PanelCloser.h"
#include "tests/support/ScopedTestHooks.h"

namespace {

// Runs the program's start-up through its normal and failing courses and compares socket library
// counts, windows and message boxes with a table. Each case first arranges its failure, then
// StartUp runs while one helper records message boxes and another closes the panel. The counts,
// test controls and template registry are shared by the whole process, so the fixture resets them
// around each case. Separate tests look at the owner and icon of the failure boxes and at the
// order of events when an online panel closes.
struct StartUpCase {
    const char* course;
    std::function<void()> arrange;
    int starts;
    int cleanups;
    bool startedAtExit;
    bool panelShown;
    const char* message;  // the one box the operator sees, or nullptr
};

class StartUpTest : public ::testing::TestWithParam<StartUpCase> {
  protected:
    // Resets both the library's counters and the program's memory of having started it; the
    // expected counts begin from zero.
    void SetUp() override {
        EnsurePanelResources();
        platform::ResetSocketLibraryForTests();
        ResetSocketLibraryInitForTests();
    }
    // Undoes what the cases change, including the failing window creation and the removed
    // template, which would otherwise leak into later tests.
    void TearDown() override {
        platform::ResetSocketLibraryForTests();
        ResetSocketLibraryInitForTests();
        platform::SetWindowCreationFailsForTests(false);
        res::RegisterResources();
    }
};

void FailStartsFromNowOn() {
    platform::SetSocketLibraryTestControls({.failStartup = true});
}

// Failed starts count as well: one failing first start gives 1 start and 0 cleanups. In the normal
// run the program and the panel each start the library, and one cleanup leaves it started. When
// only 1.0 is granted, the start itself succeeds and is taken back, hence 1 and 1.
const StartUpCase kStartUpCases[] = {
    {"normal run", [] {}, 2, 1, true, true, nullptr},
    {"the panel's own start fails",
     [] {
         // Done before the failure is switched on, so the program's own start has already
         // succeeded and the second, failing one belongs to the panel.
         ASSERT_TRUE(InitSocketLibrary());
         FailStartsFromNowOn();
     },
     2, 1, false, true, "Unable to initialize socket library."},
    {"the first start fails", FailStartsFromNowOn, 1, 0, false, false,
     "Windows sockets initialization failed."},
    {"only version 1.0 is granted",
     [] { platform::SetSocketLibraryTestControls({.grantedVersion = 0x0001}); }, 1, 1, false, false,
     "Windows sockets initialization failed."},
    {"template missing", [] { platform::UnregisterDialogTemplate(res::IDD_IOPANEL_DIALOG); }, 1, 0,
     true, false, nullptr},
    {"the window cannot be made", [] { platform::SetWindowCreationFailsForTests(true); }, 1, 1,
     false, false, nullptr},
};

TEST_P(StartUpTest, StartsAndCleansUpTheSocketLibraryInPairs) {
    const StartUpCase& row = GetParam();
    // The failure must be in place before StartUp makes its first call to the library.
    row.arrange();
    MessageBoxRecorder boxes;
    // Must exist before StartUp, which does not return while the panel is open; the closer ends it
    // from within.
    const PanelCloser closer;

    // False is expected in every course, the normal run included, so the outcome is told apart by
    // the checks below.
    EXPECT_FALSE(g_app.StartUp());

    EXPECT_EQ(platform::SocketLibraryStartCount(), row.starts);
    EXPECT_EQ(platform::SocketLibraryCleanupCount(), row.cleanups);
    EXPECT_EQ(platform::SocketLibraryStarted(), row.startedAtExit);
    EXPECT_EQ(closer.PanelWasShown(), row.panelShown);
    EXPECT_FALSE(PanelCloser::PanelOnScreen()) << "no window of the program remains";
    if (row.message == nullptr) {
        EXPECT_TRUE(boxes.Boxes().empty());
    } else {
        // Fatal, because the next lines index the first box.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, row.message);
        EXPECT_EQ(boxes.Boxes()[0].caption, platform::ApplicationName());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StartUpTest, ::testing::ValuesIn(kStartUpCases),
                         [](const auto& info) {
                             std::string name = info.param.course;
                             for (char& c : name) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // "the panel's own start fails" becomes
                                 // "the_panel_s_own_start_fails". The cast keeps isalnum defined
                                 // for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(StartUpMessages, SocketFailureAtStartHasNoOwnerAndAnExclamation) {
    EnsurePanelResources();
    const testsupport::ScopedSocketLibrary failing({.failStartup = true});
    // Forgets an earlier successful start, so that StartUp tries again and meets the failure.
    ResetSocketLibraryInitForTests();
    MessageBoxRecorder boxes;

    g_app.StartUp();

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].owner, nullptr);
    EXPECT_EQ(boxes.Boxes()[0].icon, platform::MessageIcon::Exclamation);
}

TEST(StartUpMessages, PanelSocketFailureIsOwnedByThePanelWithoutIcon) {
    EnsurePanelResources();
    const testsupport::ScopedSocketLibrary failing({.failStartup = true});
    MessageBoxRecorder boxes;
    CIoPanelDlg panel;

    // The panel runs here without the program's start-up, so the one box recorded must come from
    // the panel itself. The callback sees it still open, but neither online nor polling.
    RunPanel(panel, [](CIoPanelDlg& shown) {
        EXPECT_FALSE(shown.m_bOnline);
        EXPECT_FALSE(shown.m_bPolling);
    });

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Unable to initialize socket library.");
    EXPECT_EQ(boxes.Boxes()[0].owner, &panel);
    EXPECT_EQ(boxes.Boxes()[0].icon, platform::MessageIcon::None);
}

// Closing while online: the module hears "quit" from a window already hidden, before the
// socket library is cleaned up.
TEST(Shutdown, SaysQuitWhileHiddenAndBeforeTheCleanup) {
    EnsurePanelResources();
    // Declared before the module and the panel, so it is destroyed after both.
    const testsupport::ScopedSocketLibrary socketLibrary;
    testsupport::LoopbackModule module("pw");
    ASSERT_TRUE(module.Start()) << module.Error();
    CIoPanelDlg panel;
    bool quitSeen = false;
    // The observer runs at the moment of sending, which is when the window must be hidden and no
    // cleanup counted yet.
    panel.m_link.ObserveSends([&](std::string_view bytes) {
        if (bytes.ends_with("quit\n")) {
            quitSeen = true;
            EXPECT_FALSE(PanelCloser::PanelOnScreen());
            EXPECT_EQ(platform::SocketLibraryCleanupCount(), 0);
        }
    });

    RunPanel(panel, [&](CIoPanelDlg& shown) {
        testsupport::AimPanel(shown, module.Port(), module.Password(), {.livePoll = true});
        shown.OnConnect();
        // Connecting goes on after OnConnect returns, so the online state is checked only once the
        // panel is idle.
        ASSERT_TRUE(WaitUntilIdle(shown));
        ASSERT_TRUE(shown.m_bOnline);
        shown.EndDialog(2);
    });

    // Without this, the checks inside the observer could pass by never having run.
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(platform::SocketLibraryCleanupCount(), 1);
    // The bytes reach the module in their own time, so the transcript is awaited for up to two
    // seconds.
    EXPECT_TRUE(module.Sim().WaitForTranscript(
        [](const std::string& bytes) { return bytes.ends_with("quit\n"); },
        std::chrono::seconds(2)));
}

}  // namespace
