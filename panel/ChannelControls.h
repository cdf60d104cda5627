// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "link/ProtocolConstants.h"
#include "res/ResourceIds.h"

// The controls of one channel column of the panel, channel 1 first. The field bindings
// and the button routing are both derived from this one table.
struct ChannelControlIds {
    int state;    // read-only "ON"/"OFF" field
    int counter;  // read-only counter field
    int clear;    // "Clear" button
    int on;       // output "ON" button
    int off;      // output "OFF" button
};

inline constexpr std::array<ChannelControlIds, zr715::kChannelCount> kChannelControls{{
    {res::IDC_INPUT1_STATE, res::IDC_INPUT1_COUNTER, res::IDC_CLEAR1, res::IDC_ON1, res::IDC_OFF1},
    {res::IDC_INPUT2_STATE, res::IDC_INPUT2_COUNTER, res::IDC_CLEAR2, res::IDC_ON2, res::IDC_OFF2},
    {res::IDC_INPUT3_STATE, res::IDC_INPUT3_COUNTER, res::IDC_CLEAR3, res::IDC_ON3, res::IDC_OFF3},
    {res::IDC_INPUT4_STATE, res::IDC_INPUT4_COUNTER, res::IDC_CLEAR4, res::IDC_ON4, res::IDC_OFF4},
    {res::IDC_INPUT5_STATE, res::IDC_INPUT5_COUNTER, res::IDC_CLEAR5, res::IDC_ON5, res::IDC_OFF5},
    {res::IDC_INPUT6_STATE, res::IDC_INPUT6_COUNTER, res::IDC_CLEAR6, res::IDC_ON6, res::IDC_OFF6},
    {res::IDC_INPUT7_STATE, res::IDC_INPUT7_COUNTER, res::IDC_CLEAR7, res::IDC_ON7, res::IDC_OFF7},
    {res::IDC_INPUT8_STATE, res::IDC_INPUT8_COUNTER, res::IDC_CLEAR8, res::IDC_ON8, res::IDC_OFF8},
}};
