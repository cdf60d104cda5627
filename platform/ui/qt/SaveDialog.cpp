// SPDX-License-Identifier: MIT
// The save dialog on Qt.
#include <QFileDialog>
#include <QLineEdit>

#include "platform/ui/ToolWindow.h"

namespace platform {

std::optional<std::string> AskSaveFileName(std::uintptr_t ownerHandle, std::string_view title,
                                           std::string_view suggestedName,
                                           std::string_view filter) {
    auto* owner = reinterpret_cast<QWidget*>(ownerHandle);
    QFileDialog dialog(owner,
                       QString::fromLocal8Bit(title.data(), static_cast<qsizetype>(title.size())));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(
        QString::fromLocal8Bit(filter.data(), static_cast<qsizetype>(filter.size())));
    // Qt's own dialog on every desktop, so that the file name field has the focus and a typed
    // full path with Enter saves, as tests and keyboard users expect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(
        QString::fromLocal8Bit(suggestedName.data(), static_cast<qsizetype>(suggestedName.size())));
    // The name field's completer would take Enter for its list of matches while the folder's
    // files come in, so that a typed path and Enter did nothing: Enter saves, always.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setCompleter(nullptr);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

}  // namespace platform
