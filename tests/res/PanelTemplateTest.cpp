// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "res/PanelTemplate.h"
#include "res/ResourceIds.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

// Holds the panel's control table to its layout rules, so that an edit to one entry cannot quietly
// break the dialog. Some tests walk the whole table and check a rule on each control; the grid
// test goes the other way, from expected ids to the control this lookup finds. The lookup returns
// a pointer into the table itself, to the first match, or null when no control has the id. The
// tests only read the table, so they need no order among themselves.
const ControlTemplate* FindControl(int id) {
    const auto found = std::find_if(res::kPanelControls.begin(), res::kPanelControls.end(),
                                    [id](const ControlTemplate& c) { return c.id == id; });
    return found == res::kPanelControls.end() ? nullptr : &*found;
}

// True when at least one of the given bits is set, so a combined mask would not test for all of
// its flags.
bool Has(const ControlTemplate& control, unsigned style) {
    return (control.style & style) != 0;
}

TEST(PanelTemplate, DescribesTheWholePanelControlList) {
    EXPECT_EQ(res::kPanelTemplate.id, res::IDD_IOPANEL_DIALOG);
    // Comparing addresses shows that the template refers to the table itself and not to a copy.
    EXPECT_EQ(res::kPanelTemplate.controls.data(), res::kPanelControls.data());
    EXPECT_EQ(res::kPanelTemplate.controls.size(), 77u);
}

// The table's order is the order of the tab stops, so moving an entry changes how focus travels.
// The expected run is seven setup and other controls mixed with 24 grid buttons: the eight clear
// buttons come first, then ON and OFF in pairs, channel by channel.
TEST(PanelTemplate, TabStopsFollowTemplateOrder) {
    const std::vector<int> expected{1005, 1006, 1058, 1007, 1008, 1059, 1009, 1013,
                                    1021, 1025, 1029, 1033, 1037, 1041, 1000, 1001,
                                    1015, 1016, 1042, 1043, 1045, 1046, 1048, 1049,
                                    1051, 1052, 1054, 1055, 1060, 1061, 1063};
    std::vector<int> stops;
    for (const ControlTemplate& control : res::kPanelControls) {
        if (Has(control, platform::kTabStop)) {
            stops.push_back(control.id);
        }
    }
    EXPECT_EQ(stops, expected);
}

TEST(PanelTemplate, ControlIdsAreExactlyOneThousandToOneThousandSixtyThree) {
    // A multiset keeps duplicates, so an id used twice fails even when no id is missing. The 64
    // ids leave 13 of the 77 controls without one.
    std::multiset<int> ids;
    for (const ControlTemplate& control : res::kPanelControls) {
        if (control.id != platform::kNoControlId) {
            ids.insert(control.id);
        }
    }
    std::multiset<int> expected;
    for (int id = 1000; id <= 1063; ++id) {
        expected.insert(id);
    }
    EXPECT_EQ(ids, expected);
}

TEST(PanelTemplate, ControlsWithoutIdOnlyShowSomething) {
    for (const ControlTemplate& control : res::kPanelControls) {
        if (control.id == platform::kNoControlId) {
            EXPECT_TRUE(control.kind == ControlKind::Label ||
                        control.kind == ControlKind::GroupBox ||
                        control.kind == ControlKind::Picture)
                << control.text;
        }
    }
}

// Each row of the channel grid: where it stands, what it holds and its ids for channels 1 to 8.
struct GridRow {
    // Used only in the trace of a failing check.
    const char* name;
    int y;
    int height;
    ControlKind kind;
    std::string textPrefix;  // the channel number follows when numbered
    bool numbered;
    // Indexed by channel - 1.
    std::array<int, 8> ids;
};

// The ids are listed because they follow no fixed step: the state fields of channels 1 to 4 are
// 1003, 1011, 1019 and 1023. The vertical positions and heights are in the template's own units.
const GridRow kGridRows[] = {
    {"input label",
     84,
     8,
     ControlKind::Label,
     "Input ",
     true,
     {1002, 1010, 1018, 1022, 1026, 1030, 1034, 1038}},
    {"state field",
     97,
     12,
     ControlKind::Edit,
     "",
     false,
     {1003, 1011, 1019, 1023, 1027, 1031, 1035, 1039}},
    {"counter field",
     111,
     12,
     ControlKind::Edit,
     "",
     false,
     {1004, 1012, 1020, 1024, 1028, 1032, 1036, 1040}},
    {"clear button",
     127,
     15,
     ControlKind::PushButton,
     "Clear",
     false,
     {1009, 1013, 1021, 1025, 1029, 1033, 1037, 1041}},
    {"output label",
     161,
     8,
     ControlKind::Label,
     "Output ",
     true,
     {1014, 1017, 1044, 1047, 1050, 1053, 1056, 1062}},
    {"on button",
     170,
     15,
     ControlKind::PushButton,
     "ON",
     false,
     {1000, 1015, 1042, 1045, 1048, 1051, 1054, 1060}},
    {"off button",
     191,
     15,
     ControlKind::PushButton,
     "OFF",
     false,
     {1001, 1016, 1043, 1046, 1049, 1052, 1055, 1061}},
};

TEST(PanelTemplate, ChannelGridFollowsColumnRule) {
    for (const GridRow& row : kGridRows) {
        for (int channel = 1; channel <= 8; ++channel) {
            SCOPED_TRACE(std::string(row.name) + ", channel " + std::to_string(channel));
            const ControlTemplate* control = FindControl(row.ids[channel - 1]);
            // Fatal, since the checks below dereference the pointer; a missing control ends the
            // whole test here.
            ASSERT_NE(control, nullptr);
            // The input label of channel 4 is the one control of the grid two units taller.
            const int height = (row.y == 84 && channel == 4) ? 10 : row.height;
            // Columns are 40 units apart and 35 wide, leaving a gap of 5. Channel 1 starts at 64
            // and channel 8 at 64 + 280 = 344, ending at 379.
            EXPECT_EQ(control->x, 64 + 40 * (channel - 1));
            EXPECT_EQ(control->y, row.y);
            EXPECT_EQ(control->cx, 35);
            EXPECT_EQ(control->cy, height);
            EXPECT_EQ(control->kind, row.kind);
            const std::string text =
                row.numbered ? row.textPrefix + std::to_string(channel) : row.textPrefix;
            EXPECT_EQ(control->text, text);
        }
    }
}

TEST(PanelTemplate, StylesMatchEachKindOfControl) {
    for (const ControlTemplate& control : res::kPanelControls) {
        SCOPED_TRACE("control " + std::to_string(control.id) + " \"" + control.text + "\"");
        // The check works both ways: a picture must carry the logo's number, and any other kind
        // must have 0.
        EXPECT_EQ(control.imageId, control.kind == ControlKind::Picture ? res::IDB_LOGO : 0);
        // Comparing two truth values ties the flag to one id: the password field must have it and
        // no other control may.
        EXPECT_EQ(Has(control, platform::kPassword), control.id == res::IDC_PASSWORD);
        EXPECT_EQ(Has(control, platform::kStaticEdge), control.id == res::IDC_STATUS);
        switch (control.kind) {
            case ControlKind::Edit:
                // Lets text longer than the field scroll sideways.
                EXPECT_TRUE(Has(control, platform::kAutoHScroll));
                // Only the status field trades its border for the sunken edge.
                EXPECT_NE(Has(control, platform::kBorder), control.id == res::IDC_STATUS);
                // The setup fields take input; every other field only shows the module's data.
                EXPECT_NE(Has(control, platform::kReadOnly), Has(control, platform::kTabStop));
                break;
            case ControlKind::Label:
                EXPECT_TRUE(Has(control, platform::kGroupStart));
                // Two flags that must differ mean exactly one of them is set, so a label with both
                // alignments or neither fails.
                EXPECT_NE(Has(control, platform::kLeftAligned),
                          Has(control, platform::kRightAligned));
                // Labels with an id head a channel column; the others caption a row or field.
                EXPECT_EQ(Has(control, platform::kLeftAligned),
                          control.id != platform::kNoControlId);
                break;
            case ControlKind::PushButton:
                // Compares the whole style word, so any additional flag on a button fails too.
                EXPECT_EQ(control.style, unsigned{platform::kTabStop});
                break;
            case ControlKind::GroupBox:
            case ControlKind::Picture:
                // Frames and pictures carry no flags, hence they never become tab stops.
                EXPECT_EQ(control.style, 0u);
                break;
        }
    }
}

TEST(PanelTemplate, ButtonMnemonicsAreDistinct) {
    std::set<char> letters;
    int mnemonics = 0;
    for (const ControlTemplate& control : res::kPanelControls) {
        const std::string text = control.text;
        const auto amp = text.find('&');
        // An ampersand at the very end marks no letter and is passed over. Only the first one in a
        // text is looked at.
        if (amp != std::string::npos && amp + 1 < text.size()) {
            ++mnemonics;
            // Upper case makes letters that differ only in case collide, as they do on the
            // keyboard.
            letters.insert(static_cast<char>(std::toupper(text[amp + 1])));
        }
    }
    EXPECT_EQ(letters, (std::set<char>{'C', 'D', 'R', 'E'}));
    // The set alone would hide a repeated letter; four marks for four letters prove that none is
    // shared.
    EXPECT_EQ(mnemonics, 4);
}

TEST(PanelTemplate, EveryControlLiesInsideTheWindow) {
    for (const ControlTemplate& control : res::kPanelControls) {
        SCOPED_TRACE("control " + std::to_string(control.id) + " \"" + control.text + "\"");
        EXPECT_GE(control.x, 0);
        EXPECT_GE(control.y, 0);
        // Position plus size may equal the window's extent, so a control may touch the right or
        // bottom edge but not cross it.
        EXPECT_LE(control.x + control.cx, res::kPanelTemplate.cx);
        EXPECT_LE(control.y + control.cy, res::kPanelTemplate.cy);
    }
}

}  // namespace
