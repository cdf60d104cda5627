// SPDX-License-Identifier: MIT
#pragma once

#include <span>

// A dialog described as data: the window's size in dialog units, its caption and font,
// and every control in creation order. The layer builds real widgets from it.
namespace platform {

enum class ControlKind { Edit, PushButton, Label, GroupBox, Picture };

enum ControlStyle : unsigned {
    kTabStop = 1u << 0,
    kGroupStart = 1u << 1,
    kBorder = 1u << 2,
    kReadOnly = 1u << 3,
    kPassword = 1u << 4,
    kAutoHScroll = 1u << 5,
    kStaticEdge = 1u << 6,
    kRightAligned = 1u << 7,
    kLeftAligned = 1u << 8,
};

inline constexpr int kNoControlId = -1;

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;  // dialog units
    unsigned style;
    int imageId;  // bitmap resource shown by a Picture, else 0
    // What assistive technology tells of the control; without a name it falls back on the
    // control's text, which for "ON" or "Clear" says nothing of the channel.
    const char* accessibleName = nullptr;
    const char* accessibleDescription = nullptr;
};

struct DialogTemplate {
    int id;
    int cx, cy;  // dialog units
    const char* caption;
    const char* fontName;
    int fontPoints;
    std::span<const ControlTemplate> controls;
};

}  // namespace platform
