// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "tests/panel/PanelHarness.h"
#include "tests/panel/PanelModuleFixture.h"

namespace commands_test {
namespace {

const std::string kPortRejected = "Please enter a positive integer.";
const std::string kUnableToConnect = "Unable to connect to server.";

// Notes what the record holds when the read-back inside Connect reaches the address field:
// the address and port that Connect took from the controls itself, before the read-back
// overwrites them.
class ReadBackProbe : public CIoPanelDlg {
  public:
    mutable std::optional<std::string> addressAtReadBack;
    mutable std::optional<std::uint32_t> portAtReadBack;

  protected:
    std::string CopyControlText(int controlId) const override {
        if (controlId == res::IDC_ADDRESS) {
            addressAtReadBack = m_strAddress;
            portAtReadBack = m_nPort;
        }
        return CIoPanelDlg::CopyControlText(controlId);
    }
};

using ConnectPortTextTest = PanelModuleFixture;

// The read-back rejects the port and stops before the password: the password sent is the
// one of the earlier Connect, not the one typed now.
TEST_F(ConnectPortTextTest, TrailingLetterWarnsThenConnectsToTheDigitsWithTheOldPassword) {
    StartModule();
    ReadBackProbe panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        Connect(p);
        Click(p, res::IDC_DISCONNECT);
        TypeSetup(p, "typed later");
        p.m_nPort = 1;
        p.SetItemText(res::IDC_PORT, std::to_string(Port()) + "x");
        bool openWhileWarned = true;
        boxes.OnShow(
            [&](const platform::MessageBoxRequest&) { openWhileWarned = p.m_link.IsOpen(); });
        ClickAndWait(p, res::IDC_CONNECT);

        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kPortRejected});
        EXPECT_FALSE(openWhileWarned);
        EXPECT_EQ(panel.portAtReadBack, Port());
        EXPECT_EQ(p.m_nPort, Port());
        EXPECT_EQ(p.m_strPassword, kPassword);
        EXPECT_TRUE(p.m_bOnline);
        ASSERT_EQ(Module().ConnectionCount(), 2);
        EXPECT_EQ(Module().ConnectionTranscripts()[1],
                  std::string(kPassword) + "\n" + FullPollLines());
    });
}

TEST_F(ConnectPortTextTest, LettersOnlyWarnThenPortZeroFails) {
    StartModule();
    ReadBackProbe panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_PORT, "port");
        ClickAndWait(p, res::IDC_CONNECT);

        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kPortRejected, kUnableToConnect}));
        EXPECT_EQ(panel.portAtReadBack, 0u);
        EXPECT_EQ(p.m_nPort, 0u);
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_EQ(Module().ConnectionCount(), 0);
}

TEST_F(ConnectPortTextTest, PortBeyondSixteenBitsConnectsToItsLowBitsAndKeepsTheWholeNumber) {
    StartModule();
    const std::uint32_t wide = Port() + 0x10000u;
    ReadBackProbe panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_PORT, std::to_string(wide));
        ClickAndWait(p, res::IDC_CONNECT);

        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_TRUE(p.m_bOnline);
        EXPECT_EQ(p.m_nPort, wide);
        EXPECT_EQ(p.GetItemText(res::IDC_PORT), std::to_string(wide));
    });
    EXPECT_EQ(Module().ConnectionCount(), 1);
}

// No address text of more than 15 characters is a dotted address, so the cut shows in what
// Connect itself stored before the read-back; the read-back then keeps the whole text.
TEST_F(ConnectPortTextTest, AddressIsCutToThirtyTwoCharactersWhileTheRecordKeepsItAll) {
    StartModule();
    const std::string address = "127.0.0.1_abcdefghijklmnopqrstuvwxyz0123";
    ASSERT_EQ(address.size(), 40u);
    ReadBackProbe panel;
    RunPanel(panel, [&](CIoPanelDlg& p) {
        TypeSetup(p);
        p.SetItemText(res::IDC_ADDRESS, address);
        ASSERT_EQ(p.GetItemText(res::IDC_ADDRESS).size(), 40u);
        ClickAndWait(p, res::IDC_CONNECT);

        EXPECT_EQ(panel.addressAtReadBack, address.substr(0, 32));
        EXPECT_EQ(p.m_strAddress, address);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kUnableToConnect});
        EXPECT_FALSE(p.m_bOnline);
    });
    EXPECT_EQ(Module().ConnectionCount(), 0);
}

}  // namespace
}  // namespace commands_test
