// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/WriteWatcher.h"

namespace commands_test {
namespace {

// Expected transcripts of a connection open with this line, ahead of the poll lines.
const std::string kLogin = std::string(kPassword) + "\n";

// Every write the panel makes to the channel fields and the status, in order: the channel
// number for a state or counter field, "status <text>" for the status.
class DisplayWrites {
  public:
    // The callbacks keep `this` and a reference to the panel, so the object has to stay where it
    // was built and the panel has to outlive it.
    explicit DisplayWrites(CIoPanelDlg& panel) {
        for (int channel = 1; channel <= 8; ++channel) {
            for (const int id : {Display(channel).state, Display(channel).counter}) {
                Watch(panel, id,
                      [this, channel](const std::string&) { Note(std::to_string(channel)); });
            }
        }
        // The flag is sampled inside the status write itself, which shows whether the text or
        // `m_bOnline` changes first.
        Watch(panel, res::IDC_STATUS, [this, &panel](const std::string& text) {
            Note("status " + text);
            onlineWhenStatusWritten = panel.m_bOnline;
        });
    }

    // Consecutive writes of one channel count once: a refresh writes both of its fields.
    std::vector<std::string> writes;
    // `m_bOnline` as it stood during the latest status write; each further status write replaces
    // it.
    bool onlineWhenStatusWritten = false;

  private:
    // The expectation matters because a control that cannot be watched would only leave a gap in
    // `writes`, which looks the same as a panel that wrote nothing there.
    void Watch(CIoPanelDlg& panel, int id, std::function<void(const std::string&)> written) {
        m_watchers.push_back(std::make_unique<WriteWatcher>(panel, id, written));
        EXPECT_TRUE(m_watchers.back()->Watching()) << "control " << id << " is no line edit";
    }
    void Note(const std::string& write) {
        // Only the last entry is compared, so a channel that returns after another one is noted
        // again: the writes 3, 3, 4, 3 leave "3", "4", "3".
        if (writes.empty() || writes.back() != write) {
            writes.push_back(write);
        }
    }
    // Held by pointer, so a watcher keeps its address when the vector grows.
    std::vector<std::unique_ptr<WriteWatcher>> m_watchers;
};

using ConnectTest = PanelModuleFixture;

// Follows one Connect from both ends: the order in which the panel fills its fields, and the exact
// lines that reached the module.
TEST_F(ConnectTest, LogsInPollsEveryChannelInOrderAndOnlyThenShowsOnLine) {
    StartModule();
    constexpr std::array<bool, 8> kInputs{false, true, true, false, true, false, false, true};
    for (int channel = 1; channel <= 8; ++channel) {
        Module().SetInput(channel, kInputs[channel - 1]);
        // Channel 3 gets 3003, so a value shown on the wrong channel is noticed. The counter is
        // set after the input because a rising edge counts too: in the other order channel 2 would
        // stand at 2003, not 2002.
        Module().SetCounter(channel, 1000 * channel + channel);
    }
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        // Has to exist before Connect, or the writes of the first poll would go unrecorded.
        DisplayWrites watched(p);
        Connect(p);

        EXPECT_EQ(watched.writes, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8",
                                                            "status ON Line"}));
        // The text "ON Line" is written while the flag is still false; the flag has followed by
        // the time the command ends.
        EXPECT_FALSE(watched.onlineWhenStatusWritten);
        EXPECT_TRUE(p.m_bOnline);
        // The whole transcript is compared: one password line, then two lines for each of the
        // eight channels, and nothing else.
        EXPECT_TRUE(ModuleReceived(kLogin + FullPollLines()));
        for (int channel = 1; channel <= 8; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(p.GetItemText(Display(channel).state), kInputs[channel - 1] ? "ON" : "OFF");
            EXPECT_EQ(p.GetItemText(Display(channel).counter),
                      std::to_string(1000 * channel + channel));
        }
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
    });
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The input state is "ON" only for a reply that begins with '1'; a counter is shown exactly
// as it came. The module's own state says the opposite, so only the reply can decide.
TEST_F(ConnectTest, ShowsInputRepliesByTheirFirstCharacterAndCountersAsTheyCame) {
    struct ReplyCase {
        int channel;
        const char* command;
        const char* reply;
        // In the input rows this is the opposite of what the reply says. The counter rows check
        // only the counter text, so it does not matter there.
        bool moduleInput;
        int control;
        const char* shown;
    };
    // "10" is ON because only its first character counts, while " 1" is OFF because the leading
    // blank is not skipped. The empty line is a reply as well and shows OFF. The blanks and zeros
    // around the counters have to survive.
    const std::array<ReplyCase, 8> kCases{{
        {1, "get_input1", "1", false, Display(1).state, "ON"},
        {2, "get_input2", "10", false, Display(2).state, "ON"},
        {3, "get_input3", "0", true, Display(3).state, "OFF"},
        {4, "get_input4", " 1", true, Display(4).state, "OFF"},
        {5, "get_input5", "ON", true, Display(5).state, "OFF"},
        {6, "get_input6", "", true, Display(6).state, "OFF"},
        {7, "get_icnt7", "  00042", false, Display(7).counter, "  00042"},
        {8, "get_icnt8", "007 ", false, Display(8).counter, "007 "},
    }};
    StartModule();
    for (const ReplyCase& c : kCases) {
        Module().SetInput(c.channel, c.moduleInput);
        Module().SetReply(c.command, c.reply);
    }
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        // Odd replies do not keep the panel from going online; without this check the fields below
        // might never have been polled.
        ASSERT_TRUE(p.m_bOnline);
        for (const ReplyCase& c : kCases) {
            SCOPED_TRACE(std::string(c.command) + " answered '" + c.reply + "'");
            EXPECT_EQ(p.GetItemText(c.control), c.shown);
        }
    });
}

// Lines are cut at '\n' alone, so with CRLF endings the '\r' stays part of the reply. An input
// reply "1\r" still begins with '1' and shows ON, whereas a counter carries the '\r' to the
// screen.
TEST_F(ConnectTest, KeepsTheCarriageReturnOfACounterReplyEndedByCrLf) {
    zr715sim::SimulatorOptions options;
    options.crlf = true;
    StartModule(options);
    Module().SetInput(2, true);
    Module().SetCounter(2, 42);
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        EXPECT_EQ(p.GetItemText(Display(2).state), "ON");
        EXPECT_EQ(p.GetItemText(Display(2).counter), "42\r");
        // The array counts from zero: index 1 is channel 2.
        EXPECT_EQ(p.m_strCounter[1], "42\r");
        EXPECT_EQ(p.GetItemText(Display(3).counter), "0\r");
    });
}

// Pins the order of a reconnect: quit on the old connection, a new login, then a full poll.
TEST_F(ConnectTest, ConnectWhileOnlineSaysGoodbyeBeforeLoggingInAgain) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        // Created after the first Connect, so only the writes of the second one are recorded.
        DisplayWrites watched(p);
        Connect(p);

        EXPECT_TRUE(ModuleReceived(kLogin + FullPollLines() + "quit\n" + kLogin + FullPollLines()));
        // The joined transcript above cannot tell which connection carried the quit line; split by
        // connection, it belongs to the first.
        EXPECT_EQ(Module().ConnectionTranscripts(),
                  (std::vector<std::string>{kLogin + FullPollLines() + "quit\n",
                                            kLogin + FullPollLines()}));
        // The values polled the second time are the same, so only the status changes.
        EXPECT_EQ(watched.writes, (std::vector<std::string>{"status OFF Line", "status ON Line"}));
        EXPECT_TRUE(p.m_bOnline);
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
    });
}

TEST_F(ConnectTest, DisconnectSendsQuitOnceAndNothingWhenOffline) {
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        // Nothing was ever connected here: the click leaves the status at "OFF Line" and opens no
        // connection just to say goodbye.
        Click(p, res::IDC_DISCONNECT);
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
        EXPECT_FALSE(p.m_bOnline);
        EXPECT_EQ(Module().ConnectionCount(), 0);

        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        Click(p, res::IDC_DISCONNECT);
        // The quit line travels through a socket, so the check waits for it to arrive rather than
        // reading the transcript once.
        EXPECT_TRUE(ModuleReceived(kLogin + FullPollLines() + "quit\n"));
        EXPECT_TRUE(Module().WaitForOpenConnectionCount(0, std::chrono::seconds(2)));
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
        EXPECT_FALSE(p.m_bOnline);
        EXPECT_FALSE(p.m_link.IsOpen());

        // Taken after the first Disconnect; the second click must leave every one of these texts
        // as it is.
        const std::vector<std::string> screen = ScreenTexts(p);
        Click(p, res::IDC_DISCONNECT);
        EXPECT_EQ(ScreenTexts(p), screen);
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Module().ConnectionCount(), 1);
    // Read again after the panel has run, so that a second quit line from the repeated click would
    // show up here.
    EXPECT_EQ(Module().Transcript(), kLogin + FullPollLines() + "quit\n");
}

}  // namespace
}  // namespace commands_test
