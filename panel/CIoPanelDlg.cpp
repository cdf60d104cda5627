// SPDX-License-Identifier: MIT
#include "panel/CIoPanelDlg.h"

#include <chrono>
#include <string_view>

#include "link/ProtocolConstants.h"
#include "panel/CommandRouting.h"
#include "panel/PanelTexts.h"
#include "panel/RememberedModule.h"
#include "platform/net/SocketLibrary.h"
#include "platform/ui/EventLoopWatcher.h"

CIoPanelDlg::CIoPanelDlg()
    : platform::DialogWindow(res::IDD_IOPANEL_DIALOG),
      m_strAddress(panel_text::kFactoryAddress),
      m_nPort(zr715::kDefaultPort),
      m_hIcon(platform::Icon::FromResource(res::IDR_MAINFRAME)),
      m_session({zr715::kReplyTimeLimit, zr715::ReplyCheck::AsSent, true}),
      m_watcher(platform::MakeEventLoopWatcher()),
      m_link(m_session, *m_watcher, [this] { OnLinkChanged(); }) {
    LoadRememberedModule(m_strAddress, m_nPort);
    m_windows.UseModule(m_strAddress, m_nPort);
    PanelWindows::AddEntries(*this);
    m_session.SetTrace([this](zr715::Session::TraceKind kind, std::string_view line) {
        m_history.AddTrace(kind, line, std::chrono::system_clock::now());
    });
    m_session.SetDropTrace([this](zr715::DropReason reason, std::string_view line) {
        m_history.AddDropped(reason, line, std::chrono::system_clock::now());
    });
}

CIoPanelDlg::~CIoPanelDlg() = default;

bool CIoPanelDlg::OnInitDialog() {
    m_addressEdited = m_portEdited = m_passwordEdited = false;
    RefreshDisplay();
    SetIcons(m_hIcon);

    std::uint16_t grantedVersion = 0;
    if (platform::SocketLibraryStartup(platform::kSocketLibraryVersion11, &grantedVersion)) {
        m_bOnline = false;
        m_bPolling = false;
    } else {
        ShowMessage(panel_text::kSocketStartFailed, platform::MessageIcon::None);
    }
    return platform::DialogWindow::OnInitDialog();
}

// Enter outside a push button connects; the window stays open.
void CIoPanelDlg::OnOK() {
    OnConnect();
}

// Exit and Esc say goodbye before the window goes: hiding a window can take a while where a window
// manager has to confirm it, and the module is owed its quit line at once.
void CIoPanelDlg::OnExit() {
    if (ReadBackFields()) {
        OnDisconnect();
        EndDialog(kExitResult);
    }
}

void CIoPanelDlg::OnCancel() {
    OnDisconnect();
    platform::DialogWindow::OnCancel();
}

void CIoPanelDlg::OnCommand(int controlId) {
    for (const SetupButton& button : kSetupButtons) {
        if (button.controlId == controlId) {
            (this->*button.command)();
            return;
        }
    }
    for (const ChannelButton& button : kChannelButtons) {
        if (button.controlId == controlId) {
            (this->*button.operation)(button.channel);
            return;
        }
    }
    if (m_windows.OnCommand(controlId, *this) && m_windows.NeedRefresh()) {
        SetTimer(kWindowsTimerId, std::chrono::milliseconds(kWindowsIntervalMs));
    }
}

void CIoPanelDlg::OnTimer(unsigned timerId) {
    if (timerId == kWindowsTimerId) {
        m_windows.Refresh();
        if (!m_windows.NeedRefresh()) {
            KillTimer(kWindowsTimerId);
        }
        return;
    }
    OnPollTimer(timerId);
}

// The window is hidden but its controls still exist: say goodbye to the module, balance
// the socket-library start of the initialisation, and make sure no poll runs any more.
void CIoPanelDlg::OnDestroyWindow() {
    OnDisconnect();
    platform::SocketLibraryCleanup();
    KillTimer(kPollTimerId);
    KillTimer(kWindowsTimerId);
    m_windows.CloseAll();
}
