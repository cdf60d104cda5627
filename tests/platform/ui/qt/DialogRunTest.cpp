// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QEventLoop>
#include <QTimer>

#include "TestDialog.h"
#include "platform/ui/TemplateRegistry.h"

namespace ui_test {
namespace {

using namespace platform;

// Checks the life of a modal run: how it can end, what it returns, and how often initialisation
// and destruction happen. Most tests act from inside the loop through RunModal; those where the
// run must finish by itself call DoModal directly. The registered template and the switch that
// makes window creation fail are shared by the whole process. Since some tests remove the one or
// turn on the other, TearDown puts both back for the next test.
class DialogRunTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestTemplate(); }
    void TearDown() override {
        SetWindowCreationFailsForTests(false);
        RegisterTestTemplate();
    }
};

// Each path gets its own dialog, so the counts belong to that path alone. All three must return 2
// and destroy once, without passing through the OK action.
TEST_F(DialogRunTest, CancelPathsEndTheRunWithResultTwo) {
    const std::vector<std::pair<const char*, std::function<void(RecordingDialog&)>>> paths = {
        {"Esc", [](RecordingDialog& d) { PressKey(d, Qt::Key_Escape); }},
        {"close box", [](RecordingDialog& d) { Window(d)->close(); }},
        {"reject", [](RecordingDialog& d) { Window(d)->reject(); }},
    };
    for (const auto& [name, cancel] : paths) {
        SCOPED_TRACE(name);
        RecordingDialog dialog;
        EXPECT_EQ(RunModal(dialog, [&] { cancel(dialog); }), 2);
        EXPECT_EQ(dialog.okCount, 0);
        EXPECT_EQ(dialog.destroyCount, 1);
    }
}

// Destruction is reported while the window is already hidden but its controls still exist, so a
// handler can still read them. Once DoModal has returned, looking up a control gives null and the
// control list is empty.
TEST_F(DialogRunTest, RunEndsWithTheGivenResultAndTearsDownInOrder) {
    RecordingDialog dialog;
    EXPECT_EQ(RunModal(dialog, [&] { dialog.EndDialog(1); }), 1);
    EXPECT_EQ(dialog.initCount, 1);
    EXPECT_EQ(dialog.destroyCount, 1);
    EXPECT_TRUE(dialog.controlsAliveAtDestroy);
    EXPECT_TRUE(dialog.hiddenAtDestroy);
    EXPECT_EQ(Control(dialog, kFirstEdit), nullptr);
    EXPECT_TRUE(platform::qt::ControlsOf(dialog).empty());

    // The same object can run again and builds its controls afresh.
    EXPECT_EQ(RunModal(dialog, [&] { PressKey(dialog, Qt::Key_Escape); }), 2);
    // The counters belong to the object and are not reset between runs, so the second teardown
    // brings the total to 2.
    EXPECT_EQ(dialog.destroyCount, 2);
}

// Without a template the run stops before there is anything to tear down, so neither
// initialisation nor destruction is reported. A window that cannot be created also returns -1 but
// does report destruction.
TEST_F(DialogRunTest, MissingTemplateReturnsAtOnceWithoutDestroying) {
    UnregisterDialogTemplate(kTestTemplateId);
    RecordingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.initCount, 0);
    EXPECT_EQ(dialog.destroyCount, 0);
}

// The template is found here, so the run gets further than with a missing one: initialisation is
// skipped, yet destruction is reported once, at a point where no controls exist.
TEST_F(DialogRunTest, WindowThatCannotBeMadeStillRunsTheDestructionOnce) {
    SetWindowCreationFailsForTests(true);
    RecordingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.initCount, 0);
    EXPECT_EQ(dialog.destroyCount, 1);
    EXPECT_FALSE(dialog.controlsAliveAtDestroy);
}

// Ending the dialog from OnInitDialog must be remembered until DoModal returns, even though true
// is returned afterwards. There is no guard timer here, so a run that lost the early end would
// block.
TEST_F(DialogRunTest, DialogEndedDuringInitialisationIsNeverShown) {
    class EndsEarly : public RecordingDialog {
      protected:
        bool OnInitDialog() override {
            EndDialog(2);
            return true;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.destroyCount, 1);
}

TEST_F(DialogRunTest, TimersReachOnTimerWithTheirIdUntilKilled) {
    RecordingDialog dialog;
    size_t countAtKill = 0;
    size_t countAfterPause = 0;
    RunModal(dialog, [&] {
        ASSERT_TRUE(dialog.SetTimer(7, std::chrono::milliseconds(5)));
        ASSERT_TRUE(dialog.SetTimer(1, std::chrono::milliseconds(5)));
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Both ids must have arrived at least twice before the wait ends, which is where the
            // minimum of four recorded ticks comes from.
            const auto seen = [&](unsigned id) {
                return std::count(dialog.timers.begin(), dialog.timers.end(), id) >= 2;
            };
            if (seen(7) && seen(1)) {
                wait.quit();
            }
        });
        poll.start(1);
        wait.exec();
        dialog.KillTimer(7);
        dialog.KillTimer(1);
        countAtKill = dialog.timers.size();
        QTimer pause;
        pause.setSingleShot(true);
        QObject::connect(&pause, &QTimer::timeout, &wait, &QEventLoop::quit);
        pause.start(100);
        wait.exec();
        countAfterPause = dialog.timers.size();
        dialog.EndDialog(1);
    });
    EXPECT_GE(countAtKill, 4u);
    EXPECT_EQ(countAfterPause, countAtKill);
    for (unsigned id : dialog.timers) {
        EXPECT_TRUE(id == 7 || id == 1) << id;
    }
}

TEST_F(DialogRunTest, TimersLeftRunningStopWithTheWindow) {
    RecordingDialog dialog;
    RunModal(dialog, [&] {
        dialog.SetTimer(3, std::chrono::milliseconds(1));
        dialog.EndDialog(1);
    });
    // Taken after the run has ended, so ticks delivered while the window was open do not matter.
    // The plain event loop below would deliver any from a timer that had outlived the window.
    const size_t seen = dialog.timers.size();
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_EQ(dialog.timers.size(), seen);
}

}  // namespace
}  // namespace ui_test
