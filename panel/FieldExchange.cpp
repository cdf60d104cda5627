// SPDX-License-Identifier: MIT
#include <array>
#include <charconv>
#include <new>
#include <utility>

#include "panel/CIoPanelDlg.h"
#include "panel/PanelTexts.h"
#include "panel/PortText.h"

std::string& CIoPanelDlg::TextField(const FieldBinding& binding) {
    return const_cast<std::string&>(std::as_const(*this).TextField(binding));
}

const std::string& CIoPanelDlg::TextField(const FieldBinding& binding) const {
    switch (binding.field) {
        case BoundField::Counter:
            return m_strCounter[binding.channelIndex];
        case BoundField::Input:
            return m_strInput[binding.channelIndex];
        case BoundField::Address:
            return m_strAddress;
        case BoundField::Status:
            return m_strStatus;
        case BoundField::Password:
        case BoundField::Port:
            break;
    }
    return m_strPassword;
}

// A control whose text is already right is left alone, so it neither flickers nor loses its
// caret and selection; this runs after every polled channel. A text written here reaches no
// handler as a change made by the operator.
void CIoPanelDlg::WriteIfChanged(int controlId, const std::string& text) {
    if (GetItemText(controlId) != text) {
        SetItemText(controlId, text);
    }
}

bool& CIoPanelDlg::EditedMark(BoundField field) {
    return field == BoundField::Address ? m_addressEdited
           : field == BoundField::Port  ? m_portEdited
                                        : m_passwordEdited;
}

// Only the operator's own edits count (typing, pasting, undo), never a text the program wrote.
void CIoPanelDlg::OnEditChanged(int controlId) {
    for (const FieldBinding& binding : kFieldBindings) {
        if (binding.controlId == controlId && IsSetupField(binding.field)) {
            EditedMark(binding.field) = true;
        }
    }
}

const std::string& CIoPanelDlg::DisplayText(std::size_t bindingIndex) {
    const FieldBinding& binding = kFieldBindings[bindingIndex];
    if (binding.field != BoundField::Port) {
        return TextField(binding);
    }
    std::array<char, 16> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), m_nPort).ptr;
    m_portText.assign(digits.data(), static_cast<std::size_t>(end - digits.data()));
    return m_portText;
}

bool CIoPanelDlg::RefreshDisplay() {
    for (std::size_t i = 0; i < kFieldBindings.size(); ++i) {
        const FieldBinding& binding = kFieldBindings[i];
        if (IsSetupField(binding.field) && EditedMark(binding.field)) {
            continue;
        }
        WriteIfChanged(binding.controlId, DisplayText(i));
    }
    return true;
}

std::string CIoPanelDlg::CopyControlText(int controlId) const {
    return GetItemText(controlId);
}

CIoPanelDlg::ReadBackFailure CIoPanelDlg::CopyControlsToFields() {
    try {
        // A field's mark goes once its text is in the record: a refused port text, and the
        // fields after it, stay the operator's until a read-back takes them.
        for (const FieldBinding& binding : kFieldBindings) {
            if (binding.field != BoundField::Port) {
                TextField(binding) = CopyControlText(binding.controlId);
            } else {
                const auto port = ParsePortText(
                    GetItemText(binding.controlId, static_cast<int>(kPortTextExaminedLength)));
                if (!port) {
                    return ReadBackFailure::PortRejected;
                }
                m_nPort = *port;
            }
            if (IsSetupField(binding.field)) {
                EditedMark(binding.field) = false;
            }
        }
    } catch (const std::bad_alloc&) {
        return ReadBackFailure::OutOfMemory;
    }
    return ReadBackFailure::None;
}

bool CIoPanelDlg::ReadBackFields() {
    switch (CopyControlsToFields()) {
        case ReadBackFailure::None:
            return true;
        case ReadBackFailure::PortRejected:
            ShowMessage(panel_text::kPortRejected, platform::MessageIcon::Exclamation);
            SetFocusToItem(res::IDC_PORT);
            SelectAllText(res::IDC_PORT);
            return false;
        case ReadBackFailure::OutOfMemory:
            ShowMessage(panel_text::kOutOfMemory, platform::MessageIcon::Exclamation);
            return false;
    }
    return false;
}
