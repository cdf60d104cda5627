// SPDX-License-Identifier: MIT
// The window never waits for the module: channels show as their replies come, Disconnect and
// closing act at once whatever the module does, and the event loop keeps turning meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "platform/net/SocketIo.h"
#include "platform/net/TcpConnect.h"
#include "platform/net/TcpListen.h"
#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/panel/PanelOperator.h"
#include "tests/panel/WriteWatcher.h"
#include "tests/support/LoopbackPeer.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kLoginLine = std::string(kPassword) + "\n";

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// When the module's transcript first satisfies `done`, seen from a thread of its own: the panel's
// thread may be held meanwhile by the window system hiding the closed window, which keeps nobody
// waiting on the wire. Empty when it did not within `timeout`.
std::future<std::optional<Clock::time_point>> WhenTranscript(
    zr715sim::Simulator& module, std::function<bool(const std::string&)> done,
    std::chrono::milliseconds timeout) {
    return std::async(
        std::launch::async,
        [&module, done = std::move(done), timeout]() -> std::optional<Clock::time_point> {
            if (!module.WaitForTranscript(done, timeout)) {
                return std::nullopt;
            }
            return Clock::now();
        });
}

using ResponsivenessTest = PanelModuleFixture;

TEST_F(ResponsivenessTest, ShowsEachChannelWhileTheNextReplyIsStillOnItsWay) {
    zr715sim::SimulatorOptions options;
    options.faults.replyDelay = 150ms;
    StartModule(options);
    Module().SetCounter(1, 11);
    Module().SetCounter(2, 22);
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        Click(p, res::IDC_CONNECT);
        ASSERT_TRUE(WaitUntil([&] { return p.GetItemText(Display(1).counter) == "11"; }, 10s));
        EXPECT_EQ(p.GetItemText(Display(2).counter), "");
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "");
        EXPECT_TRUE(p.CommandsPending());
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(p.GetItemText(Display(2).counter), "22");
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "ON Line");
    });
}

enum class Module { Slow, Silent };
enum class Act { Disconnect, Esc, CloseBox };

struct InterruptCase {
    const char* name;
    Module module;
    Act act;
};

class InterruptPoll : public ResponsivenessTest,
                      public ::testing::WithParamInterface<InterruptCase> {};

// During a poll that waits on the module, the quit line goes out at once and nothing after it.
TEST_P(InterruptPoll, QuitGoesOutAtOnceAndNothingFollows) {
    const InterruptCase& c = GetParam();
    StartModule();
    CIoPanelDlg panel;
    Clock::time_point acted;
    std::string beforeAct;
    std::future<std::optional<Clock::time_point>> quitCame;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        zr715sim::Faults faults;
        faults.replyDelay = c.module == Module::Slow ? 900ms : 0ms;
        faults.silentAfterLogin = c.module == Module::Silent;
        Module().SetFaults(faults);
        Click(p, res::IDC_REFRESH);
        beforeAct = kLoginLine + FullPollLines() + PollLines(1);
        ASSERT_TRUE(WaitUntil([&] { return Module().Transcript() == beforeAct; }, 5s));
        quitCame = WhenTranscript(
            Module(), [&](const std::string& t) { return t == beforeAct + "quit\n"; }, 2s);
        acted = Clock::now();
        switch (c.act) {
            case Act::Disconnect:
                Click(p, res::IDC_DISCONNECT);
                EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
                EXPECT_FALSE(p.CommandsPending());
                break;
            case Act::Esc:
                p.SetFocusToItem(res::IDC_ADDRESS);
                PressKey(p, OperatorKey::Escape);
                break;
            case Act::CloseBox:
                PressCloseBox(p);
                break;
        }
    });
    ASSERT_TRUE(quitCame.valid());
    const std::optional<Clock::time_point> quitAt = quitCame.get();
    ASSERT_TRUE(quitAt) << Module().Transcript();
    EXPECT_LT(*quitAt - acted, 500ms);
    const std::string withQuit = beforeAct + "quit\n";
    EXPECT_TRUE(Module().WaitForOpenConnectionCount(0, 2s));
    EXPECT_FALSE(
        Module().WaitForTranscript([&](const std::string& t) { return t != withQuit; }, 1500ms));
}

INSTANTIATE_TEST_SUITE_P(
    Acts, InterruptPoll,
    ::testing::Values(InterruptCase{"DisconnectSlow", Module::Slow, Act::Disconnect},
                      InterruptCase{"DisconnectSilent", Module::Silent, Act::Disconnect},
                      InterruptCase{"EscSlow", Module::Slow, Act::Esc},
                      InterruptCase{"EscSilent", Module::Silent, Act::Esc},
                      InterruptCase{"CloseBoxSlow", Module::Slow, Act::CloseBox},
                      InterruptCase{"CloseBoxSilent", Module::Silent, Act::CloseBox}),
    [](const auto& info) { return std::string(info.param.name); });

// A module that answers the login and then nothing: its Connect would take sixteen reply
// limits. The window keeps turning all the while, and Esc ends it with the quit line.
TEST_F(ResponsivenessTest, SilentModuleDuringConnectLeavesTheWindowLiveAndEscClosesIt) {
    zr715sim::SimulatorOptions options;
    options.faults.silentAfterLogin = true;
    StartModule(options);
    CIoPanelDlg panel;
    Clock::time_point pressed;
    std::future<std::optional<Clock::time_point>> quitCame;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        EventLoopProbe probe;
        Click(p, res::IDC_CONNECT);
        ASSERT_TRUE(
            WaitUntil([&] { return Module().Transcript() == kLoginLine + "get_input1\n"; }, 5s));
        WaitUntil([] { return false; }, 2500ms);  // past two reply limits
        EXPECT_TRUE(p.CommandsPending());
        EXPECT_LT(probe.LongestGap(), 250ms);
        EXPECT_GT(probe.Ticks(), 100);
        p.SetFocusToItem(res::IDC_ADDRESS);
        quitCame = WhenTranscript(
            Module(), [](const std::string& t) { return t.ends_with("quit\n"); }, 2s);
        pressed = Clock::now();
        PressKey(p, OperatorKey::Escape);
    });
    EXPECT_EQ(result, 2);
    ASSERT_TRUE(quitCame.valid());
    const std::optional<Clock::time_point> quitAt = quitCame.get();
    ASSERT_TRUE(quitAt) << Module().Transcript();
    EXPECT_LT(*quitAt - pressed, 500ms);
}

// One reply well past its limit, then prompt ones: the late one is dropped when it comes, and
// every later channel shows its own values, in this poll and the next. (The margin past the
// limit keeps a loaded machine's late timer from taking the reply in time after all.)
TEST_F(ResponsivenessTest, ReplyLaterThanTheLimitNeverLandsOnALaterChannel) {
    StartModule();
    for (int channel = 1; channel <= 8; ++channel) {
        Module().SetInput(channel, channel % 2 == 1);
        Module().SetCounter(channel, 100 * channel);
    }
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        Module().SetReplyDelay("get_input2", 1800ms);
        ClickAndWait(p, res::IDC_REFRESH);
        Module().SetReplyDelay("get_input2", 0ms);
        EXPECT_EQ(p.GetItemText(Display(2).state), "");  // no reply: no reading
        EXPECT_EQ(p.GetItemText(Display(2).counter), "200");
        for (int channel = 3; channel <= 8; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(p.GetItemText(Display(channel).state), channel % 2 == 1 ? "ON" : "OFF");
            EXPECT_EQ(p.GetItemText(Display(channel).counter), std::to_string(100 * channel));
        }
        Module().SetInput(2, true);
        ClickAndWait(p, res::IDC_REFRESH);
        EXPECT_EQ(p.GetItemText(Display(2).state), "ON");
        EXPECT_EQ(p.GetItemText(Display(3).counter), "300");
        EXPECT_TRUE(p.m_bOnline);
    });
    EXPECT_TRUE(ModuleReceived(kLoginLine + FullPollLines() + FullPollLines() + FullPollLines() +
                               "quit\n"));
}

// Exit refuses a port text the operator typed while online: the text the box asks them to correct
// stays in the field, selected, through every live poll that runs behind the box and after it.
TEST_F(ResponsivenessTest, RefusedExitKeepsTheTypedPortThroughTheLivePoll) {
    KeepLivePoll();
    StartModule();
    CIoPanelDlg panel;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        TypeInto(p, res::IDC_PORT, "60a1");
        const std::size_t pollsBefore = Occurrences(Module().Transcript(), "get_icnt8\n");
        Click(p, res::IDC_EXIT);
        ASSERT_TRUE(WaitUntil(
            [&] { return Occurrences(Module().Transcript(), "get_icnt8\n") >= pollsBefore + 2; },
            10s));
        EXPECT_EQ(p.GetItemText(res::IDC_PORT), "60a1");
        EXPECT_EQ(SelectedText(p, res::IDC_PORT), "60a1");
        EXPECT_EQ(p.FocusedItemId(), res::IDC_PORT);
        EXPECT_TRUE(p.m_bOnline);
        PressKey(p, OperatorKey::Escape);
    });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a positive integer.");
}

// A listener whose queue of connections is full: a new connection attempt stays unanswered.
class UnansweredPort {
  public:
    UnansweredPort() {
        m_listener = platform::ListenTcp("127.0.0.1", 0, {.backlog = 0}, &m_port, nullptr);
        if (m_listener != platform::kNoSocket) {
            m_filler = platform::ConnectWithin("127.0.0.1", m_port, std::chrono::seconds(2));
        }
    }
    ~UnansweredPort() {
        for (const platform::SocketHandle socket : {m_filler, m_listener}) {
            if (socket != platform::kNoSocket) {
                platform::CloseSocket(socket);
            }
        }
    }
    bool Ready() const { return m_filler != platform::kNoSocket; }
    std::uint16_t Port() const { return m_port; }

  private:
    platform::SocketHandle m_listener = platform::kNoSocket;
    platform::SocketHandle m_filler = platform::kNoSocket;
    std::uint16_t m_port = 0;
};

// Nothing to say goodbye to yet: a connect attempt under way is dropped, no box, no wait.
TEST_F(ResponsivenessTest, EscWhileConnectingClosesAtOnce) {
    UnansweredPort unanswered;
    ASSERT_TRUE(unanswered.Ready());
    StartModule();
    CIoPanelDlg panel;
    Clock::time_point pressed;
    std::optional<Clock::time_point> dropped;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_PORT, std::to_string(unanswered.Port()));
        Click(p, res::IDC_CONNECT);
        WaitUntil([] { return false; }, 300ms);
        ASSERT_TRUE(p.CommandsPending());
        ASSERT_TRUE(p.m_link.IsOpen());
        p.SetFocusToItem(res::IDC_ADDRESS);
        // The attempt is dropped when the status says so; the window's hiding may take longer.
        const WriteWatcher status(p, res::IDC_STATUS, [&](const std::string&) {
            if (!dropped && !p.m_link.IsOpen()) {
                dropped = Clock::now();
            }
        });
        pressed = Clock::now();
        PressKey(p, OperatorKey::Escape);
    });
    ASSERT_TRUE(dropped);
    EXPECT_LT(*dropped - pressed, 500ms);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(panel.m_link.IsOpen());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A module that sends no greeting: the password goes out after the greeting's limit. Disconnect
// while its answer is awaited closes at once, and without a quit line: there was no login.
TEST_F(ResponsivenessTest, DisconnectDuringTheLoginDropsItWithoutAQuitLine) {
    testsupport::LoopbackPeer module;
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_PORT, std::to_string(module.Port()));
        Click(p, res::IDC_CONNECT);
        ASSERT_TRUE(WaitUntil([&] { return p.m_link.IsOpen(); }, 5s));
        ASSERT_TRUE(module.Accept());
        std::string received;
        ASSERT_TRUE(WaitUntil(
            [&] {
                received += module.ReadAtLeast(1, 0ms);
                return received == kLoginLine;
            },
            5s));
        Click(p, res::IDC_DISCONNECT);
        EXPECT_FALSE(p.CommandsPending());
        EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
        EXPECT_FALSE(p.m_bOnline);
    });
    const Clock::time_point closed = Clock::now();
    EXPECT_EQ(module.ReadUntilClosed(5s), "");
    EXPECT_LT(Clock::now() - closed, 1s) << "the connection was left open";
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The live poll and Disconnect write the record into the fields, but never over what the
// operator has typed since the last read-back; the next Connect reads what was typed.
TEST_F(ResponsivenessTest, TypedTextSurvivesPollsAndDisconnectAndTheNextConnectUsesIt) {
    KeepLivePoll();
    StartModule();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        TypeInto(p, res::IDC_PASSWORD, "typed while online");
        const std::size_t polls = Occurrences(Module().Transcript(), "get_icnt8\n");
        ASSERT_TRUE(WaitUntil(
            [&] { return Occurrences(Module().Transcript(), "get_icnt8\n") >= polls + 2; }, 10s));
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_EQ(p.GetItemText(res::IDC_PASSWORD), "typed while online");

        Click(p, res::IDC_DISCONNECT);
        EXPECT_EQ(p.GetItemText(res::IDC_PASSWORD), "typed while online");
        ClickAndWait(p, res::IDC_CONNECT);
    });
    ASSERT_EQ(Module().ConnectionCount(), 2);
    EXPECT_EQ(Module().ConnectionTranscripts()[1], "typed while online\n");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Password Error"});
}

// The port of a second module typed while online, then Enter: the first module hears quit,
// the second one the login and a poll.
TEST_F(ResponsivenessTest, ConnectWhileOnlineReachesTheNewlyTypedPort) {
    KeepLivePoll();
    StartModule();
    testsupport::LoopbackModule secondModule(kPassword);
    ASSERT_TRUE(secondModule.Start()) << secondModule.Error();
    zr715sim::Simulator& second = secondModule.Sim();
    CIoPanelDlg panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        TypeInto(p, res::IDC_PORT, std::to_string(second.Port()));
        PressKey(p, OperatorKey::Return);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_TRUE(p.m_bOnline);
        EXPECT_EQ(p.GetItemText(res::IDC_PORT), std::to_string(second.Port()));
        EXPECT_EQ(p.m_nPort, second.Port());
    });
    EXPECT_TRUE(Module().ConnectionTranscripts().at(0).ends_with("quit\n"));
    EXPECT_EQ(Module().ConnectionCount(), 1);
    ASSERT_EQ(second.ConnectionCount(), 1);
    EXPECT_TRUE(second.ConnectionTranscripts()[0].starts_with(kLoginLine + FullPollLines()));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace commands_test
