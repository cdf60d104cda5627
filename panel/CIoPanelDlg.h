// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "history/PanelHistory.h"
#include "link/EventLoopDriver.h"
#include "link/ProtocolConstants.h"
#include "link/Session.h"
#include "panel/FieldBindings.h"
#include "panel/PanelCommand.h"
#include "panel/PanelWindows.h"
#include "platform/net/LoopWatcher.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/Icon.h"

// The control panel: the record of what the module reported and what the operator
// typed, the commands that talk to the module, and the window built from template 102.
// Texts are byte strings in the system's narrow encoding, as they travel on the wire. It knows no
// window system: the dialog layer under it has one backend for each.
//
// No command waits for the module: each runs its conversation on the event loop, one command
// at a time, and one given meanwhile waits its turn. Disconnect, Exit, Esc and the close box
// act at once and drop whatever is waiting.
class CIoPanelDlg : public platform::DialogWindow {
  public:
    CIoPanelDlg();
    ~CIoPanelDlg() override;

    // Record to controls, every binding in order; only controls whose text differs are written,
    // and never a setup field the operator has edited since the last read-back.
    bool RefreshDisplay();
    // Controls to record, every binding in order, validating the port. False, with the
    // operator told why, when the port text is rejected or memory runs out.
    bool ReadBackFields();

    void OnConnect();
    void OnDisconnect();
    void OnRefresh();
    void OnPollTimer(unsigned timerId);
    void OnExit();
    void OutputOn(int n);
    void OutputOff(int n);
    void ClearCounter(int n);

    // The panel record, in declaration order.
    std::string m_strCounter[zr715::kChannelCount];
    std::string m_strAddress;
    std::string m_strStatus;
    std::uint32_t m_nPort;
    std::string m_strInput[zr715::kChannelCount];
    std::string m_strPassword;
    platform::Icon m_hIcon;
    // The link to the module: the conversation from connect to goodbye, and the driver that runs
    // it from the event loop and holds the socket handle m_hSocket.
    zr715::Session m_session;
    std::unique_ptr<platform::LoopWatcher> m_watcher;
    zr715::EventLoopDriver m_link;
    bool m_bOnline = false;
    bool m_bPolling = false;
    // Every reading and every line of the traffic, for the windows beyond this one.
    history::PanelHistory m_history;
    PanelWindows m_windows{m_history};

    // A command is running or waiting its turn.
    bool CommandsPending() const { return m_running.has_value() || !m_waiting.empty(); }
    // Tests: the live poll's pause between polls, so exact transcripts stay free of it.
    void SetPollInterval(int milliseconds) { m_pollIntervalMs = milliseconds; }

    // The live poll that keeps the display following the module while online.
    static constexpr unsigned kPollTimerId = 1;
    static constexpr int kPollIntervalMs = 1000;
    // While a window beyond this one is open, it catches up with the history this often.
    static constexpr unsigned kWindowsTimerId = 2;
    static constexpr int kWindowsIntervalMs = 250;
    // Exit after a successful read-back ends the run with the OK result.
    static constexpr int kExitResult = 1;

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(int controlId) override;
    void OnEditChanged(int controlId) override;
    void OnTimer(unsigned timerId) override;
    void OnDestroyWindow() override;

    // One control's whole text for the read-back; a seam for the out-of-memory path.
    virtual std::string CopyControlText(int controlId) const;

  private:
    enum class ReadBackFailure { None, PortRejected, OutOfMemory };
    ReadBackFailure CopyControlsToFields();
    std::string& TextField(const FieldBinding& binding);
    const std::string& TextField(const FieldBinding& binding) const;
    void WriteIfChanged(int controlId, const std::string& text);
    const std::string& DisplayText(std::size_t bindingIndex);
    bool& EditedMark(BoundField field);

    void Submit(PanelCommand command);
    void RunWaitingCommands();
    void Start(const PanelCommand& command);
    void StartConnect(const PanelCommand& command);
    void FinishCommand();
    // Forgets the command running and those waiting; what they were saying to the module stays
    // unsaid.
    void AbandonCommands();
    void FullPoll();
    bool CommandsAllowed() const;
    // Takes what the link has to tell, in order.
    void OnLinkChanged();
    void OnConnectEnded(bool connected);
    void OnOperationEnded(const zr715::Operation& operation);
    void OnLoginAnswered(bool accepted);
    void OnConversationDone();
    void ShowChannel(const zr715::ChannelAnswered& channel);
    // Shows a box; false when the command that showed it was abandoned while it was up.
    bool ShowCommandMessage(const char* text, platform::MessageIcon icon,
                            const char* caption = nullptr);
    // Quit (once logged in), close, "OFF Line", as Disconnect does, leaving the queue alone.
    void LeaveModule();
    void GoOfflineIfLinkLost();

    // The port's number in decimal, as last shown.
    std::string m_portText;

    std::deque<PanelCommand> m_waiting;
    std::optional<PanelCommand> m_running;
    std::uint64_t m_commandEpoch = 0;  // moves on whenever a running command is abandoned
    bool m_startingCommands = false;
    int m_pollIntervalMs = kPollIntervalMs;
    // The operator has edited the address, port or password field since it was last read back.
    bool m_addressEdited = false;
    bool m_portEdited = false;
    bool m_passwordEdited = false;
};
