// SPDX-License-Identifier: MIT
#include <chrono>
#include <variant>

#include "link/ChannelWords.h"
#include "link/ProtocolConstants.h"
#include "link/ReplyReading.h"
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

// The fields are read now, before anything that runs meanwhile can write them back, so the
// Connect reaches what they say at this moment.
void CIoPanelDlg::OnConnect() {
    const std::string address = GetEditLine(res::IDC_ADDRESS, kConnectFieldLength);
    const std::uint32_t port = ConvertPortLikeAtoi(GetEditLine(res::IDC_PORT, kConnectFieldLength));
    m_strAddress = address;
    m_nPort = port;

    // Its message may show; the connection goes ahead with the texts taken above.
    ReadBackFields();

    Submit({PanelCommandKind::Connect, 0, address, port, m_strPassword});
}

void CIoPanelDlg::OnDisconnect() {
    AbandonCommands();
    LeaveModule();
}

void CIoPanelDlg::OnRefresh() {
    Submit({PanelCommandKind::Refresh});
}

// A tick while a command runs or waits is skipped; the timer comes round again.
void CIoPanelDlg::OnPollTimer(unsigned) {
    if (!m_bOnline || CommandsPending()) {
        return;
    }
    Submit({PanelCommandKind::LivePoll});
}

void CIoPanelDlg::OutputOn(int n) {
    Submit({PanelCommandKind::OutputOn, n});
}

void CIoPanelDlg::OutputOff(int n) {
    Submit({PanelCommandKind::OutputOff, n});
}

void CIoPanelDlg::ClearCounter(int n) {
    Submit({PanelCommandKind::ClearCounter, n});
}

void CIoPanelDlg::FullPoll() {
    m_session.Push(zr715::Operation::FullPoll(), zr715::Session::Clock::now());
    m_link.Update();
}

bool CIoPanelDlg::CommandsAllowed() const {
    return m_bOnline && !m_bPolling;
}

void CIoPanelDlg::Submit(PanelCommand command) {
    m_waiting.push_back(std::move(command));
    RunWaitingCommands();
}

// A command that ends at once (its guard refused it, say) lets the next one start here,
// without the calls nesting.
void CIoPanelDlg::RunWaitingCommands() {
    if (m_startingCommands) {
        return;
    }
    m_startingCommands = true;
    while (!m_running && !m_waiting.empty()) {
        m_running = std::move(m_waiting.front());
        m_waiting.pop_front();
        Start(*m_running);
    }
    m_startingCommands = false;
    if (!m_running) {
        ShowBusy(false);
    }
}

void CIoPanelDlg::Start(const PanelCommand& command) {
    switch (command.kind) {
        case PanelCommandKind::Connect:
            StartConnect(command);
            return;
        case PanelCommandKind::Refresh:
        case PanelCommandKind::LivePoll:
            if (!m_bOnline) {
                break;
            }
            m_bPolling = command.kind == PanelCommandKind::LivePoll;
            ShowBusy(true);
            FullPoll();
            return;
        case PanelCommandKind::OutputOn:
        case PanelCommandKind::OutputOff:
        case PanelCommandKind::ClearCounter:
            if (!CommandsAllowed()) {
                break;
            }
            ShowBusy(true);
            m_session.Push(command.kind == PanelCommandKind::ClearCounter
                               ? zr715::Operation::ClearCounter(command.channel)
                               : zr715::Operation::SwitchOutput(
                                     command.channel, command.kind == PanelCommandKind::OutputOn),
                           zr715::Session::Clock::now());
            m_link.Update();
            return;
    }
    FinishCommand();
}

// A second Connect first ends the conversation it would otherwise abandon.
void CIoPanelDlg::StartConnect(const PanelCommand& command) {
    if (m_bOnline) {
        LeaveModule();
    }
    ShowBusy(true);
    m_windows.UseModule(command.address, command.port);
    m_history.AddConnect();
    m_link.Connect(command.address, static_cast<std::uint16_t>(command.port & 0xFFFFu));
}

void CIoPanelDlg::OnLinkChanged() {
    while (std::optional<zr715::SessionEvent> event = m_session.TakeEvent()) {
        if (const auto* connect = std::get_if<zr715::ConnectEnded>(&*event)) {
            OnConnectEnded(connect->connected);
        } else if (const auto* channel = std::get_if<zr715::ChannelAnswered>(&*event)) {
            ShowChannel(*channel);
        } else if (const auto* ended = std::get_if<zr715::OperationEnded>(&*event)) {
            OnOperationEnded(ended->operation);
        } else if (!m_running) {
            // Lost between commands; a command running notices once it has ended.
            GoOfflineIfLinkLost();
        }
    }
}

void CIoPanelDlg::OnConnectEnded(bool connected) {
    if (!connected) {
        ShowBusy(false);
        if (ShowCommandMessage(panel_text::kUnableToConnect, platform::MessageIcon::None)) {
            FinishCommand();
        }
        return;
    }
    m_session.Push(zr715::Operation::LogIn(m_running->password), zr715::Session::Clock::now());
    m_link.Update();
}

void CIoPanelDlg::OnLoginAnswered(bool accepted) {
    if (accepted) {
        FullPoll();
        return;
    }
    ShowBusy(false);
    // The module has the password line; the connection closes once the operator knows.
    if (ShowCommandMessage(panel_text::kPasswordError, platform::MessageIcon::Error,
                           panel_text::kPasswordErrorCaption)) {
        m_session.Drop();
        m_link.Update();
        FinishCommand();
    }
}

// A channel read shows as each channel is in, from its own event; the rest here.
void CIoPanelDlg::OnOperationEnded(const zr715::Operation& operation) {
    if (!m_running) {
        return;
    }
    if (operation.Kind() == zr715::OperationKind::LogIn) {
        OnLoginAnswered(operation.Login() == zr715::LoginOutcome::Accepted);
        return;
    }
    if (operation.Kind() == zr715::OperationKind::ClearCounter) {
        if (IsChannel(operation.Channel())) {
            m_strCounter[operation.Channel() - 1] = std::string(zr715::kClearedCounterText);
            m_history.AddClearedCounter(operation.Channel(), std::chrono::system_clock::now());
        }
        RefreshDisplay();
    }
    if (m_session.Pending() == 0) {
        OnConversationDone();
    }
}

// A reply that did not come is no reading: its field shows nothing, as before the first poll.
void CIoPanelDlg::ShowChannel(const zr715::ChannelAnswered& channel) {
    if (!m_running) {
        return;
    }
    m_history.AddChannel(channel.channel, std::chrono::system_clock::now(), channel.input,
                         channel.counter);
    const int n = channel.channel;
    if (IsChannel(n)) {
        m_strInput[n - 1] = !channel.input.Arrived()                      ? ""
                            : zr715::InputIsOnAsShown(channel.input.text) ? zr715::kInputOnWord
                                                                          : zr715::kInputOffWord;
        m_strCounter[n - 1] = channel.counter.Arrived() ? channel.counter.text : "";
    }
    RefreshDisplay();
}

void CIoPanelDlg::OnConversationDone() {
    switch (m_running->kind) {
        case PanelCommandKind::Connect:
            m_strStatus = panel_text::kOnLine;
            RefreshDisplay();
            m_bOnline = true;
            SaveRememberedModule(m_strAddress, m_nPort);
            SetTimer(kPollTimerId, std::chrono::milliseconds(m_pollIntervalMs));
            break;
        case PanelCommandKind::LivePoll:
            m_bPolling = false;
            // Counted from the end of this poll, so a slow module still leaves a full interval
            // between polls.
            SetTimer(kPollTimerId, std::chrono::milliseconds(m_pollIntervalMs));
            break;
        default:
            break;
    }
    FinishCommand();
}

void CIoPanelDlg::FinishCommand() {
    m_running.reset();
    GoOfflineIfLinkLost();
    RunWaitingCommands();
}

void CIoPanelDlg::AbandonCommands() {
    m_waiting.clear();
    if (m_running) {
        m_running.reset();
        ++m_commandEpoch;
    }
    m_bPolling = false;
    ShowBusy(false);
}

bool CIoPanelDlg::ShowCommandMessage(const char* text, platform::MessageIcon icon,
                                     const char* caption) {
    const std::uint64_t epoch = m_commandEpoch;
    ShowMessage(text, icon, caption != nullptr ? caption : "");
    return epoch == m_commandEpoch;
}

void CIoPanelDlg::LeaveModule() {
    m_session.Leave(zr715::Session::Clock::now());
    m_link.Update();
    KillTimer(kPollTimerId);
    m_strStatus = panel_text::kOffLine;
    RefreshDisplay();
    m_bOnline = false;
}

// A module that closed or reset the connection cannot be talked to any more; showing
// "ON Line" over it would be a lie. Nothing is sent on the dead connection.
void CIoPanelDlg::GoOfflineIfLinkLost() {
    if (m_bOnline && m_session.Lost()) {
        LeaveModule();
    }
}
