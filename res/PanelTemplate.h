#pragma once

#include <array>

#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"

// The panel window: every control in creation order, which is also the tab order.
// Positions and sizes are in dialog units.
namespace res {

namespace panel_template_detail {

using platform::kAutoHScroll;
using platform::kBorder;
using platform::kGroupStart;
using platform::kLeftAligned;
using platform::kPassword;
using platform::kReadOnly;
using platform::kRightAligned;
using platform::kStaticEdge;
using platform::kTabStop;

inline constexpr auto kEdit = platform::ControlKind::Edit;
inline constexpr auto kButton = platform::ControlKind::PushButton;
inline constexpr auto kLabel = platform::ControlKind::Label;
inline constexpr auto kGroupBox = platform::ControlKind::GroupBox;
inline constexpr auto kPicture = platform::ControlKind::Picture;
inline constexpr int kNone = platform::kNoControlId;

inline constexpr unsigned kSetupField = kTabStop | kBorder | kAutoHScroll;
inline constexpr unsigned kShownField = kReadOnly | kBorder | kAutoHScroll;
inline constexpr unsigned kRowLabel = kLeftAligned | kGroupStart;
inline constexpr unsigned kCaption = kRightAligned | kGroupStart;

}  // namespace panel_template_detail

inline constexpr std::array<platform::ControlTemplate, 77> kPanelControls = [] {
    using namespace panel_template_detail;
    return std::array<platform::ControlTemplate, 77>{{
        {IDC_ADDRESS, kEdit, "", 156, 12, 68, 12, kSetupField, 0},
        {IDC_PORT, kEdit, "", 156, 27, 30, 12, kSetupField, 0},
        {IDC_PASSWORD, kEdit, "", 156, 41, 68, 12, kSetupField | kPassword, 0},
        {IDC_CONNECT, kButton, "&Connect", 232, 12, 45, 13, kTabStop, 0},
        {IDC_DISCONNECT, kButton, "&Disconnect", 232, 28, 45, 13, kTabStop, 0},
        {IDC_REFRESH, kButton, "&Rfresh", 232, 54, 45, 13, kTabStop, 0},
        {IDC_CLEAR1, kButton, "Clear", 64, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR2, kButton, "Clear", 104, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR3, kButton, "Clear", 144, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR4, kButton, "Clear", 184, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR5, kButton, "Clear", 224, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR6, kButton, "Clear", 264, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR7, kButton, "Clear", 304, 127, 35, 15, kTabStop, 0},
        {IDC_CLEAR8, kButton, "Clear", 344, 127, 35, 15, kTabStop, 0},
        {IDC_ON1, kButton, "ON", 64, 170, 35, 15, kTabStop, 0},
        {IDC_OFF1, kButton, "OFF", 64, 191, 35, 15, kTabStop, 0},
        {IDC_ON2, kButton, "ON", 104, 170, 35, 15, kTabStop, 0},
        {IDC_OFF2, kButton, "OFF", 104, 191, 35, 15, kTabStop, 0},
        {IDC_ON3, kButton, "ON", 144, 170, 35, 15, kTabStop, 0},
        {IDC_OFF3, kButton, "OFF", 144, 191, 35, 15, kTabStop, 0},
        {IDC_ON4, kButton, "ON", 184, 170, 35, 15, kTabStop, 0},
        {IDC_OFF4, kButton, "OFF", 184, 191, 35, 15, kTabStop, 0},
        {IDC_ON5, kButton, "ON", 224, 170, 35, 15, kTabStop, 0},
        {IDC_OFF5, kButton, "OFF", 224, 191, 35, 15, kTabStop, 0},
        {IDC_ON6, kButton, "ON", 264, 170, 35, 15, kTabStop, 0},
        {IDC_OFF6, kButton, "OFF", 264, 191, 35, 15, kTabStop, 0},
        {IDC_ON7, kButton, "ON", 304, 170, 35, 15, kTabStop, 0},
        {IDC_OFF7, kButton, "OFF", 304, 191, 35, 15, kTabStop, 0},
        {IDC_ON8, kButton, "ON", 344, 170, 35, 15, kTabStop, 0},
        {IDC_OFF8, kButton, "OFF", 344, 191, 35, 15, kTabStop, 0},
        {IDC_INPUT1_LABEL, kLabel, "Input 1", 64, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT1_STATE, kEdit, "", 64, 97, 35, 12, kShownField, 0},
        {IDC_INPUT1_COUNTER, kEdit, "", 64, 111, 35, 12, kShownField, 0},
        {kNone, kLabel, "IP:", 116, 13, 36, 10, kCaption, 0},
        {kNone, kLabel, "Port:", 116, 28, 36, 10, kCaption, 0},
        {IDC_INPUT2_LABEL, kLabel, "Input 2", 104, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT2_STATE, kEdit, "", 104, 97, 35, 12, kShownField, 0},
        {IDC_INPUT2_COUNTER, kEdit, "", 104, 111, 35, 12, kShownField, 0},
        {IDC_INPUT3_LABEL, kLabel, "Input 3", 144, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT3_STATE, kEdit, "", 144, 97, 35, 12, kShownField, 0},
        {IDC_INPUT3_COUNTER, kEdit, "", 144, 111, 35, 12, kShownField, 0},
        {IDC_INPUT4_LABEL, kLabel, "Input 4", 184, 84, 35, 10, kRowLabel, 0},
        {IDC_INPUT4_STATE, kEdit, "", 184, 97, 35, 12, kShownField, 0},
        {IDC_INPUT4_COUNTER, kEdit, "", 184, 111, 35, 12, kShownField, 0},
        {IDC_INPUT5_LABEL, kLabel, "Input 5", 224, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT5_STATE, kEdit, "", 224, 97, 35, 12, kShownField, 0},
        {IDC_INPUT5_COUNTER, kEdit, "", 224, 111, 35, 12, kShownField, 0},
        {IDC_INPUT6_LABEL, kLabel, "Input 6", 264, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT6_STATE, kEdit, "", 264, 97, 35, 12, kShownField, 0},
        {IDC_INPUT6_COUNTER, kEdit, "", 264, 111, 35, 12, kShownField, 0},
        {IDC_INPUT7_LABEL, kLabel, "Input 7", 304, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT7_STATE, kEdit, "", 304, 97, 35, 12, kShownField, 0},
        {IDC_INPUT7_COUNTER, kEdit, "", 304, 111, 35, 12, kShownField, 0},
        {IDC_INPUT8_LABEL, kLabel, "Input 8", 344, 84, 35, 8, kRowLabel, 0},
        {IDC_INPUT8_STATE, kEdit, "", 344, 97, 35, 12, kShownField, 0},
        {IDC_INPUT8_COUNTER, kEdit, "", 344, 111, 35, 12, kShownField, 0},
        {kNone, kGroupBox, "Input", 4, 76, 380, 71, 0, 0},
        {IDC_OUTPUT1_LABEL, kLabel, "Output 1", 64, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT2_LABEL, kLabel, "Output 2", 104, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT3_LABEL, kLabel, "Output 3", 144, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT4_LABEL, kLabel, "Output 4", 184, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT5_LABEL, kLabel, "Output 5", 224, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT6_LABEL, kLabel, "Output 6", 264, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT7_LABEL, kLabel, "Output 7", 304, 161, 35, 8, kRowLabel, 0},
        {IDC_OUTPUT8_LABEL, kLabel, "Output 8", 344, 161, 35, 8, kRowLabel, 0},
        {kNone, kGroupBox, "Output", 4, 151, 380, 60, 0, 0},
        {kNone, kGroupBox, "Setup", 108, 2, 176, 70, 0, 0},
        {IDC_STATUS, kEdit, "", 156, 56, 68, 12, kReadOnly | kStaticEdge | kAutoHScroll, 0},
        {kNone, kLabel, "Status", 132, 56, 20, 10, kCaption, 0},
        {kNone, kLabel, "Status", 9, 97, 50, 10, kCaption, 0},
        {kNone, kLabel, "Counter", 9, 111, 50, 10, kCaption, 0},
        {kNone, kLabel, "Reset Counter", 9, 127, 50, 10, kCaption, 0},
        {kNone, kLabel, "Set Output ON", 9, 172, 50, 10, kCaption, 0},
        {kNone, kLabel, "Set Output OFF", 9, 191, 50, 10, kCaption, 0},
        {kNone, kLabel, "Password:", 116, 41, 38, 10, kCaption, 0},
        {kNone, kPicture, "", 8, 12, 93, 54, 0, IDB_LOGO},
        {IDC_EXIT, kButton, "&Exit", 336, 8, 45, 13, kTabStop, 0},
    }};
}();

// 388 x 218 dialog units; the window is centred when shown, so it holds no position.
inline constexpr platform::DialogTemplate kPanelTemplate{
    IDD_IOPANEL_DIALOG, 388, 218, "ZR715 Quorvel 1.00", "MS Sans Serif", 8, kPanelControls};

}  // namespace res
