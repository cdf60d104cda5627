#include "link/ProtocolConstants.h"
#include "panel/CIoPanelDlg.h"
#include "panel/PanelTexts.h"
#include "panel/PortText.h"
#include "panel/RememberedModule.h"

namespace {

// Connect takes at most this many characters of the address and port fields.
constexpr int kConnectFieldLength = 32;

bool IsChannel(int n) {
    return n >= zr715::kFirstChannel && n <= zr715::kLastChannel;
}

}  // namespace

void CIoPanelDlg::PollChannel(int n) {
    {
        const WaitCursor busy;
        m_link.SendCommand(zr715::Command::GetInput, n);
        const bool on = zr715::InputIsOn(m_link.ReadReply());
        m_link.SendCommand(zr715::Command::GetCounter, n);
        std::string counter = m_link.ReadReply();
        if (IsChannel(n)) {
            m_strInput[n - 1] = on ? panel_text::kInputOn : panel_text::kInputOff;
            m_strCounter[n - 1] = std::move(counter);
        }
    }
    RefreshDisplay();
}

void CIoPanelDlg::FullPoll() {
    for (int n = zr715::kFirstChannel; n <= zr715::kLastChannel; ++n) {
        PollChannel(n);
    }
}

bool CIoPanelDlg::CommandsAllowed() const {
    return m_bOnline && !m_bPolling;
}

void CIoPanelDlg::SendAndDiscardReply(zr715::Command command, int n) {
    const WaitCursor busy;
    m_link.SendCommand(command, n);
    m_link.ReadReply();
}

void CIoPanelDlg::SwitchOutput(zr715::Command command, int n) {
    if (!CommandsAllowed()) {
        return;
    }
    SendAndDiscardReply(command, n);
    PollChannel(n);
    GoOfflineIfLinkLost();
}

void CIoPanelDlg::OutputOn(int n) {
    SwitchOutput(zr715::Command::OutputOn, n);
}

void CIoPanelDlg::OutputOff(int n) {
    SwitchOutput(zr715::Command::OutputOff, n);
}

void CIoPanelDlg::ClearCounter(int n) {
    if (!CommandsAllowed()) {
        return;
    }
    SendAndDiscardReply(zr715::Command::ClearCounter, n);
    if (IsChannel(n)) {
        m_strCounter[n - 1] = panel_text::kCounterCleared;
    }
    RefreshDisplay();
    GoOfflineIfLinkLost();
}

void CIoPanelDlg::OnConnect() {
    // A second Connect first ends the conversation it would otherwise abandon.
    if (m_bOnline) {
        OnDisconnect();
    }
    const QByteArray address = GetEditLine(res::IDC_ADDRESS, kConnectFieldLength).toLocal8Bit();
    const QByteArray portText = GetEditLine(res::IDC_PORT, kConnectFieldLength).toLocal8Bit();
    const std::uint32_t port =
        ConvertPortLikeAtoi(std::string_view(portText.data(), portText.size()));
    m_strAddress = address.toStdString();
    m_nPort = port;

    // Its message may show; the connection goes ahead with the texts taken above.
    ReadBackFields();

    bool connected = false;
    {
        const WaitCursor busy;
        connected = m_link.OpenLink(address.toStdString(), port);
    }
    if (!connected) {
        ShowMessage(panel_text::kUnableToConnect, platform::MessageIcon::None);
        return;
    }
    bool loggedIn = false;
    {
        const WaitCursor busy;
        loggedIn = m_link.LogIn(m_strPassword);
    }
    if (!loggedIn) {
        ShowMessage(panel_text::kPasswordError, platform::MessageIcon::Error,
                    panel_text::kPasswordErrorCaption);
        m_link.DropLink();
        return;
    }

    FullPoll();
    m_strStatus = panel_text::kOnLine;
    RefreshDisplay();
    m_bOnline = true;
    SaveRememberedModule(m_strAddress, m_nPort);
    SetTimer(kPollTimerId, kPollIntervalMs);
    GoOfflineIfLinkLost();
}

void CIoPanelDlg::GoOffline() {
    m_link.CloseLink();
    KillTimer(kPollTimerId);
    m_strStatus = panel_text::kOffLine;
    RefreshDisplay();
    m_bOnline = false;
}

void CIoPanelDlg::OnDisconnect() {
    GoOffline();
}

// A module that closed or reset the connection cannot be talked to any more; showing
// "ON Line" over it would be a lie. Nothing is sent on the dead connection.
void CIoPanelDlg::GoOfflineIfLinkLost() {
    if (m_bOnline && m_link.ConnectionLost()) {
        m_link.DropLink();
        GoOffline();
    }
}

void CIoPanelDlg::OnRefresh() {
    if (!m_bOnline) {
        return;
    }
    FullPoll();
    GoOfflineIfLinkLost();
}

void CIoPanelDlg::OnPollTimer(unsigned) {
    if (!m_bOnline) {
        return;
    }
    m_bPolling = true;
    FullPoll();
    m_bPolling = false;
    GoOfflineIfLinkLost();
    // Counted from the end of this poll, so a slow module still leaves the operator a
    // full interval of a responsive window between polls.
    if (m_bOnline) {
        SetTimer(kPollTimerId, kPollIntervalMs);
    }
}
