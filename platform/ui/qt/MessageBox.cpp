// SPDX-License-Identifier: MIT
// The program's message boxes on Qt.
#include <QMessageBox>

#include "platform/ui/Backend.h"
#include "platform/ui/qt/WidgetAccess.h"

namespace platform::backend {
namespace {

// Shows a message box with an OK button and waits until it is closed, mapping the program's icon
// kinds to Qt's.
QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void ShowSystemMessageBox(const MessageBoxRequest& request) {
    QWidget* owner = request.owner != nullptr ? qt::WindowOf(*request.owner) : nullptr;
    QMessageBox box(BoxIcon(request.icon), QString::fromLocal8Bit(request.caption),
                    QString::fromLocal8Bit(request.text), QMessageBox::Ok, owner);
    // WindowOf gives nullptr for a dialog that is not open, so such a box blocks the whole
    // application, just like one requested without an owner.
    box.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

}  // namespace platform::backend
