// SPDX-License-Identifier: MIT
// The window never waits for the module: channels show as their replies come, Disconnect and
// closing act at once whatever the module does, and the event loop keeps turning meanwhile.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>

#include "tests/loopback/LoopbackModule.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"
#include "tests/support/LoopbackPeer.h"

namespace commands_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kLogin = std::string(kPassword) + "\n";

// Notes the longest gap between the ticks of a 5 ms timer while it lives.
class EventLoopProbe {
  public:
    EventLoopProbe() : m_last(Clock::now()) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longestGap = std::max(m_longestGap, now - m_last);
            m_last = now;
            ++m_ticks;
        });
        m_timer.start(5);
    }
    Clock::duration LongestGap() const { return m_longestGap; }
    int Ticks() const { return m_ticks; }

  private:
    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longestGap{};
    int m_ticks = 0;
};

// Selects what the field holds and types `text` over it, key by key, as the operator would.
void TypeInto(CIoPanelDlg& panel, int controlId, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Control(panel, controlId));
    ASSERT_NE(edit, nullptr);
    panel.SetFocusToItem(controlId);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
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
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        ASSERT_TRUE(p.m_bOnline);
        zr715sim::Faults faults;
        faults.replyDelay = c.module == Module::Slow ? 900ms : 0ms;
        faults.silentAfterLogin = c.module == Module::Silent;
        Module().SetFaults(faults);
        Click(p, res::IDC_REFRESH);
        beforeAct = kLogin + FullPollLines() + PollLines(1);
        ASSERT_TRUE(WaitUntil([&] { return Module().Transcript() == beforeAct; }, 5s));
        acted = Clock::now();
        switch (c.act) {
            case Act::Disconnect:
                Click(p, res::IDC_DISCONNECT);
                EXPECT_EQ(p.GetItemText(res::IDC_STATUS), "OFF Line");
                EXPECT_FALSE(p.CommandsPending());
                break;
            case Act::Esc:
                p.SetFocusToItem(res::IDC_ADDRESS);
                QTest::keyClick(Window(p)->focusWidget(), Qt::Key_Escape);
                break;
            case Act::CloseBox:
                Window(p)->close();
                break;
        }
    });
    const std::string withQuit = beforeAct + "quit\n";
    ASSERT_TRUE(
        Module().WaitForTranscript([&](const std::string& t) { return t == withQuit; }, 2s));
    EXPECT_LT(Clock::now() - acted, 500ms);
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
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        EventLoopProbe probe;
        Click(p, res::IDC_CONNECT);
        ASSERT_TRUE(
            WaitUntil([&] { return Module().Transcript() == kLogin + "get_input1\n"; }, 5s));
        QTest::qWait(2500);  // past two reply limits
        EXPECT_TRUE(p.CommandsPending());
        EXPECT_LT(probe.LongestGap(), 250ms);
        EXPECT_GT(probe.Ticks(), 100);
        p.SetFocusToItem(res::IDC_ADDRESS);
        pressed = Clock::now();
        QTest::keyClick(Window(p)->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(
        Module().WaitForTranscript([](const std::string& t) { return t.ends_with("quit\n"); }, 2s))
        << Module().Transcript();
    EXPECT_LT(Clock::now() - pressed, 500ms);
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
    EXPECT_TRUE(
        ModuleReceived(kLogin + FullPollLines() + FullPollLines() + FullPollLines() + "quit\n"));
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
        auto* port = qobject_cast<QLineEdit*>(Control(p, res::IDC_PORT));
        EXPECT_EQ(port->text(), "60a1");
        EXPECT_EQ(port->selectedText(), "60a1");
        EXPECT_TRUE(port->hasFocus());
        EXPECT_TRUE(p.m_bOnline);
        Window(p)->reject();
    });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Please enter a positive integer.");
}

// A listener whose queue of connections is full: a new connection attempt stays unanswered.
class UnansweredPort {
  public:
    UnansweredPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        listen(m_listener, 0);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_filled = ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), length) == 0;
    }
    ~UnansweredPort() {
        close(m_filler);
        close(m_listener);
    }
    bool Ready() const { return m_filled; }
    std::uint16_t Port() const { return m_port; }

  private:
    int m_listener = -1;
    int m_filler = -1;
    bool m_filled = false;
    std::uint16_t m_port = 0;
};

// Nothing to say goodbye to yet: a connect attempt under way is dropped, no box, no wait.
TEST_F(ResponsivenessTest, EscWhileConnectingClosesAtOnce) {
    UnansweredPort unanswered;
    ASSERT_TRUE(unanswered.Ready());
    StartModule();
    CIoPanelDlg panel;
    Clock::time_point pressed;
    const int result = RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_PORT, std::to_string(unanswered.Port()));
        Click(p, res::IDC_CONNECT);
        QTest::qWait(300);
        ASSERT_TRUE(p.CommandsPending());
        ASSERT_TRUE(p.m_link.IsOpen());
        p.SetFocusToItem(res::IDC_ADDRESS);
        pressed = Clock::now();
        QTest::keyClick(Window(p)->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_LT(Clock::now() - pressed, 500ms);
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
                return received == kLogin;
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
        TypeInto(p, res::IDC_PORT, QString::number(second.Port()));
        QTest::keyClick(Window(p)->focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(WaitUntilIdle(p));
        EXPECT_TRUE(p.m_bOnline);
        EXPECT_EQ(p.GetItemText(res::IDC_PORT), std::to_string(second.Port()));
        EXPECT_EQ(p.m_nPort, second.Port());
    });
    EXPECT_TRUE(Module().ConnectionTranscripts().at(0).ends_with("quit\n"));
    EXPECT_EQ(Module().ConnectionCount(), 1);
    ASSERT_EQ(second.ConnectionCount(), 1);
    EXPECT_TRUE(second.ConnectionTranscripts()[0].starts_with(kLogin + FullPollLines()));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace commands_test
