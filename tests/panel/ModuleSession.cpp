/*
 * Runs a simulated module on the loopback address and operates the panel against it the way a user
 * would. `StartModule` comes first, since `TypeSetup` needs the port the module was given;
 * `Connect` then types the setup, clicks the button and waits until the command has ended. The
 * poll line helpers build the text the module should have received, and `ModuleReceived` compares
 * it with the transcript. Waiting is done by running Qt events, so the panel goes on working
 * meanwhile.
 */
#include "tests/panel/ModuleSession.h"

#include <QAbstractButton>
#include <QTest>

namespace commands_test {

using namespace std::chrono_literals;

std::string PollLines(int channel) {
    // Channel 3 gives "get_input3\nget_icnt3\n": the input is asked before the counter.
    const std::string n = std::to_string(channel);
    return "get_input" + n + "\nget_icnt" + n + "\n";
}

std::string FullPollLines() {
    std::string lines;
    for (int channel = 1; channel <= 8; ++channel) {
        lines += PollLines(channel);
    }
    return lines;
}

std::vector<QString> ScreenTexts(const CIoPanelDlg& panel) {
    std::vector<QString> texts;
    // The order is fixed, so two snapshots can be compared as a whole to see whether anything on
    // the screen changed.
    for (const ChannelDisplay& display : kChannelDisplays) {
        texts.push_back(panel.GetItemText(display.state));
        texts.push_back(panel.GetItemText(display.counter));
    }
    for (const int id : {res::IDC_STATUS, res::IDC_ADDRESS, res::IDC_PORT, res::IDC_PASSWORD}) {
        texts.push_back(panel.GetItemText(id));
    }
    return texts;
}

void Click(CIoPanelDlg& panel, int controlId) {
    auto* button = qobject_cast<QAbstractButton*>(panel.GetDlgItem(controlId));
    // The cast also yields null when the control exists but is no button. The assertion leaves
    // only this function; the caller goes on.
    ASSERT_NE(button, nullptr) << "no button " << controlId;
    button->click();
}

void ClickAndWait(CIoPanelDlg& panel, int controlId) {
    Click(panel, controlId);
    EXPECT_TRUE(WaitUntilIdle(panel)) << "the command of button " << controlId << " never ended";
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

void ModuleSession::StartModule(zr715sim::SimulatorOptions options) {
    // These three settings replace whatever the caller passed; the others, such as `crlf`, are
    // kept. Port 0 lets the system choose a free port.
    options.listenAddress = "127.0.0.1";
    options.port = 0;
    options.password = kPassword;
    // A further call replaces the earlier module, so a test can start afresh within a loop.
    m_module = std::make_unique<zr715sim::Simulator>(options);
    std::string error;
    ASSERT_TRUE(m_module->Start(&error)) << error;
}

void ModuleSession::TypeSetup(CIoPanelDlg& panel, const std::string& password) {
    // Every refresh writes the record's address back into its control, so the record must
    // not keep the factory address either.
    panel.m_strAddress = "127.0.0.1";
    panel.m_nPort = Port();
    panel.SetItemText(res::IDC_ADDRESS, QStringLiteral("127.0.0.1"));
    panel.SetItemText(res::IDC_PORT, QString::number(Port()));
    panel.SetItemText(res::IDC_PASSWORD, QString::fromStdString(password));
    // With an hour between polls, no timed poll adds lines to a transcript that a test compares
    // exactly.
    if (!m_livePoll) {
        constexpr int kOneHourMs = 60 * 60 * 1000;
        panel.SetPollInterval(kOneHourMs);
    }
}

void ModuleSession::Connect(CIoPanelDlg& panel, const std::string& password) {
    TypeSetup(panel, password);
    ClickAndWait(panel, res::IDC_CONNECT);
}

::testing::AssertionResult ModuleSession::ModuleReceived(const std::string& expected) {
    // Waits for equality, not for a prefix: a missing line and a surplus one both run into the
    // timeout, and the message then shows both texts.
    if (m_module->WaitForTranscript([&](const std::string& seen) { return seen == expected; },
                                    2s)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the module received\n"
           << ::testing::PrintToString(m_module->Transcript()) << "\ninstead of\n"
           << ::testing::PrintToString(expected);
}

}  // namespace commands_test
