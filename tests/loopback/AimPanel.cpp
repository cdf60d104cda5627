// SPDX-License-Identifier: MIT
#include "tests/loopback/AimPanel.h"

#include <QString>

#include "res/ResourceIds.h"

namespace testsupport {

void AimPanel(CIoPanelDlg& panel, std::uint16_t port, const std::string& password,
              AimOptions options) {
    if (options.intoRecord) {
        panel.m_strAddress = "127.0.0.1";
        panel.m_nPort = port;
    }
    panel.SetItemText(res::IDC_ADDRESS, QStringLiteral("127.0.0.1"));
    panel.SetItemText(res::IDC_PORT, QString::number(port));
    panel.SetItemText(res::IDC_PASSWORD, QString::fromStdString(password));
    if (!options.livePoll) {
        constexpr int kOneHourMs = 60 * 60 * 1000;
        panel.SetPollInterval(kOneHourMs);
    }
}

}  // namespace testsupport
