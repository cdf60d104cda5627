#pragma once

#include <QIcon>
#include <QString>
#include <cstdint>
#include <string>

#include "link/DeviceLink.h"
#include "panel/FieldBindings.h"
#include "platform/ui/Dialog.h"

// The control panel: the record of what the module reported and what the operator
// typed, the commands that talk to the module, and the window built from template 102.
// Texts are byte strings in the locale's encoding, as they travel on the wire.
class CIoPanelDlg : public platform::Dialog {
  public:
    explicit CIoPanelDlg(QWidget* pParent = nullptr);
    ~CIoPanelDlg() override;

    // Record to controls, every binding in order; only controls whose text differs are written.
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
    void PollChannel(int n);

    // The panel record, in declaration order.
    std::string m_strCounter[8];
    std::string m_strAddress;
    std::string m_strStatus;
    std::uint32_t m_nPort;
    std::string m_strInput[8];
    std::string m_strPassword;
    QIcon m_hIcon;
    CDeviceLink m_link;  // owns the socket handle m_hSocket
    bool m_bOnline = false;
    bool m_bPolling = false;

    // The live poll that keeps the display following the module while online.
    static constexpr unsigned kPollTimerId = 1;
    static constexpr int kPollIntervalMs = 1000;
    // Exit after a successful read-back ends the run with the OK result.
    static constexpr int kExitResult = 1;

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int controlId) override;
    void OnTimer(unsigned timerId) override;
    void OnDestroyWindow() override;

    // One control's whole text for the read-back; a seam for the out-of-memory path.
    virtual QString CopyControlText(int controlId) const;

  private:
    enum class ReadBackFailure { None, PortRejected, OutOfMemory };
    ReadBackFailure CopyControlsToFields();
    void FullPoll();
    void SendAndDiscardReply(zr715::Command command, int n);
    void SwitchOutput(zr715::Command command, int n);
    bool CommandsAllowed() const;
    // Offline as after Disconnect; the quit line only goes out when the link is still alive.
    void GoOffline();
    void GoOfflineIfLinkLost();
    std::string& TextField(const FieldBinding& binding);
    const std::string& TextField(const FieldBinding& binding) const;
    void WriteIfChanged(int controlId, const QString& text);
};
