// SPDX-License-Identifier: MIT
#include <QLineEdit>
#include <QSignalBlocker>
#include <array>
#include <charconv>
#include <new>

#include "panel/CIoPanelDlg.h"
#include "panel/PanelTexts.h"
#include "panel/PortText.h"

namespace {

// The fields the operator types into; the others show what the module reported.
bool IsSetupField(BoundField field) {
    return field == BoundField::Address || field == BoundField::Port ||
           field == BoundField::Password;
}

}  // namespace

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

// A control whose text is already right is left alone, so it neither flickers nor loses
// its caret and selection; this runs after every polled channel. A text written here reaches
// no handler as a change made by the operator.
void CIoPanelDlg::WriteIfChanged(QLineEdit* control, const QString& text) {
    if (control != nullptr && control->text() != text) {
        const QSignalBlocker quiet(control);
        control->setText(text);
    }
}

bool& CIoPanelDlg::EditedMark(BoundField field) {
    return field == BoundField::Address ? m_addressEdited
           : field == BoundField::Port  ? m_portEdited
                                        : m_passwordEdited;
}

// Only the operator's own edits count (typing, pasting, undo), never a text the program wrote.
void CIoPanelDlg::AttachBoundControls() {
    m_addressEdited = m_portEdited = m_passwordEdited = false;
    for (std::size_t i = 0; i < kFieldBindings.size(); ++i) {
        const FieldBinding& binding = kFieldBindings[i];
        m_boundControls[i] = qobject_cast<QLineEdit*>(GetDlgItem(binding.controlId));
        if (IsSetupField(binding.field) && m_boundControls[i] != nullptr) {
            bool& mark = EditedMark(binding.field);
            connect(m_boundControls[i], &QLineEdit::textEdited, this, [&mark] { mark = true; });
        }
    }
}

const QString& CIoPanelDlg::DisplayText(std::size_t bindingIndex) {
    const FieldBinding& binding = kFieldBindings[bindingIndex];
    DisplayedText& shown = m_displayed[bindingIndex];
    if (binding.field == BoundField::Port) {
        std::array<char, 16> digits;
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), m_nPort).ptr;
        const std::string_view number(digits.data(), static_cast<std::size_t>(end - digits.data()));
        if (!shown.converted || shown.bytes != number) {
            shown.bytes = number;
            shown.text = QString::number(m_nPort);
            shown.converted = true;
        }
        return shown.text;
    }
    const std::string& bytes = TextField(binding);
    if (!shown.converted || shown.bytes != bytes) {
        shown.text = QString::fromLocal8Bit(bytes);
        shown.bytes = bytes;
        shown.converted = true;
    }
    return shown.text;
}

bool CIoPanelDlg::RefreshDisplay() {
    for (std::size_t i = 0; i < kFieldBindings.size(); ++i) {
        const FieldBinding& binding = kFieldBindings[i];
        if (IsSetupField(binding.field) && EditedMark(binding.field)) {
            continue;
        }
        WriteIfChanged(m_boundControls[i], DisplayText(i));
    }
    return true;
}

QString CIoPanelDlg::CopyControlText(int controlId) const {
    return GetItemText(controlId);
}

CIoPanelDlg::ReadBackFailure CIoPanelDlg::CopyControlsToFields() {
    const NotificationBlocker quiet(*this);
    try {
        // A field's mark goes once its text is in the record: a refused port text, and the
        // fields after it, stay the operator's until a read-back takes them.
        for (const FieldBinding& binding : kFieldBindings) {
            if (binding.field != BoundField::Port) {
                TextField(binding) = CopyControlText(binding.controlId).toLocal8Bit().toStdString();
            } else {
                const QByteArray portText =
                    GetItemText(binding.controlId, kPortTextExaminedLength).toLocal8Bit();
                const auto port = ParsePortText(std::string_view(portText.data(), portText.size()));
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
