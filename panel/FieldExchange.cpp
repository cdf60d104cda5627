#include <QLineEdit>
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
// its caret and selection; this runs after every polled channel.
void CIoPanelDlg::WriteIfChanged(int controlId, const QString& text) {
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
void CIoPanelDlg::WatchOperatorEdits() {
    m_addressEdited = m_portEdited = m_passwordEdited = false;
    for (const FieldBinding& binding : kFieldBindings) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(binding.controlId));
        if (IsSetupField(binding.field) && edit != nullptr) {
            bool& mark = EditedMark(binding.field);
            connect(edit, &QLineEdit::textEdited, this, [&mark] { mark = true; });
        }
    }
}

bool CIoPanelDlg::RefreshDisplay() {
    const NotificationBlocker quiet(*this);
    for (const FieldBinding& binding : kFieldBindings) {
        if (IsSetupField(binding.field) && EditedMark(binding.field)) {
            continue;
        }
        const QString text = binding.field == BoundField::Port
                                 ? QString::number(m_nPort)
                                 : QString::fromLocal8Bit(TextField(binding));
        WriteIfChanged(binding.controlId, text);
    }
    return true;
}

QString CIoPanelDlg::CopyControlText(int controlId) const {
    return GetItemText(controlId);
}

CIoPanelDlg::ReadBackFailure CIoPanelDlg::CopyControlsToFields() {
    const NotificationBlocker quiet(*this);
    try {
        for (const FieldBinding& binding : kFieldBindings) {
            if (IsSetupField(binding.field)) {
                EditedMark(binding.field) = false;
            }
            if (binding.field != BoundField::Port) {
                TextField(binding) = CopyControlText(binding.controlId).toLocal8Bit().toStdString();
                continue;
            }
            const QByteArray portText =
                GetItemText(binding.controlId, kPortTextExaminedLength).toLocal8Bit();
            const auto port = ParsePortText(std::string_view(portText.data(), portText.size()));
            if (!port) {
                return ReadBackFailure::PortRejected;
            }
            m_nPort = *port;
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
