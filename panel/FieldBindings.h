// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "panel/ChannelControls.h"

// Which record field a control shows. Both directions of the field exchange walk
// kFieldBindings in order: counters 1-8, address, status, port, inputs 1-8, password.
enum class BoundField { Counter, Address, Status, Port, Input, Password };

// The fields the operator types into; the others show what the module reported.
constexpr bool IsSetupField(BoundField field) {
    return field == BoundField::Address || field == BoundField::Port ||
           field == BoundField::Password;
}

struct FieldBinding {
    BoundField field;
    int channelIndex;  // element of m_strCounter / m_strInput; 0 for the single fields
    int controlId;
};

inline constexpr std::size_t kFieldBindingCount = 2 * kChannelControls.size() + 4;

constexpr std::array<FieldBinding, kFieldBindingCount> MakeFieldBindings() {
    std::array<FieldBinding, kFieldBindingCount> bindings{};
    std::size_t step = 0;
    for (std::size_t i = 0; i < kChannelControls.size(); ++i) {
        bindings[step++] = {BoundField::Counter, static_cast<int>(i), kChannelControls[i].counter};
    }
    bindings[step++] = {BoundField::Address, 0, res::IDC_ADDRESS};
    bindings[step++] = {BoundField::Status, 0, res::IDC_STATUS};
    bindings[step++] = {BoundField::Port, 0, res::IDC_PORT};
    for (std::size_t i = 0; i < kChannelControls.size(); ++i) {
        bindings[step++] = {BoundField::Input, static_cast<int>(i), kChannelControls[i].state};
    }
    bindings[step++] = {BoundField::Password, 0, res::IDC_PASSWORD};
    return bindings;
}

inline constexpr std::array<FieldBinding, kFieldBindingCount> kFieldBindings = MakeFieldBindings();
