// SPDX-License-Identifier: MIT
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

// Short names that keep each entry of the control table to a line or two. They sit in a namespace
// of their own, and the table's lambda opens it only inside its body, so that names as general as
// kEdit, kNone or kCaption do not spread into res, which other template headers share.
inline constexpr auto kEdit = platform::ControlKind::Edit;
inline constexpr auto kButton = platform::ControlKind::PushButton;
inline constexpr auto kLabel = platform::ControlKind::Label;
inline constexpr auto kGroupBox = platform::ControlKind::GroupBox;
// Used by one entry, the logo, which is also the only one whose ninth value is not 0: there it
// holds the bitmap's id, IDB_LOGO.
inline constexpr auto kPicture = platform::ControlKind::Picture;
// Shared by the controls that are told apart by nothing but their place in the table: the three
// group boxes, the picture, and the captions beside the fields and rows. Having one id in common,
// they cannot be looked up singly by id. A caption whose text or state must change at run time
// needs an id of its own first, as the column headings have (IDC_INPUT1_LABEL and its like).
inline constexpr int kNone = platform::kNoControlId;

// For the three fields the operator types into: address, port and password, the last adding
// kPassword to it. The scrolling flag matters for more than looks: on Win32 a single-line edit
// control without it accepts only as much text as fits its width, so a long password would stop at
// the edge of its 68-unit box.
inline constexpr unsigned kSetupField = kTabStop | kBorder | kAutoHScroll;
// For the sixteen input states and counters, which are written by the program and not by the
// operator. Without kTabStop the Tab key passes over them, so it goes from one usable control to
// the next. They are edit controls and not labels, and on Win32 a read-only edit control still
// lets its text be selected with the mouse and copied. The link status field spells out its own
// flags, because it has a static edge in place of the border.
inline constexpr unsigned kShownField = kReadOnly | kBorder | kAutoHScroll;
// For the headings above the input and output columns. Each heading has the same x and width as
// the controls under it, so left alignment puts its text flush with their left edge: "Input 2"
// starts at 104, as do its state, its counter and its Clear button.
inline constexpr unsigned kRowLabel = kLeftAligned | kGroupStart;
// For the captions to the left of a field or a row. Right alignment makes texts of different
// length end at the same edge, close to what they name: the row captions span 9 to 59, five units
// short of the first column at 64, and "IP:" and "Port:" both end at 152, four short of their
// fields at 156.
inline constexpr unsigned kCaption = kRightAligned | kGroupStart;

}  // namespace panel_template_detail

// Tab visits the entries that carry kTabStop in the order of the table: the setup fields and their
// buttons, the eight Clear buttons, then ON and OFF of output 1, ON and OFF of output 2 and so on,
// and Exit last. Moving an entry therefore changes the keyboard order even when its position on
// the panel stays the same. The size 77 is written here and again in the return statement, and
// must match the number of entries: one entry too many does not compile, but one too few does, and
// leaves an empty control at the end.
inline constexpr std::array<platform::ControlTemplate, 77> kPanelControls = [] {
    using namespace panel_template_detail;
    // An entry reads: id, kind, text, x, y, width, height, style flags, bitmap id, name,
    // description. The name tells apart controls that show the same text, such as the eight
    // "Clear" buttons. Column n starts at 64 + 40 * (n - 1) and is 35 wide, so column 8 runs from
    // 344 to 379, inside the group boxes that end at 384. A ninth column would start at 384 and
    // need wider boxes and a wider panel. The outer braces belong to std::array and the inner ones
    // to the array it holds; both are needed because the entries are braced lists themselves.
    return std::array<platform::ControlTemplate, 77>{{
        {IDC_ADDRESS, kEdit, "", 156, 12, 68, 12, kSetupField, 0, "Module address",
         "IPv4 address of the ZR715 module to connect to"},
        {IDC_PORT, kEdit, "", 156, 27, 30, 12, kSetupField, 0, "Module port",
         "TCP port of the module, 6000 from the factory"},
        {IDC_PASSWORD, kEdit, "", 156, 41, 68, 12, kSetupField | kPassword, 0, "Module password",
         "Password the module asks for at login; never saved"},
        {IDC_CONNECT, kButton, "&Connect", 232, 12, 45, 13, kTabStop, 0, "Connect",
         "Connect to the module at this address and port, log in and read every channel"},
        {IDC_DISCONNECT, kButton, "&Disconnect", 232, 28, 45, 13, kTabStop, 0, "Disconnect",
         "End the connection to the module"},
        {IDC_REFRESH, kButton, "&Rfresh", 232, 54, 45, 13, kTabStop, 0, "Refresh",
         "Read every input and counter again"},
        {IDC_CLEAR1, kButton, "Clear", 64, 127, 35, 15, kTabStop, 0, "Clear counter 1",
         "Reset the pulse counter of input 1 to zero"},
        {IDC_CLEAR2, kButton, "Clear", 104, 127, 35, 15, kTabStop, 0, "Clear counter 2",
         "Reset the pulse counter of input 2 to zero"},
        {IDC_CLEAR3, kButton, "Clear", 144, 127, 35, 15, kTabStop, 0, "Clear counter 3",
         "Reset the pulse counter of input 3 to zero"},
        {IDC_CLEAR4, kButton, "Clear", 184, 127, 35, 15, kTabStop, 0, "Clear counter 4",
         "Reset the pulse counter of input 4 to zero"},
        {IDC_CLEAR5, kButton, "Clear", 224, 127, 35, 15, kTabStop, 0, "Clear counter 5",
         "Reset the pulse counter of input 5 to zero"},
        {IDC_CLEAR6, kButton, "Clear", 264, 127, 35, 15, kTabStop, 0, "Clear counter 6",
         "Reset the pulse counter of input 6 to zero"},
        {IDC_CLEAR7, kButton, "Clear", 304, 127, 35, 15, kTabStop, 0, "Clear counter 7",
         "Reset the pulse counter of input 7 to zero"},
        {IDC_CLEAR8, kButton, "Clear", 344, 127, 35, 15, kTabStop, 0, "Clear counter 8",
         "Reset the pulse counter of input 8 to zero"},
        {IDC_ON1, kButton, "ON", 64, 170, 35, 15, kTabStop, 0, "Output 1 on", "Switch output 1 on"},
        {IDC_OFF1, kButton, "OFF", 64, 191, 35, 15, kTabStop, 0, "Output 1 off",
         "Switch output 1 off"},
        {IDC_ON2, kButton, "ON", 104, 170, 35, 15, kTabStop, 0, "Output 2 on",
         "Switch output 2 on"},
        {IDC_OFF2, kButton, "OFF", 104, 191, 35, 15, kTabStop, 0, "Output 2 off",
         "Switch output 2 off"},
        {IDC_ON3, kButton, "ON", 144, 170, 35, 15, kTabStop, 0, "Output 3 on",
         "Switch output 3 on"},
        {IDC_OFF3, kButton, "OFF", 144, 191, 35, 15, kTabStop, 0, "Output 3 off",
         "Switch output 3 off"},
        {IDC_ON4, kButton, "ON", 184, 170, 35, 15, kTabStop, 0, "Output 4 on",
         "Switch output 4 on"},
        {IDC_OFF4, kButton, "OFF", 184, 191, 35, 15, kTabStop, 0, "Output 4 off",
         "Switch output 4 off"},
        {IDC_ON5, kButton, "ON", 224, 170, 35, 15, kTabStop, 0, "Output 5 on",
         "Switch output 5 on"},
        {IDC_OFF5, kButton, "OFF", 224, 191, 35, 15, kTabStop, 0, "Output 5 off",
         "Switch output 5 off"},
        {IDC_ON6, kButton, "ON", 264, 170, 35, 15, kTabStop, 0, "Output 6 on",
         "Switch output 6 on"},
        {IDC_OFF6, kButton, "OFF", 264, 191, 35, 15, kTabStop, 0, "Output 6 off",
         "Switch output 6 off"},
        {IDC_ON7, kButton, "ON", 304, 170, 35, 15, kTabStop, 0, "Output 7 on",
         "Switch output 7 on"},
        {IDC_OFF7, kButton, "OFF", 304, 191, 35, 15, kTabStop, 0, "Output 7 off",
         "Switch output 7 off"},
        {IDC_ON8, kButton, "ON", 344, 170, 35, 15, kTabStop, 0, "Output 8 on",
         "Switch output 8 on"},
        {IDC_OFF8, kButton, "OFF", 344, 191, 35, 15, kTabStop, 0, "Output 8 off",
         "Switch output 8 off"},
        {IDC_INPUT1_LABEL, kLabel, "Input 1", 64, 84, 35, 8, kRowLabel, 0, "Input 1",
         "Heading of the input 1 column"},
        {IDC_INPUT1_STATE, kEdit, "", 64, 97, 35, 12, kShownField, 0, "Input 1 state",
         "ON or OFF: the state of input 1 as last read from the module"},
        {IDC_INPUT1_COUNTER, kEdit, "", 64, 111, 35, 12, kShownField, 0, "Input 1 counter",
         "Pulses counted on input 1 since its counter was last reset"},
        {kNone, kLabel, "IP:", 116, 13, 36, 10, kCaption, 0,
         "IP:", "Caption of the module address"},
        {kNone, kLabel, "Port:", 116, 28, 36, 10, kCaption, 0,
         "Port:", "Caption of the module port"},
        {IDC_INPUT2_LABEL, kLabel, "Input 2", 104, 84, 35, 8, kRowLabel, 0, "Input 2",
         "Heading of the input 2 column"},
        {IDC_INPUT2_STATE, kEdit, "", 104, 97, 35, 12, kShownField, 0, "Input 2 state",
         "ON or OFF: the state of input 2 as last read from the module"},
        {IDC_INPUT2_COUNTER, kEdit, "", 104, 111, 35, 12, kShownField, 0, "Input 2 counter",
         "Pulses counted on input 2 since its counter was last reset"},
        {IDC_INPUT3_LABEL, kLabel, "Input 3", 144, 84, 35, 8, kRowLabel, 0, "Input 3",
         "Heading of the input 3 column"},
        {IDC_INPUT3_STATE, kEdit, "", 144, 97, 35, 12, kShownField, 0, "Input 3 state",
         "ON or OFF: the state of input 3 as last read from the module"},
        {IDC_INPUT3_COUNTER, kEdit, "", 144, 111, 35, 12, kShownField, 0, "Input 3 counter",
         "Pulses counted on input 3 since its counter was last reset"},
        {IDC_INPUT4_LABEL, kLabel, "Input 4", 184, 84, 35, 10, kRowLabel, 0, "Input 4",
         "Heading of the input 4 column"},
        {IDC_INPUT4_STATE, kEdit, "", 184, 97, 35, 12, kShownField, 0, "Input 4 state",
         "ON or OFF: the state of input 4 as last read from the module"},
        {IDC_INPUT4_COUNTER, kEdit, "", 184, 111, 35, 12, kShownField, 0, "Input 4 counter",
         "Pulses counted on input 4 since its counter was last reset"},
        {IDC_INPUT5_LABEL, kLabel, "Input 5", 224, 84, 35, 8, kRowLabel, 0, "Input 5",
         "Heading of the input 5 column"},
        {IDC_INPUT5_STATE, kEdit, "", 224, 97, 35, 12, kShownField, 0, "Input 5 state",
         "ON or OFF: the state of input 5 as last read from the module"},
        {IDC_INPUT5_COUNTER, kEdit, "", 224, 111, 35, 12, kShownField, 0, "Input 5 counter",
         "Pulses counted on input 5 since its counter was last reset"},
        {IDC_INPUT6_LABEL, kLabel, "Input 6", 264, 84, 35, 8, kRowLabel, 0, "Input 6",
         "Heading of the input 6 column"},
        {IDC_INPUT6_STATE, kEdit, "", 264, 97, 35, 12, kShownField, 0, "Input 6 state",
         "ON or OFF: the state of input 6 as last read from the module"},
        {IDC_INPUT6_COUNTER, kEdit, "", 264, 111, 35, 12, kShownField, 0, "Input 6 counter",
         "Pulses counted on input 6 since its counter was last reset"},
        {IDC_INPUT7_LABEL, kLabel, "Input 7", 304, 84, 35, 8, kRowLabel, 0, "Input 7",
         "Heading of the input 7 column"},
        {IDC_INPUT7_STATE, kEdit, "", 304, 97, 35, 12, kShownField, 0, "Input 7 state",
         "ON or OFF: the state of input 7 as last read from the module"},
        {IDC_INPUT7_COUNTER, kEdit, "", 304, 111, 35, 12, kShownField, 0, "Input 7 counter",
         "Pulses counted on input 7 since its counter was last reset"},
        {IDC_INPUT8_LABEL, kLabel, "Input 8", 344, 84, 35, 8, kRowLabel, 0, "Input 8",
         "Heading of the input 8 column"},
        {IDC_INPUT8_STATE, kEdit, "", 344, 97, 35, 12, kShownField, 0, "Input 8 state",
         "ON or OFF: the state of input 8 as last read from the module"},
        {IDC_INPUT8_COUNTER, kEdit, "", 344, 111, 35, 12, kShownField, 0, "Input 8 counter",
         "Pulses counted on input 8 since its counter was last reset"},
        {kNone, kGroupBox, "Input", 4, 76, 380, 71, 0, 0, "Input",
         "The eight inputs: state, counter and its reset"},
        {IDC_OUTPUT1_LABEL, kLabel, "Output 1", 64, 161, 35, 8, kRowLabel, 0, "Output 1",
         "Heading of the output 1 column"},
        {IDC_OUTPUT2_LABEL, kLabel, "Output 2", 104, 161, 35, 8, kRowLabel, 0, "Output 2",
         "Heading of the output 2 column"},
        {IDC_OUTPUT3_LABEL, kLabel, "Output 3", 144, 161, 35, 8, kRowLabel, 0, "Output 3",
         "Heading of the output 3 column"},
        {IDC_OUTPUT4_LABEL, kLabel, "Output 4", 184, 161, 35, 8, kRowLabel, 0, "Output 4",
         "Heading of the output 4 column"},
        {IDC_OUTPUT5_LABEL, kLabel, "Output 5", 224, 161, 35, 8, kRowLabel, 0, "Output 5",
         "Heading of the output 5 column"},
        {IDC_OUTPUT6_LABEL, kLabel, "Output 6", 264, 161, 35, 8, kRowLabel, 0, "Output 6",
         "Heading of the output 6 column"},
        {IDC_OUTPUT7_LABEL, kLabel, "Output 7", 304, 161, 35, 8, kRowLabel, 0, "Output 7",
         "Heading of the output 7 column"},
        {IDC_OUTPUT8_LABEL, kLabel, "Output 8", 344, 161, 35, 8, kRowLabel, 0, "Output 8",
         "Heading of the output 8 column"},
        {kNone, kGroupBox, "Output", 4, 151, 380, 60, 0, 0, "Output",
         "The eight outputs: switch on and off"},
        {kNone, kGroupBox, "Setup", 108, 2, 176, 70, 0, 0, "Setup",
         "The module to connect to, and the link"},
        {IDC_STATUS, kEdit, "", 156, 56, 68, 12, kReadOnly | kStaticEdge | kAutoHScroll, 0,
         "Link status", "ON Line while connected to the module, OFF Line when not"},
        {kNone, kLabel, "Status", 132, 56, 20, 10, kCaption, 0, "Status",
         "Caption of the link status"},
        {kNone, kLabel, "Status", 9, 97, 50, 10, kCaption, 0, "Input status",
         "Caption of the row of input states"},
        {kNone, kLabel, "Counter", 9, 111, 50, 10, kCaption, 0, "Input counters",
         "Caption of the row of input counters"},
        {kNone, kLabel, "Reset Counter", 9, 127, 50, 10, kCaption, 0, "Reset Counter",
         "Caption of the row of counter resets"},
        {kNone, kLabel, "Set Output ON", 9, 172, 50, 10, kCaption, 0, "Set Output ON",
         "Caption of the row that switches outputs on"},
        {kNone, kLabel, "Set Output OFF", 9, 191, 50, 10, kCaption, 0, "Set Output OFF",
         "Caption of the row that switches outputs off"},
        {kNone, kLabel, "Password:", 116, 41, 38, 10, kCaption, 0,
         "Password:", "Caption of the module password"},
        {kNone, kPicture, "", 8, 12, 93, 54, 0, IDB_LOGO, "ZR715 logo",
         "Picture of a ZR715 I/O module"},
        {IDC_EXIT, kButton, "&Exit", 336, 8, 45, 13, kTabStop, 0, "Exit",
         "Disconnect and close the panel"},
    }};
}();

// 388 x 218 dialog units; the window is centred when shown, so it holds no position.
inline constexpr platform::DialogTemplate kPanelTemplate{
    IDD_IOPANEL_DIALOG, 388, 218, "ZR715 Quorvel 1.00", "MS Sans Serif", 8, kPanelControls};

}  // namespace res
