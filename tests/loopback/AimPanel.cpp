// SPDX-License-Identifier: MIT
#include "tests/loopback/AimPanel.h"

#include "res/ResourceIds.h"

namespace testsupport {

// Fills the panel's setup fields, and its record if asked; unless live polling is wanted, the
// interval becomes 3,600,000 ms, far longer than a test should run.
void AimPanel(CIoPanelDlg& panel, std::uint16_t port, const std::string& password,
              AimOptions options) {
    if (options.intoRecord) {
        panel.m_strAddress = "127.0.0.1";
        panel.m_nPort = port;
    }
    panel.SetItemText(res::IDC_ADDRESS, "127.0.0.1");
    panel.SetItemText(res::IDC_PORT, std::to_string(port));
    panel.SetItemText(res::IDC_PASSWORD, password);
    if (!options.livePoll) {
        constexpr int kOneHourMs = 60 * 60 * 1000;
        panel.SetPollInterval(kOneHourMs);
    }
}

}  // namespace testsupport
