// SPDX-License-Identifier: MIT
#include "tests/panel/PanelModuleFixture.h"

#include "tests/loopback/AimPanel.h"

namespace commands_test {

using namespace std::chrono_literals;

// Builds the wire text, the screen snapshot and the connect steps that the panel tests share.
// Connect goes through TypeSetup and then ClickAndWait, so the panel is aimed at the fixture's
// module before the button is pressed. The module is started first, because TypeSetup types in its
// port.
std::string PollLines(int channel) {
    const std::string n = std::to_string(channel);
    return "get_input" + n + "\nget_icnt" + n + "\n";
}

std::string FullPollLines() {
    std::string lines;
    // Sixteen lines in the order the panel asks: get_input1, get_icnt1, get_input2 and so on up to
    // get_icnt8.
    for (int channel = 1; channel <= 8; ++channel) {
        lines += PollLines(channel);
    }
    return lines;
}

std::vector<std::string> ScreenTexts(const CIoPanelDlg& panel) {
    std::vector<std::string> texts;
    // Channel n's state lands at index 2(n - 1) with its counter right after it; the four fields
    // below take 16 to 19.
    for (const ChannelDisplay& display : kChannelDisplays) {
        texts.push_back(panel.GetItemText(display.state));
        texts.push_back(panel.GetItemText(display.counter));
    }
    for (const int id : {res::IDC_STATUS, res::IDC_ADDRESS, res::IDC_PORT, res::IDC_PASSWORD}) {
        texts.push_back(panel.GetItemText(id));
    }
    return texts;
}

void ClickAndWait(CIoPanelDlg& panel, int controlId) {
    Click(panel, controlId);
    EXPECT_TRUE(WaitUntilIdle(panel)) << "the command of button " << controlId << " never ended";
}

void PanelModuleFixture::StartModule(const zr715sim::SimulatorOptions& options) {
    ASSERT_TRUE(m_module.Start(options)) << m_module.Error();
}

void PanelModuleFixture::TypeSetup(CIoPanelDlg& panel, const std::string& password) {
    // Every refresh writes the record's address back into its control, so the record must
    // not keep the factory address either.
    testsupport::AimPanel(panel, Port(), password, {.livePoll = m_livePoll, .intoRecord = true});
}

void PanelModuleFixture::Connect(CIoPanelDlg& panel, const std::string& password) {
    TypeSetup(panel, password);
    ClickAndWait(panel, res::IDC_CONNECT);
}

::testing::AssertionResult PanelModuleFixture::ModuleReceived(const std::string& expected) {
    // The whole transcript is compared, so `expected` has to begin with the login's password line.
    if (Module().WaitForTranscript([&](const std::string& seen) { return seen == expected; }, 2s)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the module received\n"
           << ::testing::PrintToString(Module().Transcript()) << "\ninstead of\n"
           << ::testing::PrintToString(expected);
}

}  // namespace commands_test
