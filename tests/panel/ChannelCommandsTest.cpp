// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

// Presses the panel's channel buttons against a simulated module and checks both ends: the lines
// the module received and the texts on the screen. One table of buttons drives the first two
// tests, and small helpers turn a row into the command line and the screen it must lead to. The
// expected transcript covers a whole connection, so it starts with the password and the full poll
// that connecting causes. The last test presses buttons behind a slowed poll to pin down the order
// of the lines.
enum class Operation { On, Off, Clear };

struct ChannelButton {
    int controlId;
    Operation operation;
    int channel;
};

// The 24 channel buttons and what each must do, written out from the panel's button list.
constexpr std::array<ChannelButton, 24> kChannelButtons{{
    {res::IDC_ON1, Operation::On, 1},       {res::IDC_OFF1, Operation::Off, 1},
    {res::IDC_CLEAR1, Operation::Clear, 1}, {res::IDC_ON2, Operation::On, 2},
    {res::IDC_OFF2, Operation::Off, 2},     {res::IDC_CLEAR2, Operation::Clear, 2},
    {res::IDC_ON3, Operation::On, 3},       {res::IDC_OFF3, Operation::Off, 3},
    {res::IDC_CLEAR3, Operation::Clear, 3}, {res::IDC_ON4, Operation::On, 4},
    {res::IDC_OFF4, Operation::Off, 4},     {res::IDC_CLEAR4, Operation::Clear, 4},
    {res::IDC_ON5, Operation::On, 5},       {res::IDC_OFF5, Operation::Off, 5},
    {res::IDC_CLEAR5, Operation::Clear, 5}, {res::IDC_ON6, Operation::On, 6},
    {res::IDC_OFF6, Operation::Off, 6},     {res::IDC_CLEAR6, Operation::Clear, 6},
    {res::IDC_ON7, Operation::On, 7},       {res::IDC_OFF7, Operation::Off, 7},
    {res::IDC_CLEAR7, Operation::Clear, 7}, {res::IDC_ON8, Operation::On, 8},
    {res::IDC_OFF8, Operation::Off, 8},     {res::IDC_CLEAR8, Operation::Clear, 8},
}};

// Names the button in a failure's trace. The operation's value is the index, so the names must
// keep the order of the enumerators: Clear is 2 and gives "Clear of channel 5" for channel 5.
std::string Describe(const ChannelButton& button) {
    static constexpr const char* kNames[] = {"ON", "OFF", "Clear"};
    return std::string(kNames[static_cast<int>(button.operation)]) + " of channel " +
           std::to_string(button.channel);
}

// The exact line the module must receive, newline included: Off on channel 3 gives
// "set_output3=0\n".
std::string CommandLine(const ChannelButton& button) {
    const std::string n = std::to_string(button.channel);
    switch (button.operation) {
        case Operation::On:
            return "set_output" + n + "=1\n";
        case Operation::Off:
            return "set_output" + n + "=0\n";
        case Operation::Clear:
            // Clear has its return after the switch, so every path through the function ends in
            // one.
            break;
    }
    return "set_icnt" + n + "=0\n";
}

// The screen as it was, except for one channel's state and counter.
std::vector<std::string> WithChannel(std::vector<std::string> screen, int channel,
                                     const std::string& state, const std::string& counter) {
    // The screen's list holds two texts per channel, state then counter, starting with channel 1:
    // channel 3 has indices 4 and 5. The list is taken by value, so the caller's snapshot stays as
    // it was.
    screen.at(static_cast<std::size_t>(2 * (channel - 1))) = state;
    screen.at(static_cast<std::size_t>(2 * (channel - 1) + 1)) = counter;
    return screen;
}

using ChannelCommandsTest = PanelModuleFixture;

// Before each press the module's input and counter of the channel change, so a poll of that
// channel, and only of that channel, shows on the screen.
TEST_F(ChannelCommandsTest, EveryButtonSendsItsCommandAndPollsOnlyAfterAnOutputChange) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        // Grows with each press and is never reset, because the module's transcript runs on for
        // the whole connection.
        std::string expected = std::string(kPassword) + "\n" + FullPollLines();
        // Raised before each press, from 501 for the first to 524 for the last, so a counter left
        // from an earlier press cannot pass for a fresh one.
        std::uint32_t counter = 500;
        for (const ChannelButton& button : kChannelButtons) {
            SCOPED_TRACE(Describe(button));
            const std::vector<std::string> before = ScreenTexts(p);
            // The opposite of what the screen shows, so a poll of this channel has to change its
            // state text.
            const bool input = p.GetItemText(Display(button.channel).state) != "ON";
            Module().SetInput(button.channel, input);
            Module().SetCounter(button.channel, ++counter);

            ClickAndWait(p, button.controlId);

            expected += CommandLine(button);
            std::vector<std::string> after;
            // No poll follows a Clear: the state text stays although the input has just flipped,
            // and the counter shows "0" rather than the value set above.
            if (button.operation == Operation::Clear) {
                EXPECT_EQ(Module().Counter(button.channel), 0u);
                after = WithChannel(before, button.channel, before[2 * (button.channel - 1)], "0");
            } else {
                EXPECT_EQ(Module().Output(button.channel), button.operation == Operation::On);
                expected += PollLines(button.channel);
                // The state text follows the module's input, not the output just switched:
                // pressing ON with the input off must show "OFF".
                after = WithChannel(before, button.channel, input ? "ON" : "OFF",
                                    std::to_string(counter));
            }
            // Stops at the first mismatch, since the expectations of all later presses contain
            // these lines too.
            ASSERT_TRUE(ModuleReceived(expected));
            EXPECT_EQ(ScreenTexts(p), after);
        }
        EXPECT_TRUE(p.m_bOnline);
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

// What must do nothing at all: no line to the module, no text changed, no message.
void ExpectNoEffect(CIoPanelDlg& panel, const std::function<void()>& command,
                    zr715sim::Simulator& module) {
    // Snapshots taken before the command are compared after it. Message boxes are not looked at
    // here; the calling test checks them at its end.
    const std::vector<std::string> screen = ScreenTexts(panel);
    const std::string transcript = module.Transcript();
    const bool online = panel.m_bOnline;
    command();
    EXPECT_EQ(ScreenTexts(panel), screen);
    EXPECT_EQ(module.Transcript(), transcript);
    EXPECT_EQ(panel.m_bOnline, online);
}

TEST_F(ChannelCommandsTest, CommandsWhileOfflineDoNothing) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        // Disconnecting leaves the module running. Its quit line must have arrived before the
        // first snapshot, or it would count as the effect of a button.
        Click(p, res::IDC_DISCONNECT);
        ASSERT_TRUE(ModuleReceived(std::string(kPassword) + "\n" + FullPollLines() + "quit\n"));
        // What a poll would now show differs from the screen.
        for (int channel = 1; channel <= 8; ++channel) {
            Module().SetInput(channel, true);
            Module().SetCounter(channel, 77);
        }
        for (const ChannelButton& button : kChannelButtons) {
            SCOPED_TRACE(Describe(button));
            ExpectNoEffect(
                p, [&] { Click(p, button.controlId); }, Module());
        }
        {
            SCOPED_TRACE("Refresh");
            ExpectNoEffect(
                p, [&] { Click(p, res::IDC_REFRESH); }, Module());
        }
        {
            SCOPED_TRACE("a timer message");
            // Calls the timer's handler directly, so no timer period has to pass.
            ExpectNoEffect(
                p, [&] { p.OnPollTimer(CIoPanelDlg::kPollTimerId); }, Module());
        }
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
    });
    // Still the one connection from the start: no command may connect again to do its work.
    EXPECT_EQ(Module().ConnectionCount(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Buttons pressed while the live poll runs wait for it and then run in the order pressed, each
// command's lines whole: none lands in the middle of the poll or of another command.
TEST_F(ChannelCommandsTest, ButtonsPressedDuringALivePollRunAfterItInOrder) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        // Set only after connecting, so the first full poll runs at normal speed and the next one
        // lasts long enough for the presses below to fall into it.
        zr715sim::Faults slow;
        slow.replyDelay = std::chrono::milliseconds{20};
        Module().SetFaults(slow);
        Module().SetInput(3, true);
        Module().SetCounter(5, 55);

        p.OnPollTimer(CIoPanelDlg::kPollTimerId);
        // The test rests on this: without a poll in progress the presses would have nothing to
        // wait for.
        ASSERT_TRUE(p.m_bPolling);
        // Click rather than ClickAndWait, since waiting after each press would let the poll end
        // before the next one.
        for (const int id : {res::IDC_ON3, res::IDC_CLEAR5, res::IDC_OFF2, res::IDC_REFRESH}) {
            Click(p, id);
        }
        ASSERT_TRUE(WaitUntilIdle(p));

        // The first full poll comes from connecting, the second from the timer and the last from
        // Refresh. Between them, the two output commands each bring a poll of their own channel,
        // while the Clear of channel 5 brings none.
        EXPECT_TRUE(ModuleReceived(
            std::string(kPassword) + "\n" + FullPollLines() + FullPollLines() + "set_output3=1\n" +
            PollLines(3) + "set_icnt5=0\n" + "set_output2=0\n" + PollLines(2) + FullPollLines()));
        EXPECT_TRUE(Module().Output(3));
        // The counter was 55 when the timer's poll began, so 0 here and on the screen shows that
        // the Clear took effect after it.
        EXPECT_EQ(Module().Counter(5), 0u);
        EXPECT_EQ(p.GetItemText(Display(3).state), "ON");
        EXPECT_EQ(p.GetItemText(Display(5).counter), "0");
        EXPECT_FALSE(p.m_bPolling);
        EXPECT_TRUE(p.m_bOnline);
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace commands_test
