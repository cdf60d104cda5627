// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QString>
#include <array>
#include <string>

#include "panel/CIoPanelDlg.h"
#include "res/ResourceIds.h"
#include "tests/panel/PanelHarness.h"
#include "tests/panel/qt/PanelWidgets.h"

// The panel's twenty text-and-number steps written out by hand, in exchange order, so the
// tests see a swapped control id or a step out of place instead of reusing the panel's table.
namespace record_test {

struct RecordStep {
    int controlId;
    std::string& (*field)(CIoPanelDlg&);  // nullptr for the port, which is a number
};

inline constexpr int kPortStep = 10;  // zero-based: the eleventh step

inline const std::array<RecordStep, 20> kRecordSteps{{
    {res::IDC_INPUT1_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[0]; }},
    {res::IDC_INPUT2_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[1]; }},
    {res::IDC_INPUT3_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[2]; }},
    {res::IDC_INPUT4_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[3]; }},
    {res::IDC_INPUT5_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[4]; }},
    {res::IDC_INPUT6_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[5]; }},
    {res::IDC_INPUT7_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[6]; }},
    {res::IDC_INPUT8_COUNTER, [](CIoPanelDlg& p) -> std::string& { return p.m_strCounter[7]; }},
    {res::IDC_ADDRESS, [](CIoPanelDlg& p) -> std::string& { return p.m_strAddress; }},
    {res::IDC_STATUS, [](CIoPanelDlg& p) -> std::string& { return p.m_strStatus; }},
    {res::IDC_PORT, nullptr},
    {res::IDC_INPUT1_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[0]; }},
    {res::IDC_INPUT2_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[1]; }},
    {res::IDC_INPUT3_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[2]; }},
    {res::IDC_INPUT4_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[3]; }},
    {res::IDC_INPUT5_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[4]; }},
    {res::IDC_INPUT6_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[5]; }},
    {res::IDC_INPUT7_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[6]; }},
    {res::IDC_INPUT8_STATE, [](CIoPanelDlg& p) -> std::string& { return p.m_strInput[7]; }},
    {res::IDC_PASSWORD, [](CIoPanelDlg& p) -> std::string& { return p.m_strPassword; }},
}};

// Distinct texts per step, so a field that took the wrong control shows it.
inline std::string RecordText(std::size_t step) {
    return "record" + std::to_string(step);
}
inline std::string ControlText(std::size_t step) {
    return "typed" + std::to_string(step);
}

// Every text field holds its record text and the port `port`.
inline void FillRecord(CIoPanelDlg& panel, std::uint32_t port) {
    for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
        if (kRecordSteps[step].field != nullptr) {
            kRecordSteps[step].field(panel) = RecordText(step);
        }
    }
    panel.m_nPort = port;
}

// Every text control shows its typed text and the port control `portText`, put there as another
// program would put it (and not as the operator types), so it tells of the change.
inline void FillControls(CIoPanelDlg& panel, const QString& portText) {
    for (std::size_t step = 0; step < kRecordSteps.size(); ++step) {
        qobject_cast<QLineEdit*>(Control(panel, kRecordSteps[step].controlId))
            ->setText(kRecordSteps[step].field != nullptr
                          ? QString::fromStdString(ControlText(step))
                          : portText);
    }
}

}  // namespace record_test
